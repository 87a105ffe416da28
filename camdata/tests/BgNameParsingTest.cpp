#include <gtest/gtest.h>

#include "camdata/XmlBarElement.h"

namespace {

TEST(BgNameParsing, SplitsTypeNumberAndDuplex)
{
    struct Case {
        const char* text;
        bool ok;
        int type;
        const char* number;
        int duplex;
    } cases[] = {
        {"C:\\Auftrag\\BGE00012.03", true, 2, "12", 3},
        {"/job/dir/BGS00107.01", true, 1, "107", 1},
        {"BGE00000.02", true, 2, "", 2},
        {"BGX00012.03", false, 0, "", 3},
        {"BGE00012", false, -7, "", -7},
        {"", false, -7, "", -7},
    };
    for (const Case& c : cases) {
        int type = -7, duplex = -7;
        std::string number;
        EXPECT_EQ(CConvertBarElement::ParseBgName(c.text, type, number, duplex), c.ok) << c.text;
        EXPECT_EQ(type, c.type) << c.text;
        EXPECT_EQ(number, c.number) << c.text;
        EXPECT_EQ(duplex, c.duplex) << c.text;
    }
}

}  // namespace
