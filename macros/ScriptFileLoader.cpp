#include "macros/ScriptFileLoader.h"

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "frame/FehlerDaten.h"
#include "frame/ProgressDialog.h"
#include "macros/BasisFile.h"
#include "macros/MakroListenElement.h"
#include "platform/Files.h"
#include "platform/RegularFile.h"
#include "platform/Text.h"
#include "platform/TextFile.h"

namespace krv {

namespace {

// The progress of one loading phase of n files.
class Phase {
public:
    Phase(ProgressDialog* dialog, unsigned textNr) : dialog_(dialog)
    {
        if (dialog_ != nullptr && dialog_->HasProgressBar()) {
            dialog_->SetPos(0);
            dialog_->RedrawNow();
        }
        SetStatusText(dialog_, textNr, std::string());
    }

    void Start(int n)
    {
        step_ = n / 20;
        if (dialog_ != nullptr && dialog_->HasProgressBar()) {
            dialog_->SetRange(0, n);
            dialog_->SetStep(step_);
        }
    }

    // After the file with the running number (from 1).
    void Advance(int number)
    {
        if (step_ != 0 && number % step_ == 0 && dialog_ != nullptr && dialog_->HasProgressBar())
            dialog_->StepIt();
    }

private:
    ProgressDialog* dialog_;
    int step_ = 0;
};

// Every entry of the name, not only regular files: one that cannot be read
// (a folder, a FIFO, a link that leads nowhere) is reported by its CBasisFile
// with the reason, instead of silently missing from the set.
void LoadScripts(const std::vector<std::filesystem::path>& found, unsigned textNr,
                 std::vector<std::unique_ptr<CBasisFile>>& files, ProgressDialog* dialog)
{
    Phase phase(dialog, textNr);
    phase.Start(static_cast<int>(found.size()));
    int number = 0;
    for (const std::filesystem::path& path : found) {
        auto file = std::make_unique<CBasisFile>(path);
        file->SetName(path.filename().string());
        files.push_back(std::move(file));
        phase.Advance(++number);
    }
}

// The record of a script file that cannot be taken: its path and why.
CFehlerDaten FileNotice(const std::filesystem::path& path, std::string why)
{
    CFehlerDaten d;
    d.m_nFehlerNr = krv::kErrFileAccess;
    d.m_nGruppe = 1;
    d.m_strMeldung = path.string();
    d.m_strText1 = std::move(why);
    return d;
}

// A listable macro file read once: its path and its bytes, in Windows-1252
// also when the file was saved in UTF-8 (read as the keyed text files are).
struct MacroText {
    std::filesystem::path path;
    std::string bytes;
};

// A base-element file that a macro calls and that is not there would only
// show when a part uses the macro: each is named at start, with the macro
// that calls it.
void NoteMissingBaseElements(const std::filesystem::path& systemDir,
                             const std::vector<std::unique_ptr<CBasisFile>>& files,
                             const std::vector<MacroText>& macroFiles, std::vector<CFehlerDaten>& notices)
{
    constexpr std::string_view kAufruf = "Basiselementaufruf";
    std::set<std::string> loaded;
    for (const auto& file : files)
        loaded.insert(MakeUpper(file->GetName()));
    std::set<std::string> reported;
    for (const MacroText& macro : macroFiles) {
        for (const std::string_view line : SplitTextLineViews(macro.bytes)) {
            if (line.substr(0, kAufruf.size()) != kAufruf)
                continue;
            // "Basiselementaufruf:<description>:<file name>"
            const std::vector<std::string> fields = Split(line, ':');
            if (fields.size() < 3)
                continue;
            const std::string name = Trim(fields[2]);
            if (name.empty() || loaded.count(MakeUpper(name)) != 0 || !reported.insert(MakeUpper(name)).second)
                continue;
            notices.push_back(FileNotice(systemDir / name, "no such base-element file; the macro " +
                                                               macro.path.filename().string() + " calls it"));
        }
    }
}

}  // namespace

bool LoadScriptFiles(const std::filesystem::path& systemDir, std::vector<std::unique_ptr<CBasisFile>>& files,
                     std::vector<CMakroListenElement>& macros, ProgressDialog* dialog,
                     std::vector<CFehlerDaten>& notices)
{
    files.clear();
    notices.clear();
    std::error_code ec;
    const bool readable = std::filesystem::is_directory(systemDir, ec);

    // The folder is read once for the three kinds of script file: the graphic
    // elements, the base elements and the macros.
    constexpr std::string_view kPatterns[] = {"G000???", "B000???", "M??????"};
    const std::vector<std::vector<std::filesystem::path>> found = ListFolderEach(systemDir, kPatterns, ListKind::All);

    LoadScripts(found[0], kTextLadeGrafikelemente, files, dialog);
    LoadScripts(found[1], kTextLadeBasiselemente, files, dialog);

    Phase phase(dialog, kTextLadeMakros);
    // Each listable macro file is read once; its head and its base-element
    // calls are taken from those bytes.
    std::vector<MacroText> listable;
    for (const std::filesystem::path& path : found[2]) {
        if (!IstMakroListenfaehig(path.filename().string()))
            continue;
        // A macro file that cannot be read (a folder, a FIFO, a link that
        // leads nowhere) is named, not silently one macro fewer.
        FileReadError why;
        std::optional<std::string> bytes = ReadRegularFile(path, kKeyedTextLimit, &why);
        if (!bytes) {
            notices.push_back(FileNotice(path, why.message));
            continue;
        }
        listable.push_back(MacroText{path, KeyedTextAsCp1252(std::move(*bytes))});
    }
    phase.Start(static_cast<int>(listable.size()));
    macros.assign(listable.size(), CMakroListenElement());
    int number = 0;
    for (const MacroText& macro : listable) {
        // The header reader's answer is not used: an element whose head could
        // not be read keeps what was found (at least its file name).
        CMakroListenElement& element = macros[static_cast<size_t>(number)];
        element.m_strDateiName = macro.path.filename().string();
        static_cast<void>(element.KopfAusZeilen(SplitTextLines(macro.bytes)));
        phase.Advance(++number);
    }
    NoteMissingBaseElements(systemDir, files, listable, notices);
    return readable;
}

}  // namespace krv
