#pragma once
// CImportKonfiguration: the generic import of an older installation's
// configuration that every machine module offers; CImportKonfiguration_Krv
// is this model's.
//
// The folder to import from is given by the caller or, when it gives none,
// asked of the host: the module sends kImportFolderQuestionMessage to the
// main window with a FolderQuestionPayload, and the host writes the chosen
// folder into the payload's answer (empty: cancelled). The host's folder
// browser takes the place of the Windows shell's.

#include <memory>
#include <string>

#include "platform/HostWindow.h"
#include "platform/Object.h"

// Window message of the folder question: wParam 0, payload a
// krv::FolderQuestionPayload; the host answers 1 when it filled the answer.
inline constexpr unsigned kImportFolderQuestionMessage = 0x0400 + 62;  // 1086

namespace krv {
struct FolderQuestionPayload : MessagePayload {
    std::string title;        // the host's text 34749
    std::string startFolder;  // where the browser starts
    // The host's answer; shared, so that it outlives the message.
    std::shared_ptr<std::string> answer = std::make_shared<std::string>();
};
}  // namespace krv

class CImportKonfiguration : public CObject {
    DECLARE_DYNCREATE(CImportKonfiguration)

public:
    static constexpr unsigned kTextBrowseTitle = 34749;

    CImportKonfiguration() = default;
    CImportKonfiguration(const CImportKonfiguration&) = delete;
    CImportKonfiguration& operator=(const CImportKonfiguration&) = delete;
    ~CImportKonfiguration() override = default;

    virtual void AssertValid() const {}
    virtual void Dump(void* /*dumpContext*/) const {}
    // The default folder to import from; empty here.
    virtual std::string GetImportVerzeichnis();
    // Imports from the folder; false here.
    [[nodiscard]] virtual bool Importieren(const std::string& folder);

    // With an empty folder asks the host for one (BrowseImportDirectory);
    // still empty: false. Otherwise Importieren.
    [[nodiscard]] bool ImportStarten(const std::string& folder);
    // The host's answer to the folder question, starting at
    // GetImportVerzeichnis; empty when cancelled or when no host window answers.
    std::string BrowseImportDirectory();
};
