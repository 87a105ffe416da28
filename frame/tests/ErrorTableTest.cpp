/*
 * Checks the error table against the string table shipped with the example host, then follows a
 * failure from Outcome through its wording to the message the host receives. The same rule holds
 * at each stage: a failure without a number is shown as kErrUnnamed, 20090, and not as 0. The
 * wording tests fill the manager's string table themselves, while the table test reads the shipped
 * file.
 */
#include <fstream>
#include <map>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "foundation/ErrorTable.h"
#include "frame/ErrorResult.h"
#include "frame/tests/FrameTestFixture.h"

namespace {

// Reads lines of the form number, tab, text into a map; if a number occurs twice, the later line
// wins. A file that cannot be opened gives an empty map, so the lookup of the first table entry
// then fails.
std::map<unsigned, std::string> ShippedTexts()
{
    std::map<unsigned, std::string> texts;
    std::ifstream in(std::string(KRV_SOURCE_DIR) + "/examples/host/strings.txt");
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        const auto tab = line.find('\t');
        if (tab == std::string::npos)
            continue;
        // std::stoul throws if the part before the tab does not start with a number, which fails
        // the calling test.
        texts[static_cast<unsigned>(std::stoul(line.substr(0, tab)))] = line.substr(tab + 1);
    }
    return texts;
}

TEST(ErrorTableTest, EveryNumberIsNamedOnceAndHasWordsInTheShippedStringTable)
{
    const auto texts = ShippedTexts();
    std::set<int> numbers;
    std::set<std::string> names;
    for (const krv::ErrorEntry& entry : krv::ErrorTable()) {
        SCOPED_TRACE(entry.name);
        EXPECT_NE(entry.number, 0);
        // insert answers false in second when the value was already in the set, so the second use
        // of a number is what gets reported.
        EXPECT_TRUE(numbers.insert(entry.number).second) << "number " << entry.number << " named twice";
        EXPECT_TRUE(names.insert(entry.name).second) << "name used twice";
        const auto text = texts.find(entry.text);
        // This must stop the test, because the next check dereferences the iterator.
        ASSERT_NE(text, texts.end()) << "text " << entry.text << " is not in the string table";
        // One lower-case letter is enough to count as words; a text of digits, signs or capitals
        // alone fails.
        EXPECT_NE(text->second.find_first_of("abcdefghijklmnopqrstuvwxyz"), std::string::npos)
            << "text " << entry.text << " has no words";
    }
}

TEST(ErrorTableTest, AFailureAlwaysCarriesANumber)
{
    EXPECT_TRUE(krv::Outcome().ok());
    // A record left at its defaults still makes a failure, not a success, and takes the unnamed
    // number.
    const krv::Outcome unnamed{CFehlerDaten()};
    ASSERT_FALSE(unnamed.ok());
    EXPECT_EQ(unnamed.number(), krv::kErrUnnamed);
    const krv::Outcome named = krv::Outcome::Fail(krv::kErrUnnamed, "detail");
    ASSERT_FALSE(named);
    EXPECT_EQ(named.error().m_strText1, "detail");
    EXPECT_EQ(krv::FindError(krv::kErrUnnamed)->number, 20090);
    EXPECT_EQ(krv::FindError(1), nullptr);
}

// How a report names a record: its number's text (UTF-8) first, the
// numbers after; a record without a number reads as unnamed and names the
// operation.
class ErrorWordsTest : public FrameHostTest {};

TEST_F(ErrorWordsTest, ARecordReadsWithItsNumbersTextAndNeverAsNumberZero)
{
    manager_->m_StringTable[33520] = "The box file could not be read.";
    manager_->m_StringTable[20090] = "No reason given.";
    manager_->m_StringTable[33501] = "Zeile nicht lesbar: Gr\xF6\xDF"
                                     "e";
    struct Case {
        int number;
        int kind;
        const char* operation;
        const char* numbers;
        const char* words;
    };
    // The operation is worded only where the record has no number: "reading" is left out beside
    // 33520, but "generating the main program" follows kind 0. An empty operation drops the "in"
    // part as well. The kind is printed as it stands, even when it is 0.
    const Case cases[] = {
        {33520, 2, "reading", "(error 33520, kind 2)", "The box file could not be read. (error 33520, kind 2)"},
        {0, 0, "generating the main program", "(error 20090, kind 0, in generating the main program)",
         "No reason given. (error 20090, kind 0, in generating the main program)"},
        {0, 5, "", "(error 20090, kind 5)", "No reason given. (error 20090, kind 5)"},
        // A number the host has no text for keeps its numbers alone.
        {7, 1, "reading", "(error 7, kind 1)", "(error 7, kind 1)"},
        {33501, 2, "", "(error 33501, kind 2)", "Zeile nicht lesbar: Gr\u00f6\u00dfe (error 33501, kind 2)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        CFehlerDaten record;
        record.m_nFehlerNr = c.number;
        record.m_nGruppe = c.kind;
        EXPECT_EQ(krv::ErrorNumbers(record, c.operation), c.numbers);
        EXPECT_EQ(krv::ErrorWords(record, c.operation), c.words);
    }
}

TEST_F(ErrorWordsTest, ARecordPostedWithoutANumberReachesTheHostAsUnnamed)
{
    for (int number : {0, 33520}) {
        SCOPED_TRACE(number);
        // The window keeps its messages from the pass before, and the count below expects exactly
        // one.
        window_.Clear();
        CHWQFehlerInfo info;
        info.m_FehlerDaten.m_nFehlerNr = number;
        info.m_FehlerDaten.m_strText1 = "detail";
        ASSERT_TRUE(info.FehlerMelden());
        const auto messages = window_.Messages();
        ASSERT_EQ(messages.size(), 1u);
        const auto* payload = messages[0].PayloadAs<krv::ErrorRecordPayload>();
        ASSERT_NE(payload, nullptr);
        // The number is replaced in the posted record alone: 0 arrives as 20090, and 33520 arrives
        // unchanged.
        EXPECT_EQ(payload->record.m_nFehlerNr, number != 0 ? number : krv::kErrUnnamed);
        EXPECT_EQ(payload->record.m_strText1, "detail");
        // The holder keeps its record as it was.
        EXPECT_EQ(info.m_FehlerDaten.m_nFehlerNr, number);
    }
}

}  // namespace
