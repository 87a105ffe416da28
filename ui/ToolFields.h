#pragma once
// What the tool dialogs show of a tool record and a tool stock.
//
// The tool record keeps several values in fields whose names come from the
// record's archive layout; the dialogs give them their meaning. This header
// is the one place that says which field holds what:
//   L  length                 m_dLaenge1        L2 second length   m_dLaenge2
//   R1/R2/R3 radii (D = 2 R)  m_dRadius1/2/3    C  cutting length  m_dSchneidenbreite
//   F1 feed 1                 m_dVorschubBohren F2 feed 2          m_dVorschubFraesen
//   N  speed                  m_dDrehzahl       H1 zone-1 height   m_dHalterLaenge
//   W1 zone-1 half width      m_dHalterRadius   H2 zone-2 height   m_dExtra3
//   W2 zone-2 half width      m_dExtra4         NL neck length     m_dLaenge3
//   A  angle                  m_dWinkel         K  corner value    m_dSpitzenlaenge
//   K2 second corner value    m_dStufe3         C2 second cutting length m_dStufe1
//   F3 feed 3                 m_dStufe2         NS second speed    m_dGewindeDrehzahl
//   FS second feed            m_dGewindeVorschub M thread size     m_dGewindegroesse
//   KD core-hole diameter     m_dKernloch       P  thread pitch    m_dSteigung
//   feed factor (fraction)    m_dVorschubFaktor
//   drawing name              m_strHalterName (host text 33104 = no drawing)
//   description (<= 40 chars) m_strZusatz       article text       m_strArtikelNr
//   material code (1 aluminium, 2 steel)        m_nRichtung
//   tap parameters confirmed  m_nExtra4
//   coolant value 0..150      m_nExtra5         coolant switch 1 / 2  m_nExtra6 / m_nExtra7
//   flag of check box 1955    m_bHauptfixlage   pre-drilling       m_PreDrillData
// The tool place's second flag (check box 1958) is m_bGesperrt, its fourth
// (check box 2645) m_bExtraFlag2.

#include "machine/ToolData.h"
#include "machine/ToolStock.h"

namespace krv::ui::tool {

// Host text of the no-drawing entry of the drawing list.
inline constexpr unsigned kTextNoDrawing = 33104;

inline double& L(CToolData& t)
{
    return t.m_dLaenge1;
}
inline double& L2(CToolData& t)
{
    return t.m_dLaenge2;
}
inline double& R1(CToolData& t)
{
    return t.m_dRadius1;
}
inline double& R2(CToolData& t)
{
    return t.m_dRadius2;
}
inline double& R3(CToolData& t)
{
    return t.m_dRadius3;
}
inline double& C(CToolData& t)
{
    return t.m_dSchneidenbreite;
}
inline double& C2(CToolData& t)
{
    return t.m_dStufe1;
}
inline double& F1(CToolData& t)
{
    return t.m_dVorschubBohren;
}
inline double& F2(CToolData& t)
{
    return t.m_dVorschubFraesen;
}
inline double& F3(CToolData& t)
{
    return t.m_dStufe2;
}
inline double& FS(CToolData& t)
{
    return t.m_dGewindeVorschub;
}
inline double& N(CToolData& t)
{
    return t.m_dDrehzahl;
}
inline double& NS(CToolData& t)
{
    return t.m_dGewindeDrehzahl;
}
inline double& H1(CToolData& t)
{
    return t.m_dHalterLaenge;
}
inline double& W1(CToolData& t)
{
    return t.m_dHalterRadius;
}
inline double& H2(CToolData& t)
{
    return t.m_dExtra3;
}
inline double& W2(CToolData& t)
{
    return t.m_dExtra4;
}
inline double& NL(CToolData& t)
{
    return t.m_dLaenge3;
}
inline double& A(CToolData& t)
{
    return t.m_dWinkel;
}
inline double& K(CToolData& t)
{
    return t.m_dSpitzenlaenge;
}
inline double& K2(CToolData& t)
{
    return t.m_dStufe3;
}
inline double& M(CToolData& t)
{
    return t.m_dGewindegroesse;
}
inline double& KD(CToolData& t)
{
    return t.m_dKernloch;
}
inline double& P(CToolData& t)
{
    return t.m_dSteigung;
}
inline double& FeedFactor(CToolData& t)
{
    return t.m_dVorschubFaktor;
}
inline std::string& DrawingName(CToolData& t)
{
    return t.m_strHalterName;
}
inline std::string& Description(CToolData& t)
{
    return t.m_strZusatz;
}
inline std::string& Article(CToolData& t)
{
    return t.m_strArtikelNr;
}
inline int& Material(CToolData& t)
{
    return t.m_nRichtung;
}
inline int& TapParametersSet(CToolData& t)
{
    return t.m_nExtra4;
}
inline int& CoolantValue(CToolData& t)
{
    return t.m_nExtra5;
}
inline int& CoolantSwitch1(CToolData& t)
{
    return t.m_nExtra6;
}
inline int& CoolantSwitch2(CToolData& t)
{
    return t.m_nExtra7;
}
inline bool& RecordFlag(CToolData& t)
{
    return t.m_bHauptfixlage;
}
inline bool& PlaceFlag2(CToolData& t)
{
    return t.m_ToolPlace.m_bGesperrt;
}
inline bool& PlaceFlag4(CToolData& t)
{
    return t.m_ToolPlace.m_bExtraFlag2;
}

// The stock values (m_dStockWert1..9 in this order).
inline double StockMaxSpeed(const CToolStock& s)
{
    return s.m_dStockWert1;
}
inline double StockMinTapSpeedAluminium(const CToolStock& s)
{
    return s.m_dStockWert2;
}
inline double StockMinTapSpeedSteel(const CToolStock& s)
{
    return s.m_dStockWert3;
}
inline double StockMaxLength(const CToolStock& s)
{
    return s.m_dStockWert4;
}
inline double StockMaxCuttingLength(const CToolStock& s)
{
    return s.m_dStockWert5;
}
inline double StockMaxDiameter(const CToolStock& s)
{
    return s.m_dStockWert6;
}
inline double StockMaxDiscDiameter(const CToolStock& s)
{
    return s.m_dStockWert7;
}
inline double StockTapHolderWidth(const CToolStock& s)
{
    return s.m_dStockWert8;
}
inline double StockCornerLimit(const CToolStock& s)
{
    return s.m_dStockWert9;
}

// Fills the stock values of this machine's default stock.
inline void SetDefaultStockValues(CToolStock& s)
{
    s.m_dStockWert1 = 24000.0;
    s.m_dStockWert2 = 300.0;
    s.m_dStockWert3 = 600.0;
    s.m_dStockWert4 = 155.9;
    s.m_dStockWert5 = 100.9;
    s.m_dStockWert6 = 60.9;
    s.m_dStockWert7 = 204.9;
    s.m_dStockWert8 = 105.0;
    s.m_dStockWert9 = 10.1;
}

}  // namespace krv::ui::tool
