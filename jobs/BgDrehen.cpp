// Turning a BG to another fix position of its profile: the profile, the cut
// data of the header, the sides and rotations of the macro calls.

#include <array>
#include <vector>

#include "camdata/TwinCoordinateSystem.h"
#include "camdata/XmlBarElement.h"
#include "foundation/ErrorTable.h"
#include "foundation/Helpers.h"
#include "frame/GlobalMachineManager.h"
#include "jobs/BgDaten.h"
#include "platform/Text.h"
#include "profiles/FixPosition.h"

namespace {

char Kippen(char c)
{
    if (c == '/')
        return '\\';
    if (c == '\\')
        return '/';
    return c;
}

std::string HostText(unsigned id)
{
    return g_pGlobalMachineManager != nullptr ? g_pGlobalMachineManager->LoadText(id) : std::string();
}

}  // namespace

int CBgDaten::SeiteDrehen(int o, bool spiegeln, int seite)
{
    if (spiegeln) {
        switch (seite) {
        case 2: seite = 4; break;
        case 4: seite = 2; break;
        case 5: return 6;
        case 6: return 5;
        default: break;
        }
    }
    if (seite < 1 || seite > 4 || o < 1 || o > 3)
        return seite;
    // One quarter turn moves 1 -> 4 -> 3 -> 2 -> 1.
    return (seite - 1 + 4 - o) % 4 + 1;
}

void CBgDaten::SchnittdatenDrehen(CBgKopfdaten& k, int o, bool spiegeln)
{
    std::string c = k.m_strSchnittlage;
    c.resize(4, '|');
    if (spiegeln) {
        const double anfangDraufsicht = k.m_dWinkelAnfangDraufsicht;
        k.m_dWinkelAnfangDraufsicht = 180.0 - k.m_dWinkelEndeDraufsicht;
        k.m_dWinkelEndeDraufsicht = 180.0 - anfangDraufsicht;
        std::swap(c[1], c[3]);
        std::swap(c[0], c[2]);
        c[0] = Kippen(c[0]);
        c[2] = Kippen(c[2]);
        std::swap(k.m_dWinkelAnfangAnsicht, k.m_dWinkelEndeAnsicht);
    }
    if (o >= 1 && o <= 3) {
        for (int i = 0; i < o; ++i) {
            const double aa = k.m_dWinkelAnfangAnsicht, ad = k.m_dWinkelAnfangDraufsicht;
            k.m_dWinkelAnfangAnsicht = 180.0 - ad;
            k.m_dWinkelAnfangDraufsicht = aa;
            const double ea = k.m_dWinkelEndeAnsicht, ed = k.m_dWinkelEndeDraufsicht;
            k.m_dWinkelEndeAnsicht = 180.0 - ed;
            k.m_dWinkelEndeDraufsicht = ea;
            const std::string alt = c;
            c[0] = Kippen(alt[1]);
            c[1] = alt[0];
            c[2] = Kippen(alt[3]);
            c[3] = alt[2];
        }
    }
    k.m_strSchnittlage = c;
}

