/*
 * Keeps a profile's ZT260 values in m_KenndatenZt260, loads and checks them, and derives clamp
 * offsets and the pressure position from contours. Three clamp offsets exist in two forms: the
 * database holds them without the machine's own share, the loaded object with it. LadeAusDatenbank
 * adds the share and UebernehmeKontur takes it off again, so the two must stay exact opposites.
 * BerechneSpannerVersatz works on the clamp contours that LadeSpannerKonturen provides, and may
 * move the zero offset that BerechneDruckPosition reads. What happens without machine data differs
 * from method to method.
 */
#include "profiles/ProfileDataZt260.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "foundation/DxfSchreiben.h"
#include "foundation/ErrorTable.h"
#include "frame/GlobalMachineManager.h"
#include "frame/StoerkonturVariable.h"
#include "machine/MachineData_Krv.h"
#include "platform/Files.h"
#include "platform/Text.h"
#include "profiles/FixPosition.h"
#include "profiles/MachineData_Zt260.h"
#include "profiles/ProfilDatenbankZugriff.h"
#include "profiles/ProfilText.h"
#include "profiles/ProfilTextMachiningCenter.h"
#include "profiles/ProfileDataChecks.h"
#include "profiles/ProfileDataFile.h"
#include "profiles/ProfileFileKeys.h"

IMPLEMENT_DYNCREATE(CProfileDataZt260, CProfileDataMachiningCenter)

namespace mc = profiltext_mc;

CProfileDataZt260::CProfileDataZt260() = default;

CProfileDataZt260::CProfileDataZt260(const CProfileDataZt260& other) : CProfileDataZt260()
{
    *this = other;
}

CProfileDataZt260& CProfileDataZt260::operator=(const CProfileDataZt260& other)
{
    // The cast selects the overload that does the copying; without it this operator would call
    // itself.
    operator=(static_cast<const CProfilDaten&>(other));
    return *this;
}

CProfilDaten& CProfileDataZt260::operator=(const CProfilDaten& src)
{
    if (this == &src)
        return *this;
    CProfilDaten::operator=(src);
    // Any other source class supplies just the base part, and the ZT260 values here stay as they
    // were.
    if (src.IsKindOf(RUNTIME_CLASS(CProfileDataZt260)))
        m_KenndatenZt260 = static_cast<const CProfileDataZt260&>(src).m_KenndatenZt260;
    return *this;
}

void CProfileDataZt260::SetzeStandardwerte(double minY, double minZ, double maxY, double maxZ)
{
    PROFIL_KENNDATEN_ZT260& k = m_KenndatenZt260;
    SetDrawingBounds(minY, minZ, maxY, maxZ);
    m_Common.Description.clear();
    m_Common.FallDirection = 3;
    k.m_dDateiVersion = 12.0;
    k.m_dHorzSpannerYAbstand = 11.0;
    k.m_dYOffsetLosseite = 30.0;
    k.m_dMaxArbeitsueberstand = 150.0;
    k.m_dProfilvorschub = 30.0;
    k.m_dSaegeSicherheitsdistanz = 10.0;
    // Sets both clamp bits, so the test for a missing clamp in WertePruefen passes.
    k.m_nSpannerMaske = 3;
    k.m_nSpannreihenfolge = 0;
    k.m_nDruckPositionIndex = 3;
}

// Adds section width, section height and the travel from the machine variable: 80 + 60 + 200 gives
// 340. The standard travel serves when there is no variable list, when the variable is not in it,
// or when it yields no number; in that last case weg is set again, whatever the failed call left
// in it.
double CProfileDataZt260::BerechneTaktweite2(const CStoerkonturVariableArray* variablen) const
{
    double weg = kAusfoerderwegStandard;
    if (variablen != nullptr)
        if (const CStoerkonturVariable* v = variablen->Suchen(mc::kVarAusfoerderweg))
            if (!v->GetZahl(weg))
                weg = kAusfoerderwegStandard;
    return m_Common.DxfWidth + m_Common.DxfHeight + weg;
}

