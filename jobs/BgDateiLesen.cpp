// Loading a BG from the job directory (CAM XML file or text file), saving it
// as CAM XML, and loading its profile contour drawing.

#include <algorithm>
#include <mutex>
#include <system_error>
#include <utility>

#include <unistd.h>

#include "foundation/ErrorTable.h"
#include "frame/DateiProtokoll.h"
#include "frame/GlobalMachineManager.h"
#include "jobs/BgCamServices.h"
#include "jobs/BgDaten.h"
#include "jobs/BgLesen.h"
#include "jobs/BgTextReader.h"
#include "machine/MachineData_Krv.h"
#include "platform/Files.h"
#include "platform/RegularFile.h"
#include "platform/Text.h"
#include "profiles/FixPosition.h"

using krv::bgtext::Fehler;

namespace {

std::mutex g_ServicesLock;
krv::BgCamServices g_Services;

std::filesystem::path JobDirectory()
{
    return g_pGlobalMachineManager != nullptr
               ? krv::FromWindowsPath(g_pGlobalMachineManager->GetDirectoryAuftragsdateien())
               : std::filesystem::path();
}

// The file of that name in the job directory, found without regard to case;
// the name as given when there is none.
std::filesystem::path JobFile(const std::string& name)
{
    const std::filesystem::path dir = JobDirectory();
    if (auto found = krv::FindNoCase(dir, name))
        return *found;
    return dir / name;
}

// JobFile with the type of what it found (file_type::none when not told).
// The exact name is looked up as text, joined to the directory as "dir /
// name" joins them: a path is made only for what is found.
krv::FoundEntry JobEntry(const std::string& name)
{
    if (krv::IsSafeName(name)) {
        std::string exact =
            g_pGlobalMachineManager != nullptr ? g_pGlobalMachineManager->GetDirectoryAuftragsdateien() : std::string();
        std::replace(exact.begin(), exact.end(), '\\', '/');
        if (!exact.empty() && exact.back() != '/')
            exact += '/';
        exact += name;
        if (auto found = krv::FindEntryExactly(std::move(exact)))
            return std::move(*found);
    }
    const std::filesystem::path dir = JobDirectory();
    if (auto found = krv::FindEntryByListing(dir, name))
        return std::move(*found);
    return {dir / name, std::filesystem::file_status(std::filesystem::file_type::none)};
}

// The profile's contour drawing: "<name with its extension replaced by dxf>".
std::string DxfName(const std::string& profil)
{
    const auto punkt = profil.rfind('.');
    return punkt == std::string::npos ? profil + "dxf" : profil.substr(0, punkt + 1) + "dxf";
}

// Whether the drawing is looked for in the profile contour directory; a name
// from data never leaves it. Without a contour folder in the settings the
// outline is drawn: the working directory is no folder of the installation.
bool DxfDateiSuchen(const CGlobalMachineManager* manager, const std::string& name)
{
    return manager != nullptr && krv::IsSafeName(name) && !manager->GetDirectoryProfilDxf().empty();
}

std::string HostText(unsigned id)
{
    return g_pGlobalMachineManager != nullptr ? g_pGlobalMachineManager->LoadText(id) : std::string();
}

}  // namespace

void krv::SetBgCamServices(const BgCamServices& services)
{
    std::lock_guard lock(g_ServicesLock);
    g_Services = services;
}

krv::BgCamServices krv::GetBgCamServices()
{
    std::lock_guard lock(g_ServicesLock);
    return g_Services;
}

void CBgDaten::ProfilDxfLaden(bool zeichnen)
{
    CGlobalMachineManager* manager = g_pGlobalMachineManager;
    CProfilDaten* profil = GetProfilDaten();
    if (profil == nullptr)
        return;
    if (manager != nullptr && manager->GetRealMachineID().IsFJD()) {
        std::string gespiegelt;
        if (GetGespiegelteProfilLage(profil->m_strName, gespiegelt))
            manager->GetProfileDataFromTyp(gespiegelt, m_Profil2, 0, m_nMaschinenTyp, 0);
        profil = GetProfilDaten();
    }
    profil->m_Common.ArticleNr = std::to_string(krv::Atoi(m_Kopfdaten.m_strProfiltyp));
    if (!zeichnen)
        return;

    const std::string name = DxfName(profil->m_strName);
    bool gelesen = false;
    if (DxfDateiSuchen(manager, name)) {
        const std::filesystem::path dir = krv::FromWindowsPath(manager->GetDirectoryProfilDxf());
        std::filesystem::path datei = dir / name;
        if (auto gefunden = krv::FindNoCase(dir, name))
            datei = *gefunden;
        gelesen = m_ProfilDxf.DxfDateiLesen(datei) == 0;
    }
    if (!gelesen) {
        const PROFIL_KENNDATEN_BASIS& k = profil->m_Kenndaten;
        m_ProfilDxf.Loeschen();
        CreateProfileDxfLayer(m_ProfilDxf, k.m_KollisionskurveMax.z - k.m_KollisionskurveMin.z,
                              k.m_KollisionskurveMax.y - k.m_KollisionskurveMin.y);
    }
}

