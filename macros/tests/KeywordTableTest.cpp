// The keyword tables of the script readers and the line fields they share.

#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "macros/BasisSkriptLeser.h"
#include "macros/MakroEintrag.h"
#include "macros/ScriptKeywords.h"

namespace {

// A reader takes the first row whose keyword starts a line: a keyword that
// starts another one of its table would take that one's lines.
template <class Handler>
void KeinWortBeginntEinAnderes(std::span<const krv::skript::Schluessel<Handler>> tabelle)
{
    for (const auto& a : tabelle) {
        EXPECT_FALSE(a.wort.empty());
        for (const auto& b : tabelle) {
            if (&a == &b || a.handler == b.handler)
                continue;
            EXPECT_FALSE(krv::skript::Beginnt(b.wort, a.wort)) << "\"" << a.wort << "\" starts \"" << b.wort << "\"";
        }
        EXPECT_EQ(krv::skript::Finden(tabelle, std::string(a.wort) + ":1"), &a) << a.wort;
    }
}

TEST(KeywordTableTest, NoKeywordOfATableStartsAnother)
{
    KeinWortBeginntEinAnderes(CMakroEintrag::MacroKeywords());
    KeinWortBeginntEinAnderes(CMakroEintrag::StepKeywords());
    KeinWortBeginntEinAnderes(krv::basis::Leser::HauptSchluessel());
    KeinWortBeginntEinAnderes(krv::basis::Leser::GraphikSchluessel());
}

TEST(KeywordTableTest, EveryNoColonErrorIsNamed)
{
    auto pruefen = [](const auto& tabelle) {
        for (const auto& s : tabelle) {
            if (s.ohneDoppelpunkt != krv::kErrNone) {
                EXPECT_NE(krv::FindError(s.ohneDoppelpunkt), nullptr) << s.wort;
            }
        }
    };
    pruefen(CMakroEintrag::MacroKeywords());
    pruefen(CMakroEintrag::StepKeywords());
    pruefen(krv::basis::Leser::HauptSchluessel());
    pruefen(krv::basis::Leser::GraphikSchluessel());
}

TEST(KeywordTableTest, LineFields)
{
    struct Fall {
        std::string_view line;
        std::string rest, wert, bis;
    };
    const Fall faelle[] = {
        {"", "", "", ""},
        {"Macro-Name", "", "", "Macro-Name"},
        {"Macro-Name:", "", "", "Macro-Name"},
        {"Macro-Name:Bohrbild", "Bohrbild", "Bohrbild", "Macro-Name"},
        {"Macro-Name:Bohrbild:01", "Bohrbild:01", "Bohrbild", "Macro-Name"},
        {"::x", ":x", "", ""},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(std::string(f.line));
        EXPECT_EQ(krv::skript::Rest(f.line), f.rest);
        EXPECT_EQ(krv::skript::Wert(f.line), f.wert);
        EXPECT_EQ(krv::skript::BisDoppelpunkt(f.line), f.bis);
        EXPECT_EQ(krv::skript::HatDoppelpunkt(f.line), f.line.find(':') != std::string_view::npos);
    }
    // The keyword test on lines shorter than the keyword and on the empty keyword.
    EXPECT_FALSE(krv::skript::Beginnt("Sprung", "Sprungziel"));
    EXPECT_FALSE(krv::skript::Beginnt("", "Sprungziel"));
    EXPECT_TRUE(krv::skript::Beginnt("", ""));
    EXPECT_TRUE(krv::skript::Beginnt("Sprungziel:a", "Sprungziel"));
    EXPECT_FALSE(krv::skript::Beginnt("sprungziel:a", "Sprungziel"));
}

TEST(KeywordTableTest, CursorWalksItsSnapshot)
{
    krv::skript::Cursor leer;
    std::string line = "bleibt";
    EXPECT_FALSE(leer.Naechste(line));
    EXPECT_EQ(line, "bleibt");
    EXPECT_TRUE(leer.AmEnde());

    krv::skript::Cursor c(std::make_shared<const std::vector<std::string>>(std::vector<std::string>{"a", "b"}));
    ASSERT_TRUE(c.Naechste(line));
    EXPECT_EQ(line, "a");
    EXPECT_EQ(c.Position(), 1u);
    ASSERT_TRUE(c.Naechste(line));
    EXPECT_EQ(line, "b");
    EXPECT_FALSE(c.Naechste(line));
    EXPECT_EQ(line, "b");
    EXPECT_TRUE(c.AmEnde());
    c.SetPosition(1);
    ASSERT_TRUE(c.Naechste(line));
    EXPECT_EQ(line, "b");
    EXPECT_EQ(c.Form(line), nullptr);  // a plain snapshot keeps no parsed forms
}

}  // namespace
