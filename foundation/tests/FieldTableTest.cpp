/*
 * Exercises tables that tie a text key to a member of a record, so that walking, copying,
 * defaulting and range checks run from one list of rows. The tests share one four-row table over a
 * small record. Plain lookup searches such a table directly, while the index is built from a list
 * of rows and keeps them in key order. Both return a pointer to the row, or null when no key
 * matches exactly.
 */
#include "foundation/FieldTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

// The initial values differ from the missing values in the table (7 against 3.9, 1.5 against -2.5,
// false against 1.0), so a test can tell whether one was applied.
struct Record {
    std::string name = "start";
    int count = 7;
    double width = 1.5;
    bool flag = false;
};

enum class Kind { Text, Whole, Real, Switch };

using RecordField = krv::Field<Record, Kind, std::string, int, double, bool>;

// A row gives key, kind and member, then optionally the missing value, the allowed range and the
// first version. Missing values are written as double whatever the member's type. Being constexpr,
// the table can also be used in the static_asserts below.
constexpr std::array<RecordField, 4> kRecordFields = {{
    {"Name", Kind::Text, &Record::name},
    {"Count", Kind::Whole, &Record::count, 3.9, krv::ValueRange{0.0, 10.0}},
    {"Width", Kind::Real, &Record::width, -2.5, krv::ValueRange{-5.0, 5.0}, 2.0},
    {"Flag", Kind::Switch, &Record::flag, 1.0},
}};

TEST(FieldTableTest, WalksTheFieldsInTableOrderAndTouchesEachMemberOnce)
{
    Record r;
    std::vector<std::string> keys;
    krv::ForEachField(kRecordFields, r, [&](const RecordField& f, auto& value) {
        keys.push_back(f.key);
        using T = std::decay_t<decltype(value)>;
        // The callback is compiled once for each member type. The branch must be chosen at compile
        // time, because a string plus 1 does not compile. For the bool, false + 1 converts to
        // true.
        if constexpr (std::is_same_v<T, std::string>)
            value += "+";
        else
            value = static_cast<T>(value + 1);
    });
    EXPECT_EQ(keys, (std::vector<std::string>{"Name", "Count", "Width", "Flag"}));
    EXPECT_EQ(r.name, "start+");
    EXPECT_EQ(r.count, 8);
    EXPECT_DOUBLE_EQ(r.width, 2.5);
    EXPECT_TRUE(r.flag);
}

TEST(FieldTableTest, CopiesEveryFieldAndOnlyThoseOfTheTable)
{
    const Record from{"copied", 4, 9.25, true};
    Record to{"old", 0, 0.0, false};
    // Only Name and Width are in this table, so count and flag must keep their old values until
    // the full table is copied.
    const std::array<RecordField, 2> some = {kRecordFields[0], kRecordFields[2]};
    krv::CopyFields(some, from, to);
    EXPECT_EQ(to.name, "copied");
    EXPECT_EQ(to.count, 0);
    EXPECT_DOUBLE_EQ(to.width, 9.25);
    EXPECT_FALSE(to.flag);
    krv::CopyFields(kRecordFields, from, to);
    EXPECT_EQ(to.count, 4);
    EXPECT_TRUE(to.flag);
}

TEST(FieldTableTest, MissingValuesAreConvertedToTheMembersType)
{
    Record r;
    // The Name row has no missing value: the call returns false and leaves the member as it was.
    // The other rows return true.
    const struct {
        const char* key;
        bool applied;
    } cases[] = {{"Name", false}, {"Count", true}, {"Width", true}, {"Flag", true}};
    for (const auto& c : cases) {
        const RecordField* f = krv::FindField(kRecordFields, c.key);
        ASSERT_NE(f, nullptr) << c.key;
        EXPECT_EQ(krv::ApplyWhenMissing(*f, r), c.applied) << c.key;
    }
    EXPECT_EQ(r.name, "start");
    EXPECT_EQ(r.count, 3);  // truncated toward zero
    EXPECT_DOUBLE_EQ(r.width, -2.5);
    EXPECT_TRUE(r.flag);
    EXPECT_EQ(krv::FindField(kRecordFields, "Unknown"), nullptr);
    EXPECT_EQ(krv::FindField(kRecordFields, "count"), nullptr);  // keys match exactly
}