bool CBgDaten::UmrissBehalten(const std::pair<double, double>& umriss)
{
    // The drawing depends on the profile the loading takes it from: on a
    // machine that fetches a mirrored profile first, that one may differ,
    // and the drawing is loaded anew.
    CGlobalMachineManager* manager = g_pGlobalMachineManager;
    if (manager != nullptr && manager->GetRealMachineID().IsFJD())
        return false;
    const CProfilDaten* profil = GetProfilDaten();
    if (profil == nullptr || DxfDateiSuchen(manager, DxfName(profil->m_strName)))
        return false;
    const PROFIL_KENNDATEN_BASIS& k = profil->m_Kenndaten;
    if (umriss != std::pair(k.m_KollisionskurveMax.z - k.m_KollisionskurveMin.z,
                            k.m_KollisionskurveMax.y - k.m_KollisionskurveMin.y))
        return false;
    ProfilDxfLaden(false);
    return true;
}

krv::Outcome CBgDaten::BgDateiSchreiben()
{
    m_Kopfdaten.m_bEmptyBar = GetConvertMacroCount() == 0 ? 1 : 0;
    const krv::BgCamServices services = krv::GetBgCamServices();
    const std::filesystem::path datei = JobFile(GetName() + ".xml");
    const krv::Outcome geschrieben =
        services.writeXml != nullptr ? services.writeXml(*this, datei) : krv::Outcome::Fail(krv::kErrFileAccess, 101);
    if (!geschrieben) {
        const CFehlerDaten& warum = geschrieben.error();
        Fehler(m_FehlerInfo, krv::kErrFileAccess, 101, warum.m_nZeile, {},
               warum.m_strText1.empty() ? HostText(34005) : warum.m_strText1);
        m_FehlerInfo.GetFehlerDaten().m_strMeldung = datei.string();
        return ReadFailure();
    }
    ModifiedFlagsLoeschen();
    return {};
}

int CBgDaten::BgXmlEinlesen(const std::filesystem::path& xml, std::filesystem::file_type found, int leseModus,
                            bool konturLaden, bool profilDatenbank, int camOption, const krv::BgCamServices& services)
{
    int ebene = -1;
    switch (leseModus) {
    case 8: ebene = 0; break;
    case 15: ebene = 1; break;
    case 14: ebene = 2; break;
    case 16: ebene = 3; break;
    default: return 1;
    }
    // A drawing of nothing (as a new BG has it), which a clearing leaves as it is.
    const bool leer = m_ProfilDxf.m_Layers.empty() && m_ProfilDxf.m_Blocks.empty() && m_ProfilDxf.m_nExtentsValid == 0;
    m_GelesenerUmriss.reset();
    const krv::Outcome gelesen = services.readXml != nullptr
                                     ? services.readXml(*this, xml, found, ebene, profilDatenbank, camOption)
                                     : krv::BgAusXmlDateiLesen(*this, xml, ebene, profilDatenbank, camOption, found);
    if (!gelesen) {
        // The BG's record is the file's, whatever the reader named.
        Fehler(m_FehlerInfo, krv::kErrCamXmlNotRead, 115, 0, {}, gelesen.error().m_strText1);
        m_FehlerInfo.GetFehlerDaten().m_strMeldung = xml.string();
        m_nStatus = 3;
        return 1;
    }
    if (leseModus != 14 && leseModus != 16)
        BearbeitbarkeitPruefen();
    // An outline the reading drew into the empty drawing is the drawing the
    // loading gives when it would draw that outline again: it stays.
    const std::optional<std::pair<double, double>> umriss = std::exchange(m_GelesenerUmriss, std::nullopt);
    if (konturLaden && leer && umriss && UmrissBehalten(*umriss))
        return 0;
    m_ProfilDxf.Loeschen();
    if (konturLaden)
        ProfilDxfLaden();
    return 0;
}

