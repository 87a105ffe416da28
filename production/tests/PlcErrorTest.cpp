// PLC error entries: texts and classes from the error help lines, and the
// list of present messages with what came and went.

#include <gtest/gtest.h>

#include "platform/Errors.h"
#include "production/ErrorEntryArray.h"
#include "production/PLC_Daten_Krv.h"
#include "production/tests/PlcTestSupport.h"

using plctest::PlcHostTest;

namespace {

// Turns PLC error numbers into entries whose text and class come from help lines, and compares the
// numbers now present with the list kept from the last update. The entry tests pass the help lines
// directly, while the fixture stores them in the machine access object, because UpdateErrorEntries
// takes none as a parameter. The first line carries no number and supplies the text for numbers
// that have no line of their own.
const std::vector<std::string> kZeilen = {
    "Unbekannte Meldung", "SMA 00100 Not-Aus", "SFVA 12345 Ventil klemmt", "SVA 15000 Druck", "WA  20000 Wartung",
};

class PlcErrorTest : public PlcHostTest {
protected:
    void SetUp() override
    {
        PlcHostTest::SetUp();
        access_->m_Fehlerhilfstexte = kZeilen;
    }

    // Looks for kind, number and state together and ignores position, text and class, so callers
    // check the list's size separately to rule out extra entries.
    static bool Contains(const CErrorEntryArray& list, int art, int nummer, int zustand)
    {
        for (const CErrorEntry& e : list.Eintraege())
            if (e.m_nArt == art && e.m_nNummer == nummer && e.m_nZustand == zustand)
                return true;
        return false;
    }
};

}  // namespace

TEST(ErrorEntryTest, ClassFromTheLinePrefix)
{
    // SFVA needs no blank after it, but WA needs two: with one blank the line falls to class 10,
    // like an empty or unknown one.
    const std::pair<const char*, int> faelle[] = {{"SMA 1", 0}, {"SFVA1", 1}, {"SFA 1", 2}, {"SVA 1", 3},
                                                  {"WA  1", 9}, {"WA 1", 10}, {"", 10},     {"XYZ 1", 10}};
    for (const auto& [zeile, klasse] : faelle)
        EXPECT_EQ(FehlerKlasseAusZeile(zeile), klasse) << zeile;
    const CErrorEntry leer;
    EXPECT_EQ(leer.m_nKlasse, 10);
    EXPECT_EQ(leer.m_nZustand, 0);
}

TEST(ErrorEntryTest, TextAndClassFromTheHelpLines)
{
    const CErrorEntry e = CreateErrorEntry(1, 12345, kZeilen);
    EXPECT_EQ(e.m_nKlasse, 1);
    EXPECT_EQ(e.m_strText, " Ventil klemmt");
    EXPECT_EQ(e.m_nZustand, CErrorEntry::kGekommen);
    EXPECT_GT(e.m_tGekommen, 0);
    EXPECT_EQ(e.m_tGegangen, 0);
    // The kind takes no part; the number's last five digits do.
    EXPECT_EQ(CreateErrorEntry(4, 12345, kZeilen).m_strText, " Ventil klemmt");
    EXPECT_EQ(CreateErrorEntry(1, 112345, kZeilen).m_strText, " Ventil klemmt");
    // The number 100 finds the line holding 00100, so short numbers match with leading zeros up to
    // five digits.
    EXPECT_EQ(CreateErrorEntry(2, 100, kZeilen).m_nKlasse, 0);
    EXPECT_EQ(CreateErrorEntry(2, 20000, kZeilen).m_nKlasse, 9);
    const CErrorEntry missing = CreateErrorEntry(3, 777, kZeilen);
    EXPECT_EQ(missing.m_nKlasse, 10);
    EXPECT_EQ(missing.m_strText, "Unbekannte Meldung");
    // Without any help lines there is no fallback line either, and the text stays empty.
    EXPECT_EQ(CreateErrorEntry(3, 777, {}).m_strText, "");
}

TEST_F(PlcErrorTest, UpdatesReportWhatCameAndWhatWent)
{
    CPLC_Daten_Krv d;
    d.m_nFehlerArt1[0] = 12345;
    d.m_nFehlerArt1[3] = 19700;     // never a message
    d.m_nFehlerArt4568[0] = 12345;  // kind 4: a second entry
    d.m_nFehlerArt2 = 19600;
    d.m_nFehlerArt3 = 20000;

    CErrorEntryArray changes;
    d.UpdateErrorEntries(changes);
    // Five numbers are set but only three become entries: 19700 of kind 1 and 19600 of kind 2
    // yield none.
    ASSERT_EQ(changes.GetSize(), 3);
    EXPECT_TRUE(Contains(changes, 1, 12345, 1));
    EXPECT_TRUE(Contains(changes, 4, 12345, 1));
    EXPECT_TRUE(Contains(changes, 3, 20000, 1));
    EXPECT_EQ(changes[0].m_strText, changes[2].m_strText);  // kinds 1 and 4, one help line
    ASSERT_EQ(d.m_ErrorEntries.GetSize(), 3);
    EXPECT_EQ(d.m_ErrorEntries[0].m_nArt, 1);  // sorted by kind
    EXPECT_EQ(d.m_ErrorEntries[2].m_nArt, 4);

    // The same numbers again are no change: nothing is reported, and the kept entries move on from
    // come to pending.
    CErrorEntryArray second;
    d.UpdateErrorEntries(second);
    EXPECT_TRUE(second.IsEmpty());
    for (const CErrorEntry& e : d.m_ErrorEntries.Eintraege())
        EXPECT_EQ(e.m_nZustand, CErrorEntry::kAnstehend);

    // Zero means no message of this kind. The entry that went is reported once with its time of
    // going and leaves the kept list, which shrinks from 3 to 2.
    d.m_nFehlerArt3 = 0;
    CErrorEntryArray third;
    d.UpdateErrorEntries(third);
    ASSERT_EQ(third.GetSize(), 1);
    EXPECT_TRUE(Contains(third, 3, 20000, CErrorEntry::kGegangen));
    EXPECT_GT(third[0].m_tGegangen, 0);
    EXPECT_EQ(d.m_ErrorEntries.GetSize(), 2);
    EXPECT_EQ(d.m_ErrorEntries.Suchen(3, 20000), -1);
}

TEST(ErrorEntryArrayTest, MergeCountsARepeatedMessageOnce)
{
    CErrorEntryArray list, current, changes;
    current.Add(CErrorEntry(1, 1, 500, "a", 10));
    current.Add(CErrorEntry(1, 1, 500, "a", 10));
    current.Add(CErrorEntry(2, 1, 100, "b", 10));
    list.Merge(changes, current);
    EXPECT_EQ(changes.GetSize(), 2);
    EXPECT_EQ(list.GetSize(), 2);
    // Kind sorts before number: 100 of kind 2 stands at index 1, behind 500 of kind 1.
    EXPECT_EQ(list.Suchen(2, 100), 1);
    EXPECT_THROW(list[2], krv::RangeError);
}
