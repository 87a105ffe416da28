#pragma once
// The host's main window stand-in: a message sink that prints and logs every
// message the module posts or sends. Error records (1060) are shown with the
// texts of the string table, message-box requests (1062) are answered
// automatically with the answer the host was given.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/HostWindow.h"
#include "platform/TextTable.h"

namespace krvhost {

class HostMainWindow : public krv::IHostWindow {
public:
    // Where a line goes: isError for error records and for message boxes
    // with a stop or exclamation icon (errors and warnings).
    using Output = std::function<void(const std::string& line, bool isError)>;

    // The host's text of a number, nothing when it has none.
    using TextLookup = std::function<std::optional<std::string>(unsigned id)>;

    // texts: the host's texts; out: where lines are printed (nullptr: nowhere).
    HostMainWindow(TextLookup texts, Output out);
    // texts: a table of the host's texts (must outlive the window).
    HostMainWindow(const std::map<unsigned, std::string>* texts, Output out);

    bool Post(unsigned msg, uintptr_t wParam, std::unique_ptr<krv::MessagePayload> payload = nullptr) override;
    intptr_t Send(unsigned msg, uintptr_t wParam, std::unique_ptr<krv::MessagePayload> payload = nullptr) override;
    bool IsAlive() const override;

    // Answer to yes/no questions: true = Yes (6), false = No (7). OK boxes get 1.
    void SetAutoAnswerYes(bool yes);
    // A window front end (krvhost gui): ask answers a yes/no question (true
    // for yes) and show shows a message box's or an error record's text
    // (isError for errors and warnings). Each may decline with false, and
    // the command line's way (the automatic answer) holds then. status
    // gets the module's status texts and notifications (UTF-8, any thread).
    struct Dialogs {
        std::function<bool(const std::string& text, bool& yes)> ask;
        std::function<void(const std::string& text, bool isError)> show;
        std::function<void(const std::string& text)> status;
    };
    void SetDialogs(Dialogs dialogs);
    // The answer to the module's question for the folder of an older
    // installation to import (empty: the question is cancelled).
    void SetImportFolder(std::string folder);
    void Close();

    // Everything the window took, one line per message.
    std::vector<std::string> Log() const;
    // Error records and message boxes with an exclamation or stop icon, each
    // distinct one once.
    std::vector<std::string> Errors() const;
    std::size_t ErrorRecordCount() const;
    // Error records of one error number.
    std::size_t ErrorRecordCount(int number) const;
    std::size_t MessageBoxCount() const;
    std::size_t CountOf(unsigned msg) const;
    // Yes/no questions that were answered no.
    std::size_t DeclinedQuestions() const;

private:
    intptr_t Handle(unsigned msg, uintptr_t wParam, const krv::MessagePayload* payload, bool sent);
    std::string Text(unsigned id) const;

    TextLookup texts_;
    Output out_;
    mutable std::mutex mutex_;
    std::vector<std::string> log_;
    std::vector<std::string> errors_;
    std::map<unsigned, std::size_t> counts_;
    std::map<int, std::size_t> recordNumbers_;  // error records by error number
    std::size_t declined_ = 0;
    bool answerYes_ = false;
    std::string importFolder_;
    std::string lastStatus_;        // the status text shown last
    std::string lastNotification_;  // the change notice shown last
    Dialogs dialogs_;
    bool alive_ = true;
};

// Reads a string table file: one "number<TAB>text" per line; "#" lines and
// lines without a number are skipped. "\n" in a text stands for a line break.
bool LoadStringTable(const std::string& path, std::map<unsigned, std::string>& table, std::string* error = nullptr);
// The same file into the compact table the host keeps.
bool LoadStringTable(const std::string& path, krv::TextTable& table, std::string* error = nullptr);

}  // namespace krvhost
