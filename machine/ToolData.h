#pragma once
// CToolData: the record of one tool - type, dimensions, feeds and speeds,
// holder, article number, its place (CToolPlace) and its pre-drilling data.
//
// Units: lengths and radii in mm, angles in degrees, spindle speeds in rpm,
// feeds in m/min. Spare fields are stored, defaulted, copied and archived; the
// dialogs and the NC generation give them their meaning.
//
// Archive record (schema 11, older schemas readable):
//   the m_ToolPlace record (its own class tag and fields);
//   the class tag of CToolData;
//   the fields from m_dExtra1 to m_dGewindeVorschub in declaration order
//   (int32, double, one byte per bool, CString form for strings);
//   the CPreDrillData record;
//   m_dExtra15, m_bExtra1, m_nExtra14, m_nExtra15, m_bExtra2.
// The first schema that stores a field is noted beside it; reading an older
// record leaves the newer fields as they were, and records before schema 4
// are upgraded (see Serialize).

#include <string>
#include <string_view>
#include <vector>

#include "machine/PreDrillData.h"
#include "machine/ToolPlace.h"
#include "platform/Object.h"

class CToolData : public CObject {
    DECLARE_SERIAL(CToolData)

public:
    // Tool type codes.
    enum WzTyp {
        kBohrer = 1,               // drill
        kFraeser = 2,              // milling cutter
        kStufenbohrer = 3,         // step drill
        kScheibenfraeser = 4,      // disc cutter (radius 1 above 100: saw blade)
        kGewindebohrer = 5,        // tap
        kFormfraeserAK = 6,        // form cutter with angle
        kFormfraeser = 7,          // form cutter
        kDorn = 8,                 // mandrel
        kStufenfraeser = 9,        // step milling cutter
        kDoppelWinkelkopf = 10,    // double angle head carrying two mounted tools
        kKombiGewindebohrer = 11,  // combined drill and tap
        kSenker = 12,              // countersink
    };
    static constexpr int kMinToolType = 1;
    static constexpr int kMaxToolType = 12;

    // Bits of m_nFlags.
    static constexpr int kFlagDefined = 1;   // the record describes a defined tool
    static constexpr int kLegacyFlag3 = 8;   // old files: tool without a place
    static constexpr int kLegacyFlag5 = 32;  // old files: place locked
    static constexpr int kLegacyFlag6 = 64;  // old files: third place flag

    CToolData() = default;
    CToolData(const CToolData&) = default;
    CToolData& operator=(const CToolData&) = default;
    ~CToolData() override = default;

    // Resets the record and fills the defaults of the tool type; false (after
    // the reset) for a code outside 1..12.
    bool SetDefaultValues(int type);

    // Texts for lists and dialogs.
    std::string GetDiameterText() const;      // "M5" for taps, else "%6.2f mm" of the diameter
    std::string GetLengthText() const;        // "%6.2f mm" of length 1
    std::string GetCuttingWidthText() const;  // "%5.1f mm" of the cutting width
    std::string GetCuttingLengthText() const { return GetCuttingWidthText(); }
    std::string GetThreadSizeText() const;  // "M3" ... "M16"; empty for other sizes
    std::string GetDirectionText() const;   // host text 33858 / 33859
    std::string GetMaterialText() const { return GetDirectionText(); }
    std::string GetTypName() const;  // host text of the record's type

    // Length 1 - length 2 - holder length for types 1, 2, 3, 5 and 9; 2259.0
    // for type 11; 0 otherwise.
    double GetUsableLength(int type) const;
    // Largest of radius 1, 2, 3, holder radius and radius 4.
    double GetMaxRadius() const;

    bool IsDefined() const { return (m_nFlags & kFlagDefined) != 0; }
    bool HasLegacyFlag3() const { return (m_nFlags & kLegacyFlag3) != 0; }
    bool HasLegacyFlag5() const { return (m_nFlags & kLegacyFlag5) != 0; }
    bool HasLegacyFlag6() const { return (m_nFlags & kLegacyFlag6) != 0; }
    bool IsDoubleAngleHead() const { return m_nWzTyp == kDoppelWinkelkopf; }

    CPreDrillData GetPreDrillData() const { return m_PreDrillData; }

    void Serialize(CArchive& ar) override;