krv::Outcome CProfileDataZt260::LadeAusDatenbank(bool mitNullage)
{
    if (g_pGlobalMachineManager == nullptr)
        return DatenbankFehler();
    const CMachineData_Zt260* md = GetMachineDataZt260(g_pGlobalMachineManager);
    if (md == nullptr)
        return DatenbankFehler();
    // Without the ZT260 machine variables nothing is loaded: that is a failure.
    const CStoerkonturVariableArray* variablen = MaschinenVariablen(CMachineIdentifier::kTypeZt260);
    if (variablen == nullptr)
        return DatenbankFehler();

    int b = 1;
    const int a = LoadProfileUnderItsKey(*this, b);

    // The database holds the offsets without the machine's own ones.
    PROFIL_KENNDATEN_ZT260& k = m_KenndatenZt260;
    // Counterpart of the subtraction in UebernehmeKontur: a stored -5 with a machine share of -10
    // becomes -15 here and goes back as -5. The share may be added just once to a stored value.
    k.m_dZOffsetFestseite += md->m_dOffsetZFestseite;
    k.m_dYOffsetLosseite += md->m_dOffsetYLosseite;
    k.m_dZOffsetLosseite += md->m_dOffsetZLosseite;
    // Zero means that no width of its own is stored, so the computed one takes its place.
    if (k.m_dTaktweiteEntladeMagazin2 == 0.0)
        k.m_dTaktweiteEntladeMagazin2 = BerechneTaktweite2(variablen);

    return DatenbankLadenAbschliessen(mitNullage, a, b) == 0 ? krv::Outcome() : DatenbankFehler();
}

bool CProfileDataZt260::UebertrageKenndaten()
{
    GemeinsameKenndatenUebertragen(m_KenndatenZt260, 0.0, 0.0);
    return true;
}

double CProfileDataZt260::GetMaxY() const
{
    // Looked up afresh on each call. 0.0 stands for missing machine data, not for a real limit.
    const CMachineData* md = g_pGlobalMachineManager ? g_pGlobalMachineManager->GetMachineData(-1) : nullptr;
    return md != nullptr ? md->m_dAufspannung_1_MaxKoll_Y : 0.0;
}

double CProfileDataZt260::GetMaxZ() const
{
    const CMachineData* md = g_pGlobalMachineManager ? g_pGlobalMachineManager->GetMachineData(-1) : nullptr;
    return md != nullptr ? md->m_dAufspannung_1_MaxKoll_Z : 0.0;
}

// Brings the values into their stored form, passes the contour to the base class and writes it as
// a DXF file. The values are changed in the object itself, so it holds the stored form afterwards,
// even when the DXF part answers false.
bool CProfileDataZt260::UebernehmeKontur(CProfile* kontur, bool flag)
{
    if (g_pGlobalMachineManager == nullptr)
        return false;
    const CMachineData_Zt260* md = GetMachineDataZt260(g_pGlobalMachineManager);
    // Without ZT260 machine data there is nothing to convert or write, and that counts as success.
    if (md == nullptr)
        return true;
    const CStoerkonturVariableArray* variablen = MaschinenVariablen(CMachineIdentifier::kTypeZt260);
    if (variablen == nullptr)
        return false;

    // Stored are the offsets without the machine's own ones, and the second
    // cycle width only when it differs from the computed one.
    PROFIL_KENNDATEN_ZT260& k = m_KenndatenZt260;
    k.m_dZOffsetFestseite -= md->m_dOffsetZFestseite;
    k.m_dYOffsetLosseite -= md->m_dOffsetYLosseite;
    k.m_dZOffsetLosseite -= md->m_dOffsetZLosseite;
    // The exact comparison works because LadeAusDatenbank fills the field with the same sum:
    // unchanged width, height and variable give the same number. A different width is kept as it
    // is.
    if (k.m_dTaktweiteEntladeMagazin2 == BerechneTaktweite2(variablen))
        k.m_dTaktweiteEntladeMagazin2 = 0.0;

    CProfilDaten::UebernehmeKontur(kontur, flag);

    std::string ausgabe;
    if (!GetVariablenText(&ausgabe, mc::kVarPfadDxfAusgabe, variablen) || ausgabe.empty())
        return false;
    const auto punkt = m_strName.find('.');
    if (punkt == std::string::npos)
        return false;
    // Tested only here, so even a null contour needs an output path and a name with a point to get
    // true.
    if (kontur == nullptr)
        return true;
    // Joins the part before the first point with the last two characters: "4711.02" becomes
    // "4711_02.dxf".
    const std::string datei =
        krv::Format("%s_%s.%s", m_strName.substr(0, punkt).c_str(), krv::Right(m_strName, 2).c_str(), "dxf");
    // The name stems from the profile name, so it has to pass as a file name before it is joined
    // to the output folder.
    if (!krv::IsSafeName(datei))
        return false;
    return DxfDateiSchreiben(krv::SafeJoin(krv::FromWindowsPath(ausgabe), datei), *kontur,
                             CProfile::kTypAussen | CProfile::kTypInnen);
}

