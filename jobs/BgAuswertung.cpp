// Evaluating a BG again: all its machine entries from its macro calls
// (BgAuswerten), or those of one call (MakroEintragNeuAuswerten).

#include <utility>

#include "camdata/XmlBarElement.h"
#include "foundation/ErrorTable.h"
#include "frame/GlobalMachineManager.h"
#include "jobs/BgCallResults.h"
#include "jobs/BgDaten.h"
#include "platform/Text.h"

namespace {

void Fehler(CHWQFehlerInfo& info, krv::ErrorNumber nummer, int art, const std::string& text2, const std::string& text4)
{
    CFehlerDaten& f = info.GetFehlerDaten();
    f.m_nFehlerNr = nummer;
    f.m_nGruppe = art;
    f.m_nZeile = 0;
    f.m_strText1 = text2;
    f.m_strText2.clear();
    f.m_strText3 = text4;
}

// The profile's own error when it has one; else 3005 with the profile type:
// the part names a profile that cannot be machined.
void ProfilFehler(const CProfilDaten* profil, CHWQFehlerInfo& info, const std::string& typ)
{
    CHWQFehlerInfo eigener;
    if (profil != nullptr && profil->GetFehlerInfo(eigener) && eigener.GetFehlerDaten().m_nFehlerNr != 0) {
        const std::string datei = info.GetFehlerDaten().m_strMeldung;
        info = eigener;
        if (info.GetFehlerDaten().m_strMeldung.empty())
            info.GetFehlerDaten().m_strMeldung = datei;
        return;
    }
    Fehler(info, krv::kErrBarOrPartValue, 2, "Profiltyp", typ);
}

// 3005 naming the header field that makes it invalid and its value.
void KopfFehler(const CBgKopfdaten& kopf, CHWQFehlerInfo& info)
{
    if (krv::Atoi(kopf.m_strProfillaenge) <= 0)
        Fehler(info, krv::kErrBarOrPartValue, 2, "Profill\xE4nge", kopf.m_strProfillaenge);
    else
        Fehler(info, krv::kErrBarOrPartValue, 2, "Schnittlage Endseiten", kopf.m_strSchnittlage);
}

// The failure of a call's interpretation: its own record, its table's or
// that of its first failing entry; 6031 when none has a number.
krv::Outcome AufrufFehler(const CMakroEintrag& aufruf)
{
    const CHWQFehlerInfo* eigener = aufruf.GetFehlerInfo();
    CFehlerDaten f = eigener != nullptr ? eigener->m_FehlerDaten : CFehlerDaten();
    if (f.m_nFehlerNr == 0) {
        f.m_nFehlerNr = krv::kErrMacroNotEvaluated;
        if (f.m_nGruppe == 0)
            f.m_nGruppe = krv::FindError(krv::kErrMacroNotEvaluated)->kind;
        if (f.m_strText1.empty())
            f.m_strText1 = aufruf.m_MakroDaten.m_strMakroDatei;
    }
    return krv::Outcome(std::move(f));
}

}  // namespace

krv::Outcome CBgDaten::MakroEintragNeuAuswerten(CMakroEintrag& aufruf, krv::ReadMode auftrag)
{
    // 1. The entries of the call's last run go; an entry that stays is one
    // of another BG's call.
    while (!aufruf.m_Schritte.empty()) {
        const std::size_t vorher = aufruf.m_Schritte.size();
        const int schritt = aufruf.m_Schritte.front();
        if (!BasisEintragLoeschen(schritt, true) || aufruf.m_Schritte.size() == vorher)
            return krv::Outcome::Fail(
                krv::kErrCallEntriesNotRemoved,
                krv::Format("the call of %s, machine entry %d", aufruf.m_MakroDaten.m_strMakroDatei.c_str(), schritt));
    }

    // 2. Rotation code from the stored angle.
    aufruf.m_nStatus = 0;
    aufruf.m_nGelesen = 1;
    CMakroDaten& d = aufruf.m_MakroDaten;
    int drehung = -1;
    switch (d.m_nDrehungKopie) {
    case 0:
    case 1:
    case 2:
    case 3: drehung = d.m_nDrehungKopie; break;
    case 90: drehung = 1; break;
    case 180: drehung = 2; break;
    case 270: drehung = 3; break;
    default: break;
    }
    auto scheitern = [&](krv::ErrorNumber nummer, int art, const std::string& text2) {
        Fehler(m_FehlerInfo, nummer, art, text2, {});
        aufruf.m_nStatus = 3;
        aufruf.m_nGelesen = 0;
        aufruf.m_FehlerInfo = m_FehlerInfo;
        return ReadFailure();
    };
    if (drehung < 0)
        return scheitern(krv::kErrRotationInvalid, 25, krv::Format("%ld", static_cast<long>(d.m_nDrehungKopie)));
    // A side code from outside (CAM data) that names no side cannot be placed.
    if (d.m_nSeite < 0 || d.m_nSeite > 6)
        return scheitern(krv::kErrSideUnknown, 19, krv::Format("%d", d.m_nSeite));
    d.m_nDrehung = drehung;

    // 3., 4. Placed on its side, with its own parameters as the BG's U.
    d.m_nSeite = MakroAufSeiteSetzen(d.m_nSeite, drehung);
    m_MakroParameter = aufruf.m_MakroParameter;
    TabellenBinden();

    // 5. Interpreted with the BG's tables.
    aufruf.m_pTeilbearbeitung = this;
    if (AufrufInterpretieren(aufruf, static_cast<int>(auftrag)) != 0)
        return AufrufFehler(aufruf);
    return {};
}