    // ---- fields in archive order (schema that first stores them) ----------
    CToolPlace m_ToolPlace;  // 1
    double m_dExtra1 = 0.0;  // 1
    double m_dExtra2 = 0.0;
    int m_nExtra1 = 0;
    int m_nExtra2 = 0;
    int m_nExtra3 = 0;
    int m_nFlags = 0;         // bit set, see kFlag...
    double m_dLaenge1 = 0.0;  // overall length ("L\xE4nge 1")
    double m_dLaenge2 = 0.0;  // "L\xE4nge 2"
    double m_dRadius1 = 0.0;  // cutting radius
    double m_dRadius2 = 0.0;
    double m_dSchneidenbreite = 0.0;  // cutting width or length
    double m_dVorschubBohren = 0.0;   // plunge feed
    double m_dVorschubFraesen = 0.0;  // milling feed
    double m_dDrehzahl = 0.0;         // spindle speed
    double m_dHalterLaenge = 0.0;
    double m_dHalterRadius = 0.0;
    int m_nWzTyp = 0;             // type code 1..12
    std::string m_strHalterName;  // holder drawing name; host text 33104 = none
    int m_nExtra4 = 0;
    int m_nGewindeart = 0;           // thread type
    double m_dGewindegroesse = 0.0;  // metric nominal thread diameter
    int m_nRichtung = 0;             // direction 1 or 2
    int m_nExtra5 = 0;
    int m_nExtra6 = 0;
    int m_nExtra7 = 0;
    int m_nAufDoppelWinkelkopf = 0;  // files before schema 4: disc of the double angle head
    int m_nExtra8 = 0;
    double m_dExtra3 = 0.0;
    double m_dExtra4 = 0.0;
    double m_dExtra5 = 0.0;
    double m_dExtra6 = 0.0;
    double m_dExtra7 = 0.0;
    double m_dExtra8 = 0.0;
    std::string m_strZusatz;         // additional text
    double m_dKernloch = 0.0;        // core hole diameter of a tap
    double m_dSteigung = 0.0;        // thread pitch
    double m_dVorschubFaktor = 1.0;  // feed correction factor
    int m_nExtra9 = 0;
    double m_dExtra9 = 0.0;
    double m_dLaenge3 = 0.0;
    double m_dRadius3 = 0.0;
    std::string m_strFormText;  // files before schema 4: article of a type-7 form cutter
    double m_dExtra10 = 0.0;
    double m_dRadius4 = 0.0;
    double m_dWinkel = 0.0;         // angle, e.g. countersink angle
    double m_dSpitzenlaenge = 0.0;  // tip length
    double m_dStufe1 = 0.0;         // 2
    double m_dStufe2 = 0.0;
    double m_dStufe3 = 0.0;
    int m_nExtra10 = 0;  // 3
    int m_nExtra11 = 0;
    int m_nExtra12 = 0;
    double m_dExtra14 = 0.0;
    int m_nExtra13 = 0;
    bool m_bHauptfixlage = false;  // 4
    std::string m_strArtikelNr;    // article number
    double m_dScheibe1 = 0.0;      // disc values
    double m_dScheibe2 = 0.0;
    int m_nIdentNr = 0;     // ident inside the stock, 1..32766
    int m_nWz1IdentNr = 0;  // double angle head: first mounted tool
    double m_dWz1Versatz_X = 0.0;
    double m_dWz1Versatz_Y = 0.0;
    double m_dWz1Versatz_Z = 0.0;
    int m_nWz2IdentNr = 0;  // double angle head: second mounted tool
    double m_dWz2Versatz_X = 0.0;
    double m_dWz2Versatz_Y = 0.0;
    double m_dWz2Versatz_Z = 0.0;
    double m_dGewindeDrehzahl = 0.0;  // 6: thread cutting speed (combined tap)
    double m_dGewindeVorschub = 0.0;  //    thread cutting feed
    CPreDrillData m_PreDrillData;     // 7
    double m_dExtra15 = 0.0;          // 9
    bool m_bExtra1 = false;
    int m_nExtra14 = 0;  // 10
    int m_nExtra15 = 0;
    bool m_bExtra2 = true;  // 11

private:
    void ResetForType(int type);
};

// Whether the two records agree in every field, bit for bit (-0 and 0
// differ), the place records in their unarchived fields too.
bool SameToolRecord(const CToolData& a, const CToolData& b);

// Why a tool record read from a file cannot be used, or empty when it can:
// the first value that is no finite number, or that lies outside what its
// use allows (a negative length, radius, feed or speed; an angle beyond a
// full turn), named with its value. Spare fields are only checked to be
// finite numbers of a sane size.
std::string ToolValueProblem(const CToolData& tool);

using CToolDataArray = std::vector<CToolData>;

// Host text of a tool type's name; empty outside 1..12.
std::string GetToolTypeName(int type);
// The word of base-element scripts for a tool type ("Bohrer", "Fr\xE4ser", ...);
// empty for types without one (8, 10) and outside 1..12.
std::string_view GetToolTypeScriptWord(int type);
// The type code of a script word (compared without regard to case); 0 when none.
int FindToolTypeByScriptWord(std::string_view word);