TEST(FieldTableTest, RangeRefusesValuesOutsideAndEveryNaN)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Both bounds belong to the range. The double is tested before any conversion, so 10.5 is
    // refused although it would truncate to 10. NaN fails wherever a range is set; Name has none
    // and accepts even NaN.
    const struct {
        const char* key;
        double value;
        bool inRange;
    } cases[] = {
        {"Count", 0.0, true},  {"Count", 10.0, true},  {"Count", 10.5, false}, {"Count", -0.1, false},
        {"Count", nan, false}, {"Width", -inf, false}, {"Width", 5.0, true},   {"Name", nan, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(krv::InFieldRange(*krv::FindField(kRecordFields, c.key), c.value), c.inRange)
            << c.key << " " << c.value;
}

TEST(FieldTableTest, ColumnsAndJoinedTablesKeepTheTableOrder)
{
    constexpr auto keys = krv::FieldKeys(kRecordFields);
    static_assert(keys.size() == 4);
    EXPECT_STREQ(keys[3], "Flag");
    constexpr auto kinds = krv::FieldColumn(kRecordFields, [](const RecordField& f) { return f.kind; });
    EXPECT_EQ(kinds[1], Kind::Whole);

    constexpr std::array<RecordField, 1> head = {{{"Head", Kind::Real, &Record::width}}};
    // The head row comes first and moves the others up by one, so Width goes from position 2 to 3
    // and keeps its version 2.0. Two rows may name the same member, as Head and Width do.
    constexpr auto joined = krv::JoinFields(head, kRecordFields);
    static_assert(joined.size() == 5);
    EXPECT_STREQ(joined[0].key, "Head");
    EXPECT_STREQ(joined[1].key, "Name");
    EXPECT_DOUBLE_EQ(joined[3].fromVersion, 2.0);
    EXPECT_EQ(joined[4].kind, Kind::Switch);
}

TEST(FieldTableTest, IndexFindsEachKeyExactlyAndWalksInKeyOrder)
{
    // Keys sharing first bytes and prefixes of each other.
    const krv::FieldIndex<RecordField> index({
        {"Name", Kind::Text, &Record::name},
        {"Names", Kind::Whole, &Record::count},
        {"Flag", Kind::Switch, &Record::flag},
        {"N", Kind::Real, &Record::width},
    });
    // A part of a key ("Nam"), a longer text ("Namesx") and the empty text must all miss, even
    // where the first bytes agree.
    const struct {
        const char* key;
        const char* found;  // null: no field
    } cases[] = {
        {"Name", "Name"},    {"Names", "Names"}, {"N", "N"},    {"Flag", "Flag"}, {"Nam", nullptr},
        {"Namesx", nullptr}, {"name", nullptr},  {"", nullptr}, {"F", nullptr},
    };
    for (const auto& c : cases) {
        const RecordField* f = index.Find(c.key);
        if (c.found == nullptr) {
            EXPECT_EQ(f, nullptr) << c.key;
            continue;
        }
        ASSERT_NE(f, nullptr) << c.key;
        EXPECT_STREQ(f->key, c.found);
    }
    // Iteration follows the sorted keys, not the order of the list passed in; a key that is a
    // prefix of another comes first.
    std::vector<std::string> order;
    for (const RecordField& f : index)
        order.push_back(f.key);
    EXPECT_EQ(order, (std::vector<std::string>{"Flag", "N", "Name", "Names"}));
}

TEST(FieldTableTest, IndexFindsFieldsBeyondTheFirst256)
{
    // Many keys behind one first byte: positions past 255 must still be found.
    std::vector<std::string> keys;
    for (int i = 0; i < 300; ++i)
        keys.push_back("K" + std::to_string(1000 + i));
    // The rows keep only pointers to the characters in keys. That vector must be complete before
    // this loop and outlive the index, since growing it could move the strings and leave the
    // pointers dangling.
    std::vector<RecordField> fields;
    for (const std::string& k : keys)
        fields.push_back({k.c_str(), Kind::Whole, &Record::count});
    const krv::FieldIndex<RecordField> index(fields);
    for (const std::string& k : keys) {
        const RecordField* f = index.Find(k.c_str());
        ASSERT_NE(f, nullptr) << k;
        EXPECT_EQ(f->key, k);
    }
    // K999 sorts behind K1299, because '9' is greater than '1', so this search ends past the last
    // entry and must return null.
    EXPECT_EQ(index.Find("K999"), nullptr);
}

}  // namespace
