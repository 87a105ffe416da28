/*
 * Chooses and checks the clamp setup of a TQS profile from its characteristic values and the
 * machine data. The direction of travel and the underlay names decide which clamp contours are
 * loaded; BerechneSpannerVersatz then picks a raster entry and works on those contours, so they
 * have to be loaded before it runs. Pruefen tests the stored raster index again. For the profile
 * file, this class supplies only its own keys and leaves the sequence to the machining centre
 * base. Without the global machine manager, the lookups of direction and raster yield nothing and
 * the steps that depend on them stop early.
 */
#include "profiles/ProfileDataTqs.h"

#include <cmath>

#include "foundation/ErrorTable.h"
#include "frame/GlobalMachineManager.h"
#include "frame/StoerkonturVariable.h"
#include "machine/MachineData_Krv.h"
#include "platform/Text.h"
#include "profiles/FixPosition.h"
#include "profiles/ProfilDatenbankZugriff.h"
#include "profiles/ProfilText.h"
#include "profiles/ProfilTextMachiningCenter.h"
#include "profiles/ProfileDataChecks.h"
#include "profiles/ProfileDataFile.h"
#include "profiles/ProfileFileKeys.h"

IMPLEMENT_DYNCREATE(CProfileDataTqs, CProfileDataMachiningCenter)

namespace mc = profiltext_mc;

CProfileDataTqs::CProfileDataTqs() = default;

CProfileDataTqs::CProfileDataTqs(const CProfileDataTqs& other) : CProfileDataTqs()
{
    *this = other;
}

CProfileDataTqs& CProfileDataTqs::operator=(const CProfileDataTqs& other)
{
    // The cast leads to the CProfilDaten overload, which does the copying for both operators; a
    // plain assignment here would recurse without end.
    operator=(static_cast<const CProfilDaten&>(other));
    return *this;
}

CProfilDaten& CProfileDataTqs::operator=(const CProfilDaten& src)
{
    if (this == &src)
        return *this;
    CProfilDaten::operator=(src);
    // Only another TQS profile has this block. With any other source this step leaves the present
    // TQS values alone.
    if (src.IsKindOf(RUNTIME_CLASS(CProfileDataTqs)))
        m_KenndatenTqs = static_cast<const CProfileDataTqs&>(src).m_KenndatenTqs;
    return *this;
}

void CProfileDataTqs::SetzeStandardwerte(double minY, double minZ, double maxY, double maxZ)
{
    PROFIL_KENNDATEN_TQS& k = m_KenndatenTqs;
    SetDrawingBounds(minY, minZ, maxY, maxZ);
    k.m_dDateiVersion = 12.0;
    k.m_dMinSpannbockabstand = 0.0;
    k.m_dMaxSpannbockabstand = 2500.0;
    k.m_dMaxProfilueberstand = 500.0;
    // Equal to the profile overhang, which is its upper limit in Pruefen. Lowering only that
    // overhang, say to 400, puts this value out of range.
    k.m_dMaxArbeitsueberstand = 500.0;
    k.m_dProfilvorschub = 20.0;
}

krv::Outcome CProfileDataTqs::LadeAusDatenbank(bool mitNullage)
{
    if (g_pGlobalMachineManager == nullptr)
        return DatenbankFehler();
    int b = 1;
    const int a = LoadProfileUnderItsKey(*this, b);
    return DatenbankLadenAbschliessen(mitNullage, a, b) == 0 ? krv::Outcome() : DatenbankFehler();
}

bool CProfileDataTqs::UebertrageKenndaten()
{
    const PROFIL_KENNDATEN_TQS& t = m_KenndatenTqs;
    GemeinsameKenndatenUebertragen(t, t.m_dMinSpannbockabstand, t.m_dMaxSpannbockabstand);
    return true;
}

