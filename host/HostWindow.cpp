/*
 * Turns each message from the machine module into a line of text, decides whether it is worth
 * showing, and works out the reply. Post and Send both end in Handle, which runs at once on the
 * calling thread; there is no queue. Handle copies the settings under the mutex, builds the line,
 * records it under the mutex again, and calls the output and dialog functions with the mutex free.
 * The getters read the same records under that mutex, so other threads may call them. The
 * LoadStringTable functions read numbered texts from a file.
 */
#include "host/HostWindow.h"

#include <algorithm>

#include "frame/FehlerDaten.h"
#include "frame/ImportKonfiguration.h"
#include "platform/Text.h"

namespace krvhost {

namespace {

constexpr unsigned kMsgFehler = krv::WM_USER + 36;         // 1060
constexpr unsigned kMsgMessageBox = krv::WM_USER + 38;     // 1062
constexpr unsigned kMsgFertig = krv::WM_USER + 55;         // 1079
constexpr unsigned kMsgAnzeige = krv::WM_USER + 60;        // 1084
constexpr unsigned kMsgShutdown = krv::WM_USER + 61;       // 1085
constexpr unsigned kMsgStatusText = krv::WM_USER + 34;     // 1058
constexpr unsigned kMsgPlacesChanged = krv::WM_USER + 51;  // 1075
constexpr unsigned kMsgCycle = krv::WM_USER + 53;          // 1077
constexpr unsigned kMsgPart = krv::WM_USER + 30;           // 1054
constexpr unsigned kMsgBar = krv::WM_USER + 31;            // 1055
constexpr unsigned kMsgReleased = krv::WM_USER + 56;       // 1080
// The Win32 values of IDOK, IDYES and IDNO; Send returns them as a real message box would.
constexpr intptr_t kIdOk = 1;
constexpr intptr_t kIdYes = 6;
constexpr intptr_t kIdNo = 7;

bool IsQuestion(uintptr_t flags)
{
    // The low four bits of the flags are the button set, the next four the icon. 0x24 (yes/no,
    // question icon) gives 4 and is a question; 0x31 (OK/cancel, exclamation icon) gives 1 and is
    // not.
    const uintptr_t buttons = flags & 0x0F;
    return buttons == 3 || buttons == 4;  // yes/no/cancel, yes/no
}

// What a notification of the module means, with its numbers beside the
// words for support; empty for one the host does not know.
std::string NotificationText(unsigned msg, uintptr_t wParam)
{
    const auto numbered = [msg, wParam](const char* words) {
        return krv::Format("%s (message %u/%lu)", words, msg, static_cast<unsigned long>(wParam));
    };
    switch (msg) {
    case kMsgFertig:
        if (wParam == 30)
            return numbered("produced counts and magazine places changed");
        if (wParam == 21)
            return numbered("the magazine places are to be shown again");
        return numbered("finished report");
    case kMsgReleased: return numbered("emptied magazine places released or a clamp moved");
    case kMsgPart:
        switch (wParam) {
        case 1: return numbered("a part's tools were taken for its magazine place");
        case 3: return numbered("a part header changed");
        case 20: return numbered("the list reload is finished");
        case 22: return numbered("the part headers are being reloaded");
        default: return numbered("a part changed");
        }
    case kMsgBar:
        switch (wParam) {
        case 6: return numbered("a bar changed");
        case 15: return numbered("a bar's produced count changed");
        case 22: return numbered("the bar list is being reloaded");
        default: return numbered("a bar changed");
        }
    // The empty result sends Handle on to its later branches. A number given words here never
    // reaches a branch that stands below the NotificationText test.
    default: return {};
    }
}

}  // namespace

HostMainWindow::HostMainWindow(TextLookup texts, Output out) : texts_(std::move(texts)), out_(std::move(out)) {}

// The lambda keeps only the pointer, so a text added to the map later is found too. A null table
// is allowed: each number then gets the placeholder of Text.
HostMainWindow::HostMainWindow(const std::map<unsigned, std::string>* texts, Output out)
    : HostMainWindow(
          [texts](unsigned id) -> std::optional<std::string> {
              if (texts != nullptr) {
                  auto it = texts->find(id);
                  if (it != texts->end())
                      return it->second;
              }
              return std::nullopt;
          },
          std::move(out))
{}

std::string HostMainWindow::Text(unsigned id) const
{
    // Calling an empty std::function would throw, so a window without a lookup goes straight to
    // the placeholder. The number stays in it, so the line can still be traced.
    if (texts_) {
        if (std::optional<std::string> text = texts_(id))
            return std::move(*text);
    }
    return krv::Format("(text %u is not in the host's string table)", id);
}

bool HostMainWindow::Post(unsigned msg, uintptr_t wParam, std::unique_ptr<krv::MessagePayload> payload)
{
    if (!IsAlive())
        return false;
    // The payload is freed when Post returns, so Handle must copy what it wants to keep. The
    // answer is dropped: a question that is posted is still asked and logged, but the poster does
    // not learn the reply.
    Handle(msg, wParam, payload.get(), false);
    return true;
}

intptr_t HostMainWindow::Send(unsigned msg, uintptr_t wParam, std::unique_ptr<krv::MessagePayload> payload)
{
    // 0 is none of the button ids and also means "cancelled" for the folder question, so a closed
    // window never seems to have agreed.
    if (!IsAlive())
        return 0;
    return Handle(msg, wParam, payload.get(), true);
}

bool HostMainWindow::IsAlive() const
{
    std::lock_guard lock(mutex_);
    return alive_;
}

void HostMainWindow::SetAutoAnswerYes(bool yes)
{
    std::lock_guard lock(mutex_);
    answerYes_ = yes;
}

void HostMainWindow::SetDialogs(Dialogs dialogs)
{
    std::lock_guard lock(mutex_);
    dialogs_ = std::move(dialogs);
}

void HostMainWindow::SetImportFolder(std::string folder)
{
    std::lock_guard lock(mutex_);
    importFolder_ = std::move(folder);
}

void HostMainWindow::Close()
{
    std::lock_guard lock(mutex_);
    alive_ = false;
}

intptr_t HostMainWindow::Handle(unsigned msg, uintptr_t wParam, const krv::MessagePayload* payload, bool sent)
{
    std::string line;
    bool isError = false;
    bool quiet = false;
    std::string boxText;  // a message box's text
    intptr_t answer = 0;
    bool yes = false;
    Dialogs dialogs;
    {
        // Copies are taken so that the dialog functions run without the mutex. It is not
        // recursive: a dialog that called Log or SetImportFolder while Handle held it would lock
        // up. A change made meanwhile counts from the next message on.
        std::lock_guard lock(mutex_);
        yes = answerYes_;
        dialogs = dialogs_;
    }
    if (msg == kMsgFehler) {
        isError = true;
        // A missing payload or one of another type gives null here. Such a record is still an
        // error and is counted under its message, but under no error number.
        if (const auto* rec = dynamic_cast<const krv::ErrorRecordPayload*>(payload)) {
            const CFehlerDaten& d = rec->record;
            {
                std::lock_guard lock(mutex_);
                // Counted before repeats are sorted out, so this number can be higher than the
                // entries in errors_.
                ++recordNumbers_[d.m_nFehlerNr];
            }
            line = krv::Format("error %d: %s", d.m_nFehlerNr, Text(static_cast<unsigned>(d.m_nFehlerNr)).c_str());
            std::string details;
            for (const std::string* t : {&d.m_strMeldung, &d.m_strText1, &d.m_strText2, &d.m_strText3}) {
                if (!t->empty())
                    details += (details.empty() ? "" : "; ") + *t;
            }
            if (d.m_nZeile != 0)
                details += krv::Format("%sline %d", details.empty() ? "" : ", ", d.m_nZeile);
            if (!details.empty())
                line += " (" + details + ")";
        } else {
            line = "error record without data";
        }
    } else if (msg == kMsgMessageBox) {
        const auto* text = dynamic_cast<const krv::TextPayload*>(payload);
        const std::string body = text ? text->text : std::string();
        boxText = body;
        if (IsQuestion(wParam)) {
            // yes goes in holding the automatic answer and is passed by reference. The return
            // value is not looked at, so an ask that declines must leave yes as it was. The caller
            // waits here until ask returns.
            if (dialogs.ask)
                dialogs.ask(krv::Cp1252ToUtf8(body), yes);  // the automatic answer when it declines
            // A yes/no/cancel box gets no as well; cancel is never returned.
            answer = yes ? kIdYes : kIdNo;
            line = krv::Format("question: %s -> %s", body.c_str(), yes ? "yes" : "no");
            if (!yes) {
                std::lock_guard lock(mutex_);
                ++declined_;
            }
        } else {
            answer = kIdOk;
            const uintptr_t icon = wParam & 0xF0;
            isError = icon == 0x10 || icon == 0x30;  // stop, exclamation
            // An information box (0x40) announces what was done: shown, not
            // counted among the errors and warnings.
            const char* kind = icon == 0x10   ? "error"
                               : icon == 0x30 ? "warning"
                               : icon == 0x40 ? "information"
                                              : "message";
            // A text that opens with its own kind ("Error: ...") keeps that
            // word: the line does not say it twice.
            std::string said = body;
            // "Fehler: Datei fehlt" with the stop icon becomes "error: Datei fehlt". The word
            // replaces only the kind: isError still follows the icon, so "Warning: x" in an
            // information box is not counted as an error. A text that is nothing but the prefix is
            // left whole.
            for (const char* own : {"error: ", "warning: ", "fehler: "}) {
                const std::size_t n = std::char_traits<char>::length(own);
                if (said.size() > n && krv::StartsWithNoCase(said, own)) {
                    kind = own[0] == 'w' ? "warning" : "error";
                    said.erase(0, n);
                    break;
                }
            }
            line = krv::Format("%s: %s", kind, said.c_str());
        }
    } else if (msg == kImportFolderQuestionMessage) {
        std::string folder;
        {
            std::lock_guard lock(mutex_);
            folder = importFolder_;
        }
        const auto* question = dynamic_cast<const krv::FolderQuestionPayload*>(payload);
        // The reply travels in two ways: the folder is written through the payload's pointer, and
        // the result 1 says that it is there. With no folder set nothing is written and the result
        // stays 0.
        if (question != nullptr && question->answer && !folder.empty()) {
            *question->answer = folder;
            answer = 1;
        }
        line = "folder question: " + (question ? question->title : std::string()) + " -> " +
               (folder.empty() ? std::string("cancelled") : folder);
    } else if (const std::string words = NotificationText(msg, wParam); !words.empty()) {
        line = words;
        // One change posts it for each header or place it touched: the same
        // notice straight again is counted, not shown again.
        std::lock_guard lock(mutex_);
        // Only the notice just before counts: 1054/3 three times shows one line, and after a
        // 1054/1 the next 1054/3 is shown again. Messages of other kinds in between do not reset
        // this.
        quiet = line == lastNotification_;
        lastNotification_ = line;
    } else if (msg == kMsgAnzeige) {
        line = "display switch toggled";
    } else if (msg == kMsgShutdown) {
        line = wParam ? "shutdown requested (the PLC took the request)" : "shutdown requested (no PLC)";
    } else if (msg == kMsgStatusText) {
        const auto* number = dynamic_cast<const krv::NumberPayload*>(payload);
        line = "status: " + (number ? Text(static_cast<unsigned>(number->value)) : std::string("(no text)"));
        // A status bar shows a text once: the same text again (each step of
        // the program start posts it) is counted, not shown again.
        std::lock_guard lock(mutex_);
        // The line is built before the lock is taken, because Text calls the host's lookup
        // function. The lock ends with this branch, as it must: the mutex is taken again below.
        quiet = line == lastStatus_;
        lastStatus_ = line;
    } else if (msg == kMsgPlacesChanged) {
        line = "magazine places changed";
    } else if (msg == kMsgCycle) {
        // The line stays empty; without quiet an empty entry would go into the log each time.
        quiet = true;  // every cycle of a connected PLC: counted, not shown
    } else {
        line = krv::Format("a message the host does not know (message %u/%lu%s)", msg,
                           static_cast<unsigned long>(wParam), sent ? ", sent" : "");
        if (const auto* text = dynamic_cast<const krv::TextPayload*>(payload))
            line += ": " + text->text;
    }
    bool repeated = false;
    {
        std::lock_guard lock(mutex_);
        // A repeated error still goes into the log; only errors_ and the display leave it out.
        if (!quiet)
            log_.push_back(line);
        // The same fault reported again (a file read by the host for its
        // summary and again by the machine set-up) is shown and counted once.
        repeated = isError && std::find(errors_.begin(), errors_.end(), line) != errors_.end();
        // A message box that says again what an error record just said (the
        // import's failure) adds nothing.
        if (isError && msg == kMsgMessageBox && !boxText.empty())
            repeated = repeated || std::any_of(errors_.begin(), errors_.end(), [&boxText](const std::string& earlier) {
                           // Lines of error records start with "error " and those of boxes with
                           // "error: ", so a box is compared with records only. After "error 12: X
                           // (cannot read a.xml)" a box saying "cannot read a.xml" is a repeat.
                           return earlier.rfind("error ", 0) == 0 && earlier.find(boxText) != std::string::npos;
                       });
        if (isError && !repeated)
            errors_.push_back(line);
        // Counts every message handled, also the quiet and repeated ones, so CountOf can exceed
        // the lines in the log.
        ++counts_[msg];
    }
    // Converted only on the way out: log_ and errors_ keep the unconverted line.
    if (out_ && !repeated && !quiet)
        out_(krv::Cp1252ToUtf8(line), isError);
    // Message boxes and error records reach the window front end as well.
    const bool question = msg == kMsgMessageBox && IsQuestion(wParam);
    // Questions are left out because ask has already had them. A box is shown with its full
    // original text, a record with its built line.
    if (dialogs.show && !repeated && !quiet && !question && (msg == kMsgMessageBox || msg == kMsgFehler))
        dialogs.show(krv::Cp1252ToUtf8(boxText.empty() ? line : boxText), isError);
    // Status texts and the notifications a user follows reach its status bar.
    if (dialogs.status && !quiet && !line.empty() && msg != kMsgMessageBox && msg != kMsgFehler &&
        msg != kImportFolderQuestionMessage) {
        // "status: Ready" reaches the status bar as "Ready"; the log keeps the prefix.
        const std::string shown = msg == kMsgStatusText ? line.substr(std::string("status: ").size()) : line;
        dialogs.status(krv::Cp1252ToUtf8(shown));
    }
    return answer;
}

std::vector<std::string> HostMainWindow::Log() const
{
    // The copy is made under the lock, so the caller can go through it while other threads add
    // lines.
    std::lock_guard lock(mutex_);
    return log_;
}

std::vector<std::string> HostMainWindow::Errors() const
{
    std::lock_guard lock(mutex_);
    return errors_;
}

std::size_t HostMainWindow::ErrorRecordCount() const
{
    // Takes no lock itself, since CountOf does and the mutex must not be locked twice by one
    // thread.
    return CountOf(kMsgFehler);
}

std::size_t HostMainWindow::ErrorRecordCount(int number) const
{
    std::lock_guard lock(mutex_);
    auto it = recordNumbers_.find(number);
    return it == recordNumbers_.end() ? 0 : it->second;
}
std::size_t HostMainWindow::MessageBoxCount() const
{
    return CountOf(kMsgMessageBox);
}

std::size_t HostMainWindow::DeclinedQuestions() const
{
    std::lock_guard lock(mutex_);
    // Includes a no chosen in a dialog as well as the automatic one.
    return declined_;
}

std::size_t HostMainWindow::CountOf(unsigned msg) const
{
    std::lock_guard lock(mutex_);
    auto it = counts_.find(msg);
    return it == counts_.end() ? 0 : it->second;
}

bool LoadStringTable(const std::string& path, krv::TextTable& table, std::string* error)
{
    // The table is UTF-8 like every text file a person edits on Linux; the
    // module works in Windows-1252: its texts are converted as they are looked up.
    if (!table.Load(path)) {
        // error may be null; it is written only on failure.
        if (error)
            *error = "cannot read " + path;
        return false;
    }
    return true;
}

bool LoadStringTable(const std::string& path, std::map<unsigned, std::string>& table, std::string* error)
{
    krv::TextTable texts;
    // Reads into a table of its own first, so a failed read leaves the caller's map untouched.
    if (!LoadStringTable(path, texts, error))
        return false;
    for (unsigned id : texts.Numbers())
        table.insert_or_assign(id, *texts.Find(id));
    return true;
}

}  // namespace krvhost