krv::Outcome CProfileDataZt260::Pruefen()
{
    return PruefAntwort(WertePruefen());
}

int CProfileDataZt260::WertePruefen()
{
    const PROFIL_KENNDATEN_ZT260& k = m_KenndatenZt260;
    profildaten::StartCheckWithCurves(*this, k);
    const double maxY = GetMaxY();
    const std::string leer;
    // With bit 2 of the mask set, the profile sets the upper limit, otherwise the machine does: a
    // collision maximum of 80 gives 60, a machine limit of 200 gives 180.5.
    const double horzMax = (k.m_nSpannerMaske & 2) != 0 ? k.m_KollisionskurveMax.y - 20.0 : maxY - 19.5;
    WertImBereich(k.m_dHorzSpannerYAbstand, 17.0, horzMax, leer);

    // Without the manager the machine checks cannot run: the answer is what
    // the checks so far found.
    if (g_pGlobalMachineManager == nullptr)
        return m_nStatus;
    const CMachineData_Zt260* md = GetMachineDataZt260(g_pGlobalMachineManager);
    if (md == nullptr)
        return MaschinePruefungFehlt(krv::kErrProfileCheckNoMachineData);
    const bool plus3 = md->m_strKonterprofilArt == CMachineData_Zt260::kKonterprofilPlus3;
    // The tighter limit follows the profile and needs both conditions: a collision maximum of 80
    // gives 70. In the other cases the machine limit plus 2 applies, so 200 gives 202.
    const double yLosMax = (plus3 && k.m_dZOffsetLosseite > -3.0) ? k.m_KollisionskurveMax.y - 10.0 : maxY + 2.0;
    if ((k.m_nSpannerMaske & 3) == 0) {
        // The first failure owns the error record. A later one may set the status but must not
        // overwrite the record.
        if (m_nStatus == 0) {
            m_FehlerInfo.m_FehlerDaten.m_nFehlerNr = krv::kErrProfileNoClampSelected;
            m_FehlerInfo.m_FehlerDaten.m_strMeldung = ProfilHostTextOderNummer(mc::kTextKeinSpanner);
            m_FehlerInfo.m_FehlerDaten.m_nGruppe = kFehlerArtHuellpolygon;
        }
        m_nStatus = 2;
    }
    WertImBereich(k.m_dMaxArbeitsueberstand, 0.0, 1000.0, leer);
    WertImBereich(k.m_dProfilvorschub, 0.0, 120.0, leer);
    WertImBereich(k.m_dTaktweiteEntladeMagazin, 0.0, 1000.0, leer);
    WertImBereich(k.m_dZOffsetFestseite, -60.0, 0.0, leer);
    WertImBereich(k.m_dYOffsetLosseite, plus3 ? 36.0 : 40.0, yLosMax, leer);
    WertImBereich(k.m_dZOffsetLosseite, -60.0, 0.0, leer);
    WertImBereich(k.m_dSaegeSicherheitsdistanz, 0.0, 40.0, leer);
    WertImBereich(k.m_dSaegePositionBremse, -1.0, 400.0, leer);

    PruefeHuellpolygon(k.m_dZOffsetNullage);

    const CStoerkonturVariableArray* variablen = MaschinenVariablen(-1);
    if (variablen == nullptr)
        return MaschinePruefungFehlt(krv::kErrProfileCheckNoVariables);
    double zNull = 0.0;
    // If the variable yields no value, the height check is left out and the findings so far are
    // the answer; a missing variable list, in contrast, answers 2.
    if (!variablen->GetWert(&zNull, mc::kVarZNullPosKonterprofil, 0))
        return m_nStatus;
    // The lower end is so far down that in practice just the upper limit counts. A zero offset of
    // -5, a collision height of 120 and a machine value of 30 give 145, which is held against
    // kMaxProfilZPos.
    WertImBereich(k.m_dZOffsetNullage + k.m_KollisionskurveMax.z + zNull, -9999999.0, kMaxProfilZPos,
                  mc::kZt260MaxProfileZPos);
    return m_nStatus;
}