bool CProfileDataTqs::Richtung(std::string& richtung)
{
    // Asks with -1 and not with the TQS type that Spannraster uses. False means that the direction
    // is unknown and the text is left unchanged.
    const CMachineData* md = g_pGlobalMachineManager ? g_pGlobalMachineManager->GetMachineData(-1) : nullptr;
    if (md == nullptr)
        return false;
    richtung = md->m_bDurchlaufrichtung_Links ? "RL" : "LR";
    return true;
}

const std::vector<double>* CProfileDataTqs::Spannraster()
{
    const CMachineData* md =
        g_pGlobalMachineManager ? g_pGlobalMachineManager->GetMachineData(CMachineIdentifier::kTypeTqs) : nullptr;
    // Points into the machine data rather than to a copy, so callers must not keep it beyond the
    // life of that data. Null means no machine data, which differs from an empty raster.
    return md != nullptr ? &md->m_ArraySpannraster : nullptr;
}

void CProfileDataTqs::LadeSpannerKonturen()
{
    std::string r;
    if (!Richtung(r))
        return;
    const PROFIL_KENNDATEN_TQS& k = m_KenndatenTqs;
    // The file name is built from side, direction and underlay: the direction "LR" and the
    // underlay "12" append "LR12" to the side's name. The adapters below have an underscore in
    // between, "LR_12".
    LadeDxfKontur(mc::kLosseite + r + k.m_szUnterlageLosseite.Get(), GetSpannerKontur(kKonterprofilLos));
    LadeDxfKontur(mc::kFestseite + r + k.m_szUnterlageFestseite.Get(), GetSpannerKontur(kKonterprofilFest));
}

void CProfileDataTqs::LadeAdapterKonturen()
{
    std::string r;
    if (!Richtung(r))
        return;
    const std::string los = m_KenndatenTqs.m_szUnterlageLosseite.Get();
    const std::string fest = m_KenndatenTqs.m_szUnterlageFestseite.Get();
    // An underlay text of no or one character names no adapter, so nothing is loaded for that
    // side.
    if (los.size() > 1)
        LadeDxfKontur(mc::kLosseite + r + "_" + los, GetSpannerKontur(kAdapterLos));
    if (fest.size() > 1)
        LadeDxfKontur(mc::kFestseite + r + "_" + fest, GetSpannerKontur(kAdapterFest));
}

bool CProfileDataTqs::PruefeSpannraster(int index)
{
    // Starts with a fresh flag, so each call may report a missing variable again. Loops use the
    // other overload and carry the flag along.
    bool gewarnt = false;
    return PruefeSpannraster(index, gewarnt);
}

bool CProfileDataTqs::PruefeSpannraster(int index, bool& gewarnt)
{
    const std::vector<double>* raster = Spannraster();
    if (raster == nullptr)
        return false;
    const CStoerkonturVariableArray* variablen = MaschinenVariablen(CMachineIdentifier::kTypeTqs);
    // The range test guards the access below; a negative index would otherwise turn into a huge
    // one through the cast.
    if (variablen == nullptr || index < 0 || index >= static_cast<int>(raster->size()))
        return false;
    double versatz = 0.0;
    if (!variablen->GetWert(&versatz, mc::kVarVersatzSpannraster, gewarnt ? 0 : 1)) {
        gewarnt = true;
        return false;
    }
    // The entry plus the machine offset must clear the collision curve by more than 5: an entry of
    // 150 with offset 0 suits a curve maximum of 120, since 145 > 120, while an entry of 100 gives
    // only 95.
    return (*raster)[static_cast<size_t>(index)] + versatz - 5.0 > std::fabs(m_KenndatenTqs.m_KollisionskurveMax.y);
}

