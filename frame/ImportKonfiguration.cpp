/*
 * Settles which folder to import from and hands it to the virtual Importieren. The base versions
 * name no start folder and import nothing, so a derived class has to override Importieren before
 * ImportStarten can return true.
 */
#include "frame/ImportKonfiguration.h"

#include "frame/GlobalMachineManager.h"

IMPLEMENT_DYNCREATE(CImportKonfiguration, CObject)

std::string CImportKonfiguration::GetImportVerzeichnis()
{
    return {};
}

bool CImportKonfiguration::Importieren(const std::string& /*folder*/)
{
    return false;
}

bool CImportKonfiguration::ImportStarten(const std::string& folder)
{
    std::string chosen = folder;
    if (chosen.empty())
        chosen = BrowseImportDirectory();
    if (chosen.empty())
        return false;
    return Importieren(chosen);
}

std::string CImportKonfiguration::BrowseImportDirectory()
{
    CGlobalMachineManager* manager = g_pGlobalMachineManager;
    krv::IHostWindow* window = manager ? manager->MainWindow() : nullptr;
    if (window == nullptr || !window->IsAlive())
        return {};
    auto question = std::make_unique<krv::FolderQuestionPayload>();
    question->title = LoadHostText(kTextBrowseTitle);
    question->startFolder = GetImportVerzeichnis();
    // Keeps a share of the answer before question is moved into Send, since question is null
    // afterwards.
    const std::shared_ptr<std::string> answer = question->answer;
    if (window->Send(kImportFolderQuestionMessage, 0, std::move(question)) == 0)
        return {};
    return *answer;
}