int CProfileDataZt260::MaschinePruefungFehlt(krv::ErrorNumber number)
{
    // A value that failed before keeps its own record; the profile's name
    // stays in the record either way. The status stays what the checks so
    // far found.
    if (m_nStatus == 0) {
        m_FehlerInfo.m_FehlerDaten.m_nFehlerNr = number;
        m_FehlerInfo.m_FehlerDaten.m_nGruppe = krv::FindError(number)->kind;
    }
    return 2;
}

void CProfileDataZt260::LadeSpannerKonturen()
{
    std::string los = mc::kKonterprofilLos;
    std::string fest = mc::kKonterprofilFest;
    // The machine's names replace the standard ones only as a pair. If one is empty, both standard
    // names stay, so the two sides do not come from different sets.
    if (const CMachineData_Zt260* md = GetMachineDataZt260(g_pGlobalMachineManager))
        if (!md->m_strKonterprofilLos.empty() && !md->m_strKonterprofilFest.empty()) {
            los = md->m_strKonterprofilLos;
            fest = md->m_strKonterprofilFest;
        }
    SpannerKonturenLaden(los, fest);
}

int CProfileDataZt260::BerechneSpannerVersatz(bool erzwingen, bool anpassen)
{
    PROFIL_KENNDATEN_ZT260& k = m_KenndatenZt260;
    // An offset other than zero counts as already set and is kept, unless the caller forces a new
    // calculation.
    if (!erzwingen && k.m_dYOffsetLosseite != 0.0)
        return 0;
    const CMachineData_Zt260* md = GetMachineDataZt260(g_pGlobalMachineManager);
    if (md == nullptr)
        return 1;
    const double v = md->m_dOffsetZLosseite;
    // For a collision maximum of 80 and an offset of 30 the loose side starts at 49 and the fixed
    // side at 81.
    double yStartLos = k.m_KollisionskurveMax.y - k.m_dYOffsetLosseite - 1.0;
    double yStartFest = k.m_KollisionskurveMax.y + 1.0;
    double zusatz = k.m_dZOffsetNullage;
    // A side without a support name has no adapter, which the contact calculation is told by a
    // null pointer.
    CProfile* adapterLos = k.m_szUnterlageLosseite.Get().empty() ? nullptr : &GetSpannerKontur(kAdapterLos);
    CProfile* adapterFest = k.m_szUnterlageFestseite.Get().empty() ? nullptr : &GetSpannerKontur(kAdapterFest);
    BerechneSpannerKontakt(k.m_dZOffsetLosseite, k.m_dZOffsetFestseite, yStartLos, yStartFest, zusatz,
                           k.m_dHorzSpannerYAbstand, GetSpannerKontur(kKonterprofilLos),
                           GetSpannerKontur(kKonterprofilFest), adapterLos, adapterFest, v, anpassen);
    // Both clamps and the zero offset move by the same amount, so they keep their position to one
    // another. The fixed side has to stay above -60, the lower end WertePruefen accepts. With v
    // -10, loose side -5 and fixed side -20 the result is -15 and -30; a loose side at or below v
    // is not moved.
    if (v < 0.0 && k.m_dZOffsetLosseite > v && anpassen && k.m_dZOffsetFestseite + v > -60.0) {
        k.m_dZOffsetLosseite += v;
        k.m_dZOffsetFestseite += v;
        k.m_dZOffsetNullage += v;
    }
    // Turns the loose side's position after the contact calculation back into a distance from the
    // collision edge: 80 - 45 gives 35.
    if (anpassen)
        k.m_dYOffsetLosseite = k.m_KollisionskurveMax.y - yStartLos;
    if (k.m_dHorzSpannerYAbstand < 11.0)
        k.m_dHorzSpannerYAbstand = 11.0;
    return 0;
}