krv::Outcome CBgDaten::BgDrehen(int o, bool spiegeln, krv::ReadMode leseModus, bool alleDrehungen)
{
    // A failure is told as a message box; the box of a part without a fix
    // position, or of a macro that cannot be turned, says nothing more.
    const auto fehlschlag = [](krv::ErrorNumber nummer, std::string meldung = {}) {
        return krv::Outcome::Box(nummer, std::move(meldung), krv::kMbIconExclamation);
    };
    const std::string altTyp = m_Kopfdaten.m_strProfiltyp;
    const auto punkt = altTyp.rfind('.');
    if (punkt == std::string::npos)
        return fehlschlag(krv::kErrNoFixPosition);
    const int alteLage = krv::Atoi(std::string_view(altTyp).substr(punkt + 1));
    const int neueLage = UmrechnungLageTyp(o, spiegeln, alteLage);
    if (neueLage == alteLage)
        return {};

    // Everything is turned on a copy that replaces this BG only when every
    // step succeeded, so a failure leaves the BG as it was.
    CBgDaten neu(*this);
    const std::string neuerTyp = altTyp.substr(0, punkt) + krv::Format(".%02d", neueLage);
    neu.m_Kopfdaten.m_strProfiltyp = neuerTyp;

    CGlobalMachineManager* manager = g_pGlobalMachineManager;
    if (manager != nullptr && manager->GetRealMachineID().IsFJD()) {
        std::string gespiegelt;
        if (GetGespiegelteProfilLage(neuerTyp, gespiegelt))
            manager->GetProfileDataFromTyp(gespiegelt, neu.m_Profil2, 0, m_nMaschinenTyp, 0);
    }
    bool geladen = false;
    if (manager != nullptr) {
        CProfilPointer suche;
        const bool gefunden = manager->GetProfileData(neuerTyp, suche, 1000, m_nMaschinenTyp);
        if ((gefunden || alleDrehungen) &&
            manager->GetProfileDataFromTyp(neuerTyp, neu.m_Profil, 0, m_nMaschinenTyp, 0) &&
            neu.GetProfilDaten() != nullptr) {
            neu.GetProfilDaten()->m_strName = neuerTyp;
            const double laenge = krv::Atof(m_Kopfdaten.m_strProfillaenge);
            neu.GetProfilDaten()->m_Kenndaten.m_dProfilLaenge = laenge;
            // The work sides' planes of the new fix position.
            std::vector<CTwinCoordinateSystem*> abhaengige;
            for (const auto& makro : neu.m_ConvertMacros)
                if (makro)
                    abhaengige.push_back(makro.get());
            geladen = CConvertBarElement::LoadProgrammingPlanesFromProfile(*neu.GetProfilDaten(), laenge, false,
                                                                           neu.m_ProgrammingPlanes, &abhaengige);
        }
    }
    if (!geladen)
        return fehlschlag(krv::kErrTurnedProfileUnknown,
                          krv::Format("%s %s %s", HostText(33623).c_str(), neuerTyp.c_str(), HostText(33910).c_str()));

    SchnittdatenDrehen(neu.m_Kopfdaten, o, spiegeln);
    for (int i = 0; i < neu.m_MakroEintraege.GetSize(); ++i) {
        CMakroEintrag& aufruf = *neu.m_MakroEintraege.GetAt(i);
        CMakroDaten& d = aufruf.m_MakroDaten;
        const int seite = SeiteDrehen(o, spiegeln, d.m_nSeite);
        if (neu.m_MakroEintraege.IstEingebettet(i)) {
            // A converted macro's call: the macro's system moves onto the
            // plane of the new side and turns its zero point with the part.
            CConvertMacro* makro = neu.m_ConvertMacros.GetConvertMacroFromMakroEintrag(&aufruf);
            if (makro == nullptr)
                return fehlschlag(krv::kErrPartNotTurned);
            int q = 0;
            if (seite == 5)
                q = o;
            else if (seite == 6)
                q = o > 0 ? 4 - o : -4 - o;
            if (spiegeln)
                q += 2;
            const std::string name = GetWorkSideName(seite);
            const CCoordinateSystem* ebene = nullptr;
            for (int k = 0; k < neu.m_ProgrammingPlanes.GetSize() && ebene == nullptr; ++k) {
                const CCoordinateSystem* p = neu.m_ProgrammingPlanes.GetAt(k);
                if (p != nullptr && !name.empty() && p->GetName() == name)
                    ebene = p;
            }
            if (ebene == nullptr)
                return fehlschlag(krv::kErrPartNotTurned);
            makro->OriginSystem().SetReferenceSystem(ebene);
            if (!makro->OriginSystem().RotateZeroPoint(((q % 4) + 4) % 4, false))
                return fehlschlag(krv::kErrPartNotTurned);
            continue;
        }
        int r = d.m_nDrehung;
        if (spiegeln)
            r = (r + 2) % 4;
        if (o > 0) {
            if (d.m_nSeite == 5)
                r = (r + o) % 4;
            else if (d.m_nSeite == 6)
                r = (r + 4 - o) % 4;
        }
        d.m_nDrehung = r;
        d.m_nDrehungKopie = r;
        d.m_nSeite = seite;
    }
    // The machining sides present turn with the calls.
    std::array<uint8_t, 7> seiten{};
    for (int s = 0; s <= 6; ++s)
        if (neu.m_Kopfdaten.IsSeiteVorhanden(s))
            seiten[static_cast<std::size_t>(SeiteDrehen(o, spiegeln, s))] = 1;
    neu.m_Kopfdaten.m_Seiten = seiten;
    neu.SetBereicheFromProfile();
    *this = neu;

    // Evaluated again in the new position (its result does not decide the
    // turn); once that gives entries, the sides present are theirs. A part
    // whose evaluation gives none keeps its turned side flags.
    (void)BgAuswerten(leseModus, -1, m_nMaschinenTyp);
    krv::Report(m_Hinweise);
    if (!m_BasisEintraege.empty()) {
        m_Kopfdaten.m_Seiten = {};
        for (const auto& e : m_BasisEintraege)
            m_Kopfdaten.SetSeiteVorhanden(e->GetBearbeitungsseite(), true);
    }
    return {};
}