krv::Outcome CBgDaten::BgAuswerten(krv::ReadMode modus, int16_t teilabschnittIndex, int maschinenTyp,
                                   bool konturGelesen)
{
    // 1., 2.
    AuswertungZuruecksetzen();
    m_nMaschinenTyp = CGlobalMachineManager::MapRelativeMachineTyp(maschinenTyp);
    m_nStatus = 0;
    m_nTeilabschnittIndex = teilabschnittIndex;
    m_Kopfdaten.m_nGesperrteMakros = 0;

    // 3. A profile that cannot be machined.
    CProfilDaten* profil = GetProfilDaten();
    if (profil == nullptr || profil->m_nStatus > 2) {
        ProfilFehler(profil, m_FehlerInfo, m_Kopfdaten.m_strProfiltyp);
        m_nStatus = 3;
        return ReadFailure();
    }
    // A header that no part can have (a length of 0, a negative one or no
    // number at all) is not evaluated further.
    if (!m_Kopfdaten.IsKopfdatenGueltig()) {
        KopfFehler(m_Kopfdaten, m_FehlerInfo);
        m_nStatus = 3;
        return ReadFailure();
    }

    // 4., 5. The contour drawing (with the mirrored fix position's profile
    // on machines that need it). A drawing the caller has just read is the
    // one the loading would give: only the profiles are fetched again. On a
    // machine that takes the drawing from a mirrored profile, which depends
    // on the machine type, it is loaded anew.
    const bool behalten =
        konturGelesen && !(g_pGlobalMachineManager != nullptr && g_pGlobalMachineManager->GetRealMachineID().IsFJD());
    if (!behalten)
        m_ProfilDxf.Loeschen();
    ProfilDxfLaden(!behalten);
    profil = GetProfilDaten();

    // 6. Profile geometry along the part.
    const double laenge = krv::Atof(m_Kopfdaten.m_strProfillaenge);
    PROFIL_KENNDATEN_BASIS& k = profil->m_Kenndaten;
    k.m_HuellkurveMin.x = 0.0;
    k.m_KollisionskurveMin.x = 0.0;
    k.m_HuellkurveMax.x = laenge;
    k.m_KollisionskurveMax.x = laenge;
    k.m_dProfilLaenge = laenge;
    profil->m_Common.ArticleNr = std::to_string(krv::Atoi(profil->m_strName));

    // 7. Fix position from the profile's name.
    const auto punkt = profil->m_strName.find('.');
    if (punkt == std::string::npos) {
        Fehler(m_FehlerInfo, krv::kErrProfileTypeValue, 2, {}, profil->m_strName);
        m_nStatus = 3;
        return ReadFailure();
    }
    const int fixLage = krv::Atoi(std::string_view(profil->m_strName).substr(punkt + 1));
    profil->m_Common.FixPos = fixLage;
    m_Allgemein[20].m_dWert = fixLage;
    SetBereicheFromProfile();

    // 8. to 10.
    if (m_Kopfdaten.m_strProfiltyp.find('.') == std::string::npos) {
        Fehler(m_FehlerInfo, krv::kErrProfileTypeValue, 2, {}, m_Kopfdaten.m_strProfiltyp);
        m_nStatus = 3;
        return ReadFailure();
    }
    std::vector<CTwinCoordinateSystem*> abhaengige;
    for (const auto& makro : m_ConvertMacros)
        if (makro)
            abhaengige.push_back(makro.get());
    if (!CConvertBarElement::LoadProgrammingPlanesFromProfile(*profil, laenge, false, m_ProgrammingPlanes,
                                                              &abhaengige)) {
        ProfilFehler(profil, m_FehlerInfo, m_Kopfdaten.m_strProfiltyp);
        m_nStatus = 3;
        return ReadFailure();
    }

    // 11. Every converted macro converted, and every call of the BG's own
    // interpreted: disabled ones mark the header; a failing one shows in
    // its own state.
    for (const auto& makro : m_ConvertMacros) {
        if (!makro)
            continue;
        if (makro->m_bMacroDisabled) {
            m_Kopfdaten.m_nGesperrteMakros = 1;
            continue;
        }
        (void)makro->Convert(*this, modus == krv::ReadMode::Evaluate ? 0 : 1);
    }
    krv::RecordConversionResults(*this, modus == krv::ReadMode::Evaluate ? 0 : 1);
    const krv::ReadMode auftrag = modus == krv::ReadMode::Evaluate ? krv::ReadMode::Evaluate : krv::ReadMode::MakeSteps;
    for (int i = 0; i < m_MakroEintraege.GetSize(); ++i) {
        if (m_MakroEintraege.IstEingebettet(i))
            continue;
        CMakroEintrag& aufruf = *m_MakroEintraege.GetAt(i);
        if (aufruf.m_nGesperrt) {
            m_Kopfdaten.m_nGesperrteMakros = 1;
            continue;
        }
        (void)MakroEintragNeuAuswerten(aufruf, auftrag);
    }
    return {};
}