void CProfileDataZt260::BerechneDruckPosition()
{
    // Finds the outermost y of the contours, measures the z extent of the points within 1.0 of it
    // and picks the index from that extent. The zero offset enters the result, so a change to it
    // calls for a new run.
    PROFIL_KENNDATEN_ZT260& k = m_KenndatenZt260;
    double ymax = -9999999.0;
    for (const CVektorArray& polygon : m_Konturen.m_KonturPolygone)
        for (const CVektor& p : polygon)
            ymax = std::max(ymax, p.y);
    // Reversed extremes, so that the first matching point sets both. Without contour points they
    // stay as they are and the index ends at 1.
    double zmin = 9999999.0;
    double zmax = -9999999.0;
    for (const CVektorArray& polygon : m_Konturen.m_KonturPolygone)
        for (const CVektor& p : polygon)
            if (p.y >= ymax - 1.0) {
                zmin = std::min(zmin, p.z);
                zmax = std::max(zmax, p.z);
            }
    // An edge shorter than 20, such as z 10 to 25, gets index 0.
    if (std::fabs(zmin - zmax) < 20.0) {
        k.m_nDruckPositionIndex = 0;
        return;
    }
    // Integer parts truncate toward zero; a value outside int gives INT_MIN.
    int64_t n = ZahlZuInt(k.m_dZOffsetNullage + zmin + 60.0) / 15;
    const double dn = static_cast<double>(n);
    // Index n covers z from 15n - 60 to 15n - 13, less the zero offset. The left side is the gap
    // between zmin and its start, the right side the part of the edge beyond its end; a larger gap
    // moves n one step down. With zero offset 0, z 0 to 40 gives n = 4, and 0 > 40 - 47 leads to
    // 3; z 0 to 60 stays at 4, as 0 > 13 is false.
    if (15.0 * dn - 60.0 - k.m_dZOffsetNullage - zmin > zmax - (15.0 * dn - 45.0 - k.m_dZOffsetNullage + 32.0))
        --n;
    // A value past 6 becomes 0 here and 1 in the next test, so this path ends between 1 and 6.
    if (n > 6)
        n = 0;
    if (n < 1)
        n = 1;
    k.m_nDruckPositionIndex = static_cast<int32_t>(n);
}

// ---- Profile file -----------------------------------------------------------------

namespace {

using profildatei::Wertart;
using Z = PROFIL_KENNDATEN_ZT260;

// This type's keys, in the order of the file; the clamp keys of every
// machining centre stand before "Spannadapter nutzen".
const profildatei::Schluesseltabelle<Z>& Zt260Schluessel()
{
    static const profildatei::Schluesseltabelle<Z> tabelle = {
        {mc::kMaxArbeitsueberstand, {Wertart::Zahl, "%10.1f mm"}, &Z::m_dMaxArbeitsueberstand},
        {mc::kProfilvorschub, {Wertart::Zahl, "%10.1f m/min"}, &Z::m_dProfilvorschub},
        {mc::kTaktweiteEntladeMagazin, {Wertart::Zahl, "%10.1f mm"}, &Z::m_dTaktweiteEntladeMagazin},
        {mc::kSaegeSicherheitsdistanz, {Wertart::Zahl, "%10.1f mm"}, &Z::m_dSaegeSicherheitsdistanz},
        {mc::kSaegePositionBremse, {Wertart::Zahl, "%10.1f mm"}, &Z::m_dSaegePositionBremse},
        {mc::kSpannerMaske, {Wertart::Ganzzahl, "%.1f mm"}, &Z::m_nSpannerMaske},
        {mc::kSpannadapterNutzen, {Wertart::Ganzzahl, "%.1f"}, &Z::m_nSpannadapterNutzen},
    };
    return tabelle;
}

}  // namespace

bool CProfileDataZt260::TypSchluesselLesen(CProfileDataFile& datei)
{
    // Needed for the call only; the table reader puts the value straight into the block.
    std::string wert;
    return profildatei::TabelleLesen(datei, Zt260Schluessel(), m_KenndatenZt260, wert);
}

void CProfileDataZt260::TypWerteSchreiben(CProfileDataFile& datei)
{
    const PROFIL_KENNDATEN_ZT260& k = m_KenndatenZt260;
    profildatei::TabelleSchreiben(datei, Zt260Schluessel(), k, [&](const char* key) {
        // The callback runs ahead of the row it names, which places the clamp values before that
        // key. Moving the row in the table moves them along.
        if (std::string_view(key) == mc::kSpannadapterNutzen)
            SpannerWerteSchreiben(datei);
    });
}
