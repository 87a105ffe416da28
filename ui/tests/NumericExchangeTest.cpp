/*
 * Checks how number texts become doubles or floats and back, first in the free functions and then
 * through a dialog's fields. The plain tests call ParseDoubleText and TrimTrailingZeros directly.
 * The dialog tests bind line edits to ids and let UpdateData run DoDataExchange, with false to
 * show the members and true to read the fields. Their fixture answers message boxes itself, so a
 * rejected input is recorded in messages instead of waiting for a user.
 */
#include "ui/NumericExchange.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QVBoxLayout>

#include <clocale>
#include <string>
#include <vector>

#include "ui/DataExchange.h"
#include "ui/KrvDialog.h"
#include "ui/UiMessages.h"
#include "ui/tests/QtTestApp.h"

namespace {

using namespace krv::ui;

TEST(NumericExchange, ParsesTextsAsTheFieldsAcceptThem)
{
    struct Case {
        const char* text;
        bool ok;
        double value;
    };
    // Comma and point both separate decimals, outer blanks are skipped, and a leftover such as
    // "abc" in "12abc" rejects the whole text. ".5" is accepted while ".0" is not.
    const std::vector<Case> cases = {
        {"1,5", true, 1.5}, {"  2.50\t ", true, 2.5}, {"0,0", true, 0.0},   {"-0", true, 0.0}, {".5", true, 0.5},
        {".0", false, 0},   {"12abc", false, 0},      {"1,5,6", false, 0},  {"", false, 0},    {"   ", false, 0},
        {"+0", true, 0.0},  {"-12.25", true, -12.25}, {"1e2", true, 100.0}, {"abc", false, 0}, {"0x", false, 0},
    };
    for (const Case& c : cases) {
        // No accepted text yields -1.0, so a failed parse that wrote to value would show.
        double value = -1.0;
        EXPECT_EQ(ParseDoubleText(c.text, value), c.ok) << c.text;
        if (c.ok)
            EXPECT_DOUBLE_EQ(value, c.value) << c.text;
        else
            EXPECT_DOUBLE_EQ(value, -1.0) << c.text << ": a failed parse keeps the value";
    }
}

TEST(NumericExchange, ParsesInTheCLocaleWhateverTheProcessLocale)
{
    krv::ui::test::App();  // the toolkit sets the user's locale
    // A German locale expects a comma, so a locale-bound parse of "2.75" would stop at the point
    // and give 2. setlocale returns null if the locale is not installed.
    const char* previous = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    double value = 0.0;
    EXPECT_TRUE(ParseDoubleText("2.75", value));
    EXPECT_DOUBLE_EQ(value, 2.75);
    if (previous != nullptr)
        std::setlocale(LC_NUMERIC, "C");
}

TEST(NumericExchange, TrimsTrailingZerosButKeepsOneDecimal)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"12.50", "12.5"}, {"12.00", "12.0"}, {"0.000", "0.0"}, {"1.250", "1.25"}, {"100", "100"}, {"10.0", "10.0"}};
    for (auto [in, out] : cases) {
        std::string text = in;
        TrimTrailingZeros(text);
        EXPECT_EQ(text, out) << in;
    }
}

// A dialog with one field of each decimal count, as the tool pages bind them.
class FieldDialog : public CKrvDialog {
public:
    FieldDialog() : CKrvDialog(1)
    {
        auto* layout = new QVBoxLayout(this);
        for (int id : {101, 102, 103})
            layout->addWidget(Bind(id, new QLineEdit(this)));
    }
    void DoDataExchange(CDataExchange* dx) override
    {
        DDX_Double1(dx, 101, one);
        DDX_Double2(dx, 102, two);
        DDX_Double3(dx, 103, three);
    }
    QString Text(int id) const { return ControlAs<QLineEdit>(id)->text(); }
    void SetText(int id, const char* text) { ControlAs<QLineEdit>(id)->setText(text); }
    double one = 0, two = 0, three = 0;
};

class NumericExchangeDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        krv::ui::test::App();
        // The lambda holds this, so TearDown must remove it before the fixture goes.
        SetMessageAnswerer([this](const std::string& text, unsigned) {
            messages.push_back(text);
            return kIdOk;
        });
    }
    void TearDown() override { SetMessageAnswerer({}); }
    std::vector<std::string> messages;
};

TEST_F(NumericExchangeDialog, ShowsValuesWithTheirDecimalsWithoutTrailingZeros)
{
    FieldDialog dlg;
    dlg.one = 12.0;
    dlg.two = 12.0;
    // Three decimals give "0.338", while 12.0 with two becomes "12.00" and is trimmed to "12.0".
    dlg.three = 0.3382;
    ASSERT_TRUE(dlg.UpdateData(false));
    EXPECT_EQ(dlg.Text(101), "12.0");
    EXPECT_EQ(dlg.Text(102), "12.0");
    EXPECT_EQ(dlg.Text(103), "0.338");
    dlg.three = 1.25;
    ASSERT_TRUE(dlg.UpdateData(false));
    EXPECT_EQ(dlg.Text(103), "1.25");
}

TEST_F(NumericExchangeDialog, ReadsCommaValuesAndStopsAtTheFirstBadField)
{
    FieldDialog dlg;
    dlg.one = dlg.two = dlg.three = 7.0;
    dlg.SetText(101, "1,5");
    dlg.SetText(102, "12abc");
    // A valid text, so dlg.three staying 7.0 can only come from the exchange stopping at field
    // 102.
    dlg.SetText(103, "3");
    EXPECT_FALSE(dlg.UpdateData(true));
    EXPECT_DOUBLE_EQ(dlg.one, 1.5);
    EXPECT_DOUBLE_EQ(dlg.two, 7.0) << "the failing member keeps its value";
    EXPECT_DOUBLE_EQ(dlg.three, 7.0) << "the exchange ends at the failing field";
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "#61713") << "the host's message 61713 (no string table here)";
}

TEST_F(NumericExchangeDialog, StoresAFloatForKindSix)
{
    struct FloatDialog : CKrvDialog {
        FloatDialog() : CKrvDialog(1) { Bind(201, new QLineEdit(this)); }
        // kKindFloat tells the exchange that the address points to a float; a double stored there
        // would overrun the member.
        void DoDataExchange(CDataExchange* dx) override { DDX_DoubleText(dx, 201, &value, value, 2, kKindFloat); }
        float value = 0.0f;
    } dlg;
    dlg.ControlAs<QLineEdit>(201)->setText("0,1");
    ASSERT_TRUE(dlg.UpdateData(true));
    EXPECT_EQ(dlg.value, 0.1f);
}

}  // namespace