bool CBgDaten::ProfilSuchen(const std::string& typ, bool profilFehltFatal, bool profilDatenbank)
{
    bool gefunden = g_pGlobalMachineManager != nullptr &&
                    g_pGlobalMachineManager->GetProfileData(typ, m_Profil, 1000, m_nMaschinenTyp) &&
                    GetProfilDaten() != nullptr;
    if (!gefunden) {
        if (GetProfilDaten() == nullptr)
            m_Profil.Uebernehmen(std::make_unique<CProfilDaten>());
        GetProfilDaten()->m_nStatus = 3;
        m_nStatus = 3;
        if (profilDatenbank && g_pGlobalMachineManager != nullptr &&
            g_pGlobalMachineManager->GetProfileDataFromTyp(typ, m_Profil, 0, m_nMaschinenTyp, 0) &&
            GetProfilDaten() != nullptr) {
            gefunden = true;
        } else {
            if (GetProfilDaten() == nullptr)
                m_Profil.Uebernehmen(std::make_unique<CProfilDaten>());
            GetProfilDaten()->SetLage(&m_FixLageSatz);
            const auto punkt = typ.find('.');
            const std::string kontur = (punkt == std::string::npos ? typ : typ.substr(0, punkt + 1)) + "dxf";
            CDateiProtokoll::AddErrorBasis(
                "PT_WANDLUNG", krv::Format("%s %s %s", HostText(33928).c_str(), typ.c_str(), kontur.c_str()));
            if (profilFehltFatal) {
                const std::string datei = m_FehlerInfo.GetFehlerDaten().m_strMeldung;
                GetProfilDaten()->GetFehlerInfo(m_FehlerInfo);
                // A header without a profile type (a file cut short or not a
                // BG at all) has its own error, not the profile's empty one;
                // so has a type that the machine does not know.
                if (m_FehlerInfo.GetFehlerDaten().m_nFehlerNr == 0) {
                    if (typ.find('.') == std::string::npos)
                        Fehler(m_FehlerInfo, krv::kErrProfileTypeValue, 2, m_nZeilenZaehler, typ);
                    else
                        Fehler(m_FehlerInfo, krv::kErrPartProfileUnknown,
                               krv::FindError(krv::kErrPartProfileUnknown)->kind, 0, typ);
                }
                if (m_FehlerInfo.GetFehlerDaten().m_strMeldung.empty())
                    m_FehlerInfo.GetFehlerDaten().m_strMeldung = datei;
                m_FehlerInfo.GetFehlerDaten().m_strText1 = krv::Format("%s %s", HostText(35186).c_str(), typ.c_str());
                m_nStatus = 3;
                m_Datei.Close();
                return false;
            }
        }
    }

    return true;
}