int CProfileDataTqs::BerechneSpannerVersatz(bool erzwingen, bool anpassen)
{
    PROFIL_KENNDATEN_TQS& k = m_KenndatenTqs;
    // A loose-side offset other than zero counts as settled and is kept unless erzwingen is set.
    // This also answers 0, so 0 does not prove that anything was computed.
    if (!erzwingen && k.m_dYOffsetLosseite != 0.0)
        return 0;
    std::string r;
    if (!Richtung(r))
        return 1;

    // The first raster entry that suits the profile and reaches past the
    // loose-side offset. The values and their number are those of the TQS
    // machine data; a missing variable is reported once, not per entry.
    k.m_nIndexHorizSpannraster = 0;
    const std::vector<double>* raster = Spannraster();
    const int anzahl = raster != nullptr ? static_cast<int>(raster->size()) : 0;
    bool gewarnt = false;
    for (int i = 0; i < anzahl; ++i) {
        // With entries 100, 150 and 200, machine offset 0, curve maximum 120 and loose-side offset
        // -130, the first entry fails the curve test; 150 passes it and also reaches 131, so the
        // index becomes 1.
        if (PruefeSpannraster(i, gewarnt) &&
            (*raster)[static_cast<size_t>(i)] >= std::fabs(k.m_dYOffsetLosseite) + 1.0) {
            k.m_nIndexHorizSpannraster = i;
            break;
        }
    }

    double yStartLos = -1.0;
    // The offset is stored as zero or negative but enters the calculation with its sign turned.
    // The write-back below turns it again, so an unchanged start value gives the old offset.
    double yStartFest = -k.m_dYOffsetLosseite;
    double zusatz = k.m_dZOffsetNullage;
    CProfile* adapterLos = k.m_szUnterlageLosseite.Get().empty() ? nullptr : &GetSpannerKontur(kAdapterLos);
    CProfile* adapterFest = k.m_szUnterlageFestseite.Get().empty() ? nullptr : &GetSpannerKontur(kAdapterFest);
    // The direction decides which side is passed first. Offsets, counter profiles and adapters
    // have to be swapped together, or a side would be computed with the contour of the other.
    if (r == "RL")
        BerechneSpannerKontakt(k.m_dZOffsetFestseite, k.m_dZOffsetLosseite, yStartLos, yStartFest, zusatz,
                               k.m_dHorzSpannerYAbstand, GetSpannerKontur(kKonterprofilFest),
                               GetSpannerKontur(kKonterprofilLos), adapterFest, adapterLos, 0.0, anpassen);
    else
        BerechneSpannerKontakt(k.m_dZOffsetLosseite, k.m_dZOffsetFestseite, yStartLos, yStartFest, zusatz,
                               k.m_dHorzSpannerYAbstand, GetSpannerKontur(kKonterprofilLos),
                               GetSpannerKontur(kKonterprofilFest), adapterLos, adapterFest, 0.0, anpassen);
    if (anpassen)
        k.m_dYOffsetLosseite = -yStartFest;
    return 0;
}

