#include <gtest/gtest.h>

#include "frame/ErrorHelpTexts.h"
#include "frame/tests/FrameBTestHost.h"

using framebtest::HostFixture;

namespace {
class ErrorHelpTextsTest : public HostFixture {};
}  // namespace

TEST_F(ErrorHelpTextsTest, ErrorHelpTextsSortByNumber)
{
    EXPECT_EQ(krv::ErrorHelpNumber("Fehler 1234x bedeutet"), 1234);
    EXPECT_EQ(krv::ErrorHelpNumber("ohne Nummer"), 0);
    EXPECT_EQ(krv::ErrorHelpNumber("33520 Quaderdatei"), 33520);
    const auto pfad = Write("Fehlerhilfstexte.txt", "/* Hilfe zu den Fehlern\n"
                                                    "33520 Quaderdatei fehlerhaft /* Hinweis\n"
                                                    "Fehler 1234x bedeutet etwas\n"
                                                    "Ohne Nummer\n"
                                                    "03001 Skript fehlt\n");
    std::vector<std::string> lines = {"alt"};
    krv::LoadErrorHelpTexts(pfad, lines);
    EXPECT_EQ(lines, (std::vector<std::string>{"Ohne Nummer", "Fehler 1234x bedeutet etwas", "03001 Skript fehlt",
                                               "33520 Quaderdatei fehlerhaft /* Hinweis"}));

    host.texts[35179] = "Keine Fehlerhilfe vorhanden";
    krv::LoadErrorHelpTexts(dir / "fehlt.txt", lines);
    EXPECT_EQ(lines, std::vector<std::string>{"Keine Fehlerhilfe vorhanden"});
}