krv::Outcome CBgDaten::BgDateiEinlesen(const std::string& bgName, int leseModus, int16_t teilabschnittIndex,
                                       bool konturLaden, bool profilFehltFatal, int maschinenTyp, bool profilDatenbank,
                                       int camOption)
{
    m_nMaschinenTyp = CGlobalMachineManager::MapRelativeMachineTyp(maschinenTyp);
    m_Allgemein[18].m_dWert = m_nMaschinenTyp;
    m_Allgemein[18].m_nEinheit = CParameterEintrag::kEinheitZahl;
    m_Allgemein[18].m_nAchse = CParameterEintrag::kKeineAchse;
    m_dBgVersion = 0.0;
    m_nTeilabschnittIndex = teilabschnittIndex;
    m_Kopfdaten.m_nGesperrteMakros = 0;
    m_MakroEintraege.Leeren();
    m_BasisEintraege.DeleteAll();
    m_ConvertMacros.DeleteAll();
    m_ProgrammingPlanes.clear();
    m_nStatus = 0;
    m_nZeilenZaehler = 0;
    m_FehlerInfo.Reset();

    // Names come from job files: only bare BG names are joined.
    if (!krv::bgtext::IstBgName(bgName)) {
        Fehler(m_FehlerInfo, krv::kErrFileAccess, 1, 0, {}, "not a part file name: " + bgName);
        m_FehlerInfo.GetFehlerDaten().m_strMeldung = bgName;
        m_nStatus = 3;
        return ReadFailure();
    }

    const krv::BgCamServices services = krv::GetBgCamServices();
    const krv::FoundEntry xmlEntry = JobEntry(bgName + ".xml");
    const std::filesystem::path& xml = xmlEntry.path;
    std::error_code ec;
    if (krv::IsRegularEntry(xml, xmlEntry.status)) {
        const std::filesystem::file_type found = xmlEntry.status.type();
        if (BgXmlEinlesen(xml, found, leseModus, konturLaden, profilDatenbank, camOption, services) != 0)
            return ReadFailure();
        return {};
    }

    // The job expects the part's CAM XML file, or else its text form. An
    // entry of the XML name that is no file is reported as it is, never
    // passed over for the text form; without either the message names the
    // XML file the job expects.
    const std::filesystem::path text = JobFile(bgName);
    if (krv::PathEntryExists(xml)) {
        krv::FileReadError why;
        if (const int fd = krv::OpenRegularFile(xml, krv::kDataFileLimit, &why); fd >= 0)
            ::close(fd);
        Fehler(m_FehlerInfo, krv::kErrFileAccess, 1, 0, {},
               why.message.empty() ? "the part file " + xml.filename().string() + " is not a file" : why.message);
        m_FehlerInfo.GetFehlerDaten().m_strMeldung = xml.string();
        m_nStatus = 3;
        return ReadFailure();
    }
    if (!krv::PathEntryExists(text)) {
        Fehler(m_FehlerInfo, krv::kErrFileAccess, 1, 0, {},
               "the part file " + xml.filename().string() + " is missing, and so is its text form " + bgName);
        m_FehlerInfo.GetFehlerDaten().m_strMeldung = xml.string();
        m_nStatus = 3;
        return ReadFailure();
    }

    // Text branch.
    int gruppen = 0;
    if (g_pGlobalMachineManager != nullptr)
        if (const CMachineData_Krv* daten =
                g_pGlobalMachineManager->GetMachineData(g_pGlobalMachineManager->GetTypCurrentActivMachine()))
            gruppen = daten->m_nAnzahlBearbeitungsgruppen;
    if (!KopfdatenUebernehmen(text, bgName, gruppen))
        return ReadFailure();

    const std::string& typ = m_Kopfdaten.m_strProfiltyp;
    if (!ProfilSuchen(typ, profilFehltFatal, profilDatenbank))
        return ReadFailure();

    CProfilDaten* profil = GetProfilDaten();
    ProfilLaengeSetzen(krv::Atof(m_Kopfdaten.m_strProfillaenge), true);
    m_ProfilDxf.Loeschen();
    if (konturLaden)
        ProfilDxfLaden();

    const auto punkt = typ.find('.');
    if (punkt == std::string::npos) {
        Fehler(m_FehlerInfo, krv::kErrProfileTypeValue, 2, m_nZeilenZaehler, typ);
        m_nStatus = 3;
        m_Datei.Close();
        return ReadFailure();
    }
    const int fixLage = krv::Atoi(std::string_view(typ).substr(punkt + 1));
    profil->m_Common.FixPos = fixLage;
    m_Allgemein[20].m_dWert = fixLage;
    SetBereicheFromProfile();

    // Header and profile are in place: the macro groups follow. A group
    // that cannot be read leaves its call with state 3 and the BG with the
    // group's error record.
    const bool gruppeFehlt = !MakroGruppenLesen(leseModus);

    if (m_dBgVersion < 7.0) {
        for (int i = 0; i < m_BasisEintraege.GetSize(); ++i)
            if (const CBasisEintrag* e = m_BasisEintraege.GetAt(i))
                m_Kopfdaten.SetSeiteVorhanden(e->GetBearbeitungsseite(), true);
        m_dBgVersion = 11.0;
        m_Kopfdaten.m_dVersion = 11.0;
    }
    if (leseModus != 14 && leseModus != 16)
        BearbeitbarkeitPruefen();

    // Without the CAM conversion the BG stays a text BG and its file is kept;
    // so it does when a group could not be read, since its CAM XML file
    // would hold no call of that group: the part is not machinable until
    // its file is mended.
    if (gruppeFehlt) {
        m_nStatus = 3;
        m_Kopfdaten.m_nNichtBearbeitbar = 1;
        return {};
    }
    if (services.convertMacros == nullptr || services.writeXml == nullptr)
        return {};
    if (const krv::Outcome konvertiert = services.convertMacros(*this); !konvertiert) {
        // A record the reading left stays; else the failure names the file,
        // with the converter's words.
        CFehlerDaten& f = m_FehlerInfo.GetFehlerDaten();
        if (f.m_nFehlerNr == 0) {
            Fehler(m_FehlerInfo, krv::kErrPartDataNotRead, krv::FindError(krv::kErrPartDataNotRead)->kind, 0, {},
                   konvertiert.error().m_strText1);
            f.m_strMeldung = text.string();
        }
        return ReadFailure();
    }
    // A failed write keeps its record in m_FehlerInfo; the BG read is still
    // good, from its text file, which stays.
    if (BgDateiSchreiben().ok()) {
        // The text file goes only once its successor exists.
        const std::filesystem::path geschrieben = JobFile(bgName + ".xml");
        if (std::filesystem::is_regular_file(geschrieben, ec) && std::filesystem::file_size(geschrieben, ec) > 0)
            std::filesystem::remove(text, ec);
    }
    return {};
}

krv::Outcome CBgDaten::ReadFailure() const
{
    return krv::Outcome(m_FehlerInfo.m_FehlerDaten);
}
