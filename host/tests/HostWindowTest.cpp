// The host window's lines: what a notification means in words, with its
// numbers beside them; a status text that the module posts at each step once.

#include "host/HostWindow.h"

#include "frame/FehlerDaten.h"

#include <gtest/gtest.h>

namespace {

std::vector<std::string> Lines(const std::vector<std::pair<unsigned, uintptr_t>>& messages,
                               const std::map<unsigned, std::string>& texts = {})
{
    std::vector<std::string> lines;
    krvhost::HostMainWindow window(&texts, [&lines](const std::string& line, bool) { lines.push_back(line); });
    for (const auto& [msg, wParam] : messages)
        window.Post(msg, wParam);
    return lines;
}

TEST(HostWindowTest, NotificationsSayWhatTheyMeanWithTheirNumbers)
{
    const struct {
        unsigned msg;
        uintptr_t wParam;
        const char* line;
    } cases[] = {
        {1079, 30, "produced counts and magazine places changed (message 1079/30)"},
        {1080, 0, "emptied magazine places released or a clamp moved (message 1080/0)"},
        {1055, 15, "a bar's produced count changed (message 1055/15)"},
        {1054, 3, "a part header changed (message 1054/3)"},
        {1099, 4, "a message the host does not know (message 1099/4)"},
    };
    for (const auto& c : cases) {
        const std::vector<std::string> lines = Lines({{c.msg, c.wParam}});
        ASSERT_EQ(lines.size(), 1u) << c.msg;
        EXPECT_EQ(lines[0], c.line);
    }
}

TEST(HostWindowTest, AStatusTextPostedAgainIsShownOnceAndAMissingTextIsSaidSo)
{
    const std::map<unsigned, std::string> texts = {{33245, "Started."}, {33248, "Running."}};
    std::vector<std::string> lines;
    krvhost::HostMainWindow window(&texts, [&lines](const std::string& line, bool) { lines.push_back(line); });
    for (const intptr_t id : {33245, 33245, 33245, 33248, 33245, 7042})
        window.Post(1058, 0, std::make_unique<krv::NumberPayload>(id));
    EXPECT_EQ(lines, (std::vector<std::string>{"status: Started.", "status: Running.", "status: Started.",
                                               "status: (text 7042 is not in the host's string table)"}));
}

TEST(HostWindowTest, AMessageBoxThatRepeatsAnErrorRecordIsShownOnce)
{
    const std::map<unsigned, std::string> texts = {{34752, "The configuration could not be read."}};
    std::vector<std::string> lines;
    krvhost::HostMainWindow window(&texts, [&lines](const std::string& line, bool) { lines.push_back(line); });
    CFehlerDaten record;
    record.m_nFehlerNr = 34752;
    record.m_strText1 = "Konfiguration.txt is missing";
    window.Post(1060, 0, std::make_unique<krv::ErrorRecordPayload>(record));
    window.Post(1062, 0x10, std::make_unique<krv::TextPayload>("The configuration could not be read."));
    // Another text in a message box is shown.
    window.Post(1062, 0x30, std::make_unique<krv::TextPayload>("Konfiguration.txt was not found."));
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "error 34752: The configuration could not be read. (Konfiguration.txt is missing)",
                         "warning: Konfiguration.txt was not found."}));
    EXPECT_EQ(window.Errors().size(), 2u);
}

TEST(HostWindowTest, AWindowFrontEndAnswersQuestionsAndShowsMessages)
{
    const std::map<unsigned, std::string> texts;
    krvhost::HostMainWindow window(&texts, nullptr);
    window.SetAutoAnswerYes(false);
    std::vector<std::string> asked;
    std::vector<std::pair<std::string, bool>> shown;
    krvhost::HostMainWindow::Dialogs dialogs;
    dialogs.ask = [&asked](const std::string& text, bool& yes) {
        asked.push_back(text);
        yes = true;
        return true;
    };
    dialogs.show = [&shown](const std::string& text, bool isError) { shown.emplace_back(text, isError); };
    window.SetDialogs(dialogs);
    // A yes/no question goes to the dialog, whose answer counts, not the automatic one.
    EXPECT_EQ(window.Send(1062, 0x24, std::make_unique<krv::TextPayload>("Shut down?")), 6);
    EXPECT_EQ(asked, std::vector<std::string>{"Shut down?"});
    EXPECT_EQ(window.DeclinedQuestions(), 0u);
    window.Post(1062, 0x30, std::make_unique<krv::TextPayload>("Careful."));
    window.Post(1062, 0x40, std::make_unique<krv::TextPayload>("Imported."));
    // A box shows its own text (its icon says what kind it is), also a plain one.
    window.Post(1062, 0x00, std::make_unique<krv::TextPayload>("Clamp 1: outside 100 .. 700"));
    EXPECT_EQ(shown, (std::vector<std::pair<std::string, bool>>{
                         {"Careful.", true}, {"Imported.", false}, {"Clamp 1: outside 100 .. 700", false}}));
    // A front end that declines leaves the automatic answer.
    dialogs.ask = [](const std::string&, bool&) { return false; };
    window.SetDialogs(dialogs);
    EXPECT_EQ(window.Send(1062, 0x24, std::make_unique<krv::TextPayload>("Shut down?")), 7);
}

// Status texts and notifications reach a window front end's status bar as
// the user reads them; boxes and questions do not (they have their dialogs).
TEST(HostWindowTest, AWindowFrontEndGetsStatusTextsAndNotifications)
{
    const std::map<unsigned, std::string> texts{{35345, "Approach"}};
    krvhost::HostMainWindow window(&texts, nullptr);
    std::vector<std::string> status;
    krvhost::HostMainWindow::Dialogs dialogs;
    dialogs.status = [&status](const std::string& text) { status.push_back(text); };
    window.SetDialogs(dialogs);
    window.Post(1058, 0, std::make_unique<krv::NumberPayload>(35345));
    window.Post(1058, 0, std::make_unique<krv::NumberPayload>(35345));  // the same again: shown once
    window.Post(1085, 0);
    window.Post(1062, 0x40, std::make_unique<krv::TextPayload>("Imported."));
    window.Post(1077, 0);  // the PLC's cycle: not shown
    EXPECT_EQ(status, (std::vector<std::string>{"Approach", "shutdown requested (no PLC)"}));
}

}  // namespace
