/*
 * Loads help texts from small files written into a temporary folder and checks which lines are
 * kept, in what order and in which encoding. ErrorHelpNumber supplies the number by which
 * LoadErrorHelpTexts sorts. When no file can be loaded, the list holds the host's text 35179
 * instead, and the recording window shows whether the user was told.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "frame/ErrorHelpTexts.h"
#include "frame/tests/FrameBTestHost.h"

using framebtest::HostFixture;

namespace {
class ErrorHelpTextsTest : public HostFixture {};
}  // namespace

TEST_F(ErrorHelpTextsTest, ErrorHelpTextsSortByNumber)
{
    // The number is the first run of digits, wherever it stands in the line, and ends at the first
    // other character: "1234x" gives 1234.
    EXPECT_EQ(krv::ErrorHelpNumber("Fehler 1234x bedeutet"), 1234);
    EXPECT_EQ(krv::ErrorHelpNumber("ohne Nummer"), 0);
    EXPECT_EQ(krv::ErrorHelpNumber("33520 Quaderdatei"), 33520);
    const auto pfad = Write("Fehlerhilfstexte.txt", "/* Hilfe zu den Fehlern\n"
                                                    "33520 Quaderdatei fehlerhaft /* Hinweis\n"
                                                    "Fehler 1234x bedeutet etwas\n"
                                                    "Ohne Nummer\n"
                                                    "03001 Skript fehlt\n");
    // The old entry shows that loading replaces the list and does not append to it.
    std::vector<std::string> lines = {"alt"};
    krv::LoadErrorHelpTexts(pfad, lines);
    // The sort keys are 0, 1234, 3001 and 33520. The leading zero of "03001" does not affect its
    // place and stays in the text.
    EXPECT_EQ(lines, (std::vector<std::string>{"Ohne Nummer", "Fehler 1234x bedeutet etwas", "03001 Skript fehlt",
                                               "33520 Quaderdatei fehlerhaft /* Hinweis"}));

    host.texts[35179] = "Keine Fehlerhilfe vorhanden";
    krv::LoadErrorHelpTexts(dir / "fehlt.txt", lines);
    EXPECT_EQ(lines, std::vector<std::string>{"Keine Fehlerhilfe vorhanden"});
}

// A help file that is there but cannot be read is said, naming it; a missing
// one only gives the "no help" line.
TEST_F(ErrorHelpTextsTest, UnreadableHelpFileIsNamed)
{
    host.texts[35179] = "Keine Fehlerhilfe vorhanden";
    // A folder under the file's name exists but cannot be read as a text file, which makes the
    // failure without touching permissions.
    std::filesystem::create_directory(dir / "Ordner.txt");
    std::vector<std::string> lines;
    host.window.Clear();
    krv::LoadErrorHelpTexts(dir / "fehlt.txt", lines);
    EXPECT_TRUE(host.window.Messages().empty());
    krv::LoadErrorHelpTexts(dir / "Ordner.txt", lines);
    EXPECT_EQ(lines, std::vector<std::string>{"Keine Fehlerhilfe vorhanden"});
    const auto messages = host.window.Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].Text().find((dir / "Ordner.txt").string()), std::string::npos) << messages[0].Text();
    // UTF-8 help texts read as the Windows-1252 the module shows.
    krv::LoadErrorHelpTexts(Write("Hilfe.txt", "33520 Quaderdatei pr\xC3\xBC"
                                               "fen\n"),
                            lines);
    // The two bytes C3 BC become the single byte FC. The literals are split because the "f" that
    // follows would otherwise be read as another hex digit.
    EXPECT_EQ(lines, std::vector<std::string>{"33520 Quaderdatei pr\xFC"
                                              "fen"});
}
