// Rebuilding the job's header list from the BG files of the job directory.

#include <map>
#include <string_view>
#include <unordered_set>

#include "frame/GlobalMachineManager.h"
#include "frame/ProgressDialog.h"
#include "jobs/BgCamServices.h"
#include "jobs/BgDaten.h"
#include "jobs/BgKopfdatenPtrArray.h"
#include "platform/Files.h"
#include "platform/Text.h"

int CBgKopfdatenPtrArray::ReloadAllFiles(krv::ProgressDialog* progress)
{
    if (g_pGlobalMachineManager == nullptr)
        return 0;
    // Paths are taken absolute: the process's working directory is shared by
    // every thread and is not changed here.
    const std::filesystem::path dir = krv::FromWindowsPath(g_pGlobalMachineManager->GetDirectoryAuftragsdateien());
    // The text files and the CAM XML files from one reading of the folder.
    const std::string_view muster[] = {"BG??????.??", "BG??????.??.xml"};
    // The types the folder gives let a regular CAM XML file be opened without
    // asking its type first.
    std::vector<std::vector<std::filesystem::file_type>> arten;
    const auto listen = krv::ListFolderEach(dir, muster, krv::ListKind::Files, &arten);
    const auto& texte = listen[0];
    const auto& xmls = listen[1];

    const bool balken = progress != nullptr && progress->HasProgressBar();
    const int anzahl = static_cast<int>(texte.size() + xmls.size());
    const int schritt = anzahl / 20;
    if (balken) {
        progress->SetPos(0);
        progress->SetRange(0, anzahl);
        progress->SetStep(schritt);
    }
    auto weiter = [&](int laufendeNummer) {
        if (balken && schritt != 0 && laufendeNummer % schritt == 0)
            progress->StepIt();
    };

    int fehler = 0;
    std::vector<std::unique_ptr<CBgDaten>> gelesen;
    m_LeseFehler.clear();
    // The file each name of this reload came from: a second file with the
    // same name is not taken, and the fault names both files. A BG text file
    // and its CAM XML form ("<name>" and "<name>.xml") are one part.
    std::map<std::string, std::string> herkunft;
    auto vergeben = [&](const std::string& bgName, const std::string& datei) {
        const auto [it, neu] = herkunft.emplace(bgName, datei);
        if (neu || NameOhneXml(DateiNameAusPfad(it->second)) == NameOhneXml(DateiNameAusPfad(datei)))
            return false;
        ++fehler;
        m_LeseFehler.push_back({datei, "its part name " + bgName + " is the name of " + it->second +
                                           " already; the part file is not taken"});
        return true;
    };
    // The names the list holds, kept as headers are added: a lookup by name
    // instead of a scan of the (not yet sorted) list for each file.
    std::unordered_set<std::string> gelistet;
    for (const auto& kopf : *this)
        if (kopf)
            gelistet.insert(kopf->m_strBgName);
    auto aufnehmen = [&](std::unique_ptr<CBgKopfdaten> kopf) {
        if (!gelistet.insert(kopf->m_strBgName).second)
            return;
        Add(std::move(kopf));
    };
    int nummer = 0;
    for (const auto& pfad : texte) {
        ++nummer;
        const std::string name = pfad.filename().string();
        auto bg = std::make_unique<CBgDaten>(-1);
        const krv::Outcome read =
            bg->BgDateiEinlesen(name, 8, -1, true, true, -1, CGlobalMachineManager::UseAllProfileRoations());
        krv::Report(bg->m_Hinweise);
        if (!read) {
            ++fehler;
            const CFehlerDaten& d = read.error();
            m_LeseFehler.push_back(
                {pfad.string(), krv::Format("it cannot be read (error %d%s%s)", d.m_nFehlerNr,
                                            d.m_strText1.empty() ? "" : ": ", d.m_strText1.c_str())});
        } else if (!vergeben(bg->GetName(), pfad.string())) {
            if (!gelistet.count(bg->GetName()))
                aufnehmen(std::make_unique<CBgKopfdaten>(bg->m_Kopfdaten));
            gelesen.push_back(std::move(bg));
        }
        weiter(nummer);
    }
    const krv::BgCamServices services = krv::GetBgCamServices();
    nummer = 0;
    for (std::size_t i = 0; i < xmls.size(); ++i) {
        const auto& pfad = xmls[i];
        ++nummer;
        auto kopf = std::make_unique<CBgKopfdaten>();
        const krv::Outcome read = services.readXmlHeader != nullptr ? services.readXmlHeader(pfad, arten[1][i], *kopf)
                                                                    : krv::Outcome::Fail(krv::kErrCamXmlNotRead);
        if (read) {
            if (kopf->m_strBgName.empty())
                kopf->m_strBgName = NameOhneXml(pfad.filename().string());
            if (!vergeben(kopf->m_strBgName, pfad.string()))
                aufnehmen(std::move(kopf));
        } else {
            ++fehler;
            const std::string& meldung = read.error().m_strText1;
            m_LeseFehler.push_back(
                {pfad.string(), "it cannot be read" + (meldung.empty() ? std::string() : ": " + meldung)});
        }
        weiter(nummer);
    }
    NachNameSortieren();
    for (auto& bg : gelesen) {
        bool geaendert = false;
        AusBgDatenAktualisieren(*bg, geaendert);
    }
    return fehler;
}
