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

// The index by first byte finds what the row-by-row search finds, in a
// table whose rows share first bytes, whose keywords start one another (so
// that the table's order decides) or are empty, and in the readers' tables.
TEST(KeywordTableTest, IndexFindsTheRowTheTableSearchFinds)
{
    using Zeile = krv::skript::Schluessel<int>;
    const Zeile geteilt[] = {{"Parameter Zuweisung", 1},
                             {"Parameter", 2},
                             {"Block", 3},
                             {"\xE4nderung", 4},
                             {"Block Parameter mit einem Namen von mehr als zweiunddreissig Bytes", 5}};
    const Zeile mitLeerem[] = {{"Block", 1}, {"", 2}, {"Parameter", 3}};
    const std::string_view zeilen[] = {"Parameter Zuweisung:1", "Parameter Definition:1", "Parameter", "Param",
                                       "Block Parameter:2", "\xE4nderung:3", "", "x", "parameter Zuweisung:1", "BlockX",
                                       "\xE4",
                                       // Eight bytes and more: heads alike, ends apart.
                                       "Parameter Zuweisunx:1", "Parametex Zuweisung:1", "Block Parameter lang",
                                       "Auswertung beendet", "Anzahl Basiselement Parameter:6"};
    auto pruefen = [&](auto tabelle) {
        const krv::skript::SchluesselIndex index(tabelle);
        for (const std::string_view z : zeilen)
            EXPECT_EQ(index.Finden(z), krv::skript::Finden(tabelle, z)) << "\"" << z << "\"";
        for (const auto& s : tabelle) {
            const std::string z = std::string(s.wort) + ":1";
            EXPECT_EQ(index.Finden(z), krv::skript::Finden(tabelle, z)) << s.wort;
            // The keyword alone, one byte short, and with any one byte changed.
            const std::string wort(s.wort);
            const std::string kurz = wort.substr(0, wort.size() - 1);
            EXPECT_EQ(index.Finden(wort), krv::skript::Finden(tabelle, wort)) << wort;
            EXPECT_EQ(index.Finden(kurz), krv::skript::Finden(tabelle, kurz)) << kurz;
            for (std::size_t i = 0; i < z.size(); ++i) {
                std::string anders = z;
                anders[i] = static_cast<char>(anders[i] ^ 0x01);
                EXPECT_EQ(index.Finden(anders), krv::skript::Finden(tabelle, anders)) << anders;
            }
        }
    };
    pruefen(std::span<const Zeile>(geteilt));
    pruefen(std::span<const Zeile>(mitLeerem));
    pruefen(krv::basis::Leser::HauptSchluessel());
    pruefen(krv::basis::Leser::GraphikSchluessel());
    pruefen(CMakroEintrag::MacroKeywords());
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