krv::Outcome CProfileDataTqs::Pruefen()
{
    const PROFIL_KENNDATEN_TQS& k = m_KenndatenTqs;
    profildaten::StartCheckWithCurves(*this, k);
    const double maxY = GetMaxY(), maxZ = GetMaxZ();
    const std::string leer;
    WertImBereich(k.m_dMaxSpannbockabstand, 1.0, 7000.0, leer);
    // The loose-side offset must not be positive, hence the fabs wherever it is compared with the
    // raster. With a machine limit of 300 the range is -301 to 0.
    WertImBereich(k.m_dYOffsetLosseite, -maxY - 1.0, 0.0, leer);
    WertImBereich(k.m_dZOffsetFestseite, -60.0, 0.0, leer);
    WertImBereich(k.m_dZOffsetLosseite, -60.0, 0.0, leer);
    WertImBereich(k.m_dMinSpannbockabstand, 0.0, 4000.0, leer);
    WertImBereich(k.m_dMaxSpannbockabstand, 0.0, 6000.0, leer);
    // Here the limits are themselves values of the profile, so changing the clamp-block distance
    // or the overhang can make an untouched working overhang fail.
    WertImBereich(k.m_dMaxArbeitsueberstand, k.m_dMinSpannbockabstand, k.m_dMaxProfilueberstand, leer);
    WertImBereich(k.m_dHorzSpannerYAbstand, 5.0, k.m_KollisionskurveMax.y, leer);
    WertImBereich(k.m_dProfilvorschub, 1.0, 120.0, leer);
    WertImBereich(k.m_dTaktweiteEntladeMagazin, 0.0, 2.0 * maxY, leer);
    WertImBereich(k.m_dZOffsetNullage, -maxZ, maxZ, leer);

    PruefeHuellpolygon(0.0);

    const int index = k.m_nIndexHorizSpannraster;
    auto rasterFehler = [&] {
        CFehlerDaten& f = m_FehlerInfo.m_FehlerDaten;
        f.m_nFehlerNr = krv::kErrProfileClampRaster;
        // Shown counting from one: index 2 appears as "3".
        f.m_strText2 = krv::Format("%d", index + 1);
        f.m_strMeldung = ProfilHostTextOderNummer(mc::kTextSpannraster);
        f.m_nGruppe = kFehlerArtHuellpolygon;
    };
    if (!PruefeSpannraster(index)) {
        rasterFehler();
        m_nStatus = 2;
    }
    if (const std::vector<double>* raster = Spannraster()) {
        // Repeats the reach test from BerechneSpannerVersatz, since the offset may have been
        // adapted after the index was chosen. The index is tested first, so the entry is read only
        // within the raster.
        if (index < 0 || index >= static_cast<int>(raster->size()) ||
            std::fabs(k.m_dYOffsetLosseite) + 1.0 > (*raster)[static_cast<size_t>(index)])
            rasterFehler();
    }
    return PruefAntwort(m_nStatus);
}

// ---- Profile file -----------------------------------------------------------------

namespace {

using profildatei::Wertart;
using T = PROFIL_KENNDATEN_TQS;

// This type's keys, in the order of the file.
const profildatei::Schluesseltabelle<T>& TqsSchluessel()
{
    // Built once on first use and shared by reading and writing, so the two cannot drift apart.
    // The raster index is the only row handled as a whole number.
    static const profildatei::Schluesseltabelle<T> tabelle = {
        {mc::kMinSpannbockabstand, {Wertart::Zahl, "%10.1f mm"}, &T::m_dMinSpannbockabstand},
        {profiltext::kMaxSpannbockabstand, {Wertart::Zahl, "%10.1f mm"}, &T::m_dMaxSpannbockabstand},
        {mc::kMaxArbeitsueberstand, {Wertart::Zahl, "%10.1f mm"}, &T::m_dMaxArbeitsueberstand},
        {profiltext::kMaxProfilueberstand, {Wertart::Zahl, "%10.1f mm"}, &T::m_dMaxProfilueberstand},
        {mc::kIndexHorizSpannraster, {Wertart::Ganzzahl, "%10.1f mm"}, &T::m_nIndexHorizSpannraster},
        {mc::kProfilvorschub, {Wertart::Zahl, "%10.1f m/min"}, &T::m_dProfilvorschub},
        {mc::kTaktweiteEntladeMagazin, {Wertart::Zahl, "%10.1f mm"}, &T::m_dTaktweiteEntladeMagazin},
    };
    return tabelle;
}

}  // namespace

// LeseDatei calls this last, for lines that none of the common keys has claimed.
bool CProfileDataTqs::TypSchluesselLesen(CProfileDataFile& datei)
{
    std::string wert;
    return profildatei::TabelleLesen(datei, TqsSchluessel(), m_KenndatenTqs, wert);
}

void CProfileDataTqs::TypWerteSchreiben(CProfileDataFile& datei)
{
    const PROFIL_KENNDATEN_TQS& k = m_KenndatenTqs;
    profildatei::TabelleSchreiben(datei, TqsSchluessel(), k);
    // The clamp keys follow the type's own keys; SchreibeDatei then goes on with the common ones.
    SpannerWerteSchreiben(datei);
}
