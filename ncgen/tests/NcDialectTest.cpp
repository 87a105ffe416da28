/*
 * Pins the exact spelling of the blocks that NcDialect writes, and how it reads such blocks back.
 * The writing tests hand a small function to Written, which runs it on a new file and returns the
 * bytes, so numbering, number formats and line ends are all compared at once. The last test needs
 * no file, since BlockText and Renumbered are static and work on a single line.
 */
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>

#include "ncgen/NcDialect.h"

namespace {

// With the default first of 0 the first numbered block is N2, because the number is raised by 2
// before it is used.
std::string Written(const std::function<void(NcDialect&)>& write, int32_t first = 0, NcLineEnd lineEnd = NcLineEnd::Tab)
{
    CNcFile file;
    int32_t n = first;
    NcDialect nc(file, n, lineEnd);
    write(nc);
    return std::string(file.Bytes());
}

}  // namespace

TEST(NcDialect, BlocksOfOneOrSeveralPartsShareTheNumberingAndEmptyLinesTakeNone)
{
    // The program start and the empty line take no number, while a comment takes one and adds an
    // empty line behind it. Axes without a value are left out of the block.
    const std::string bytes = Written(
        [](NcDialect& nc) {
            nc.ProgramStart();
            nc.SafeZ();
            nc.EmptyLine();
            nc.Rapid({1.0, std::nullopt, 2.0}, false);
            nc.Arc({.direction = 3,
                    .centre = {0.5, std::nullopt, std::nullopt},
                    .end = {4.0, std::nullopt, std::nullopt}});
            nc.Comment("{ done }");
            nc.MFunction(5);
        },
        INT32_MAX - 6);
    // Starting from INT32_MAX - 6 the third block gets 2147483647, the largest int32_t. The next
    // number wraps round to -2147483647, and counting goes on from there in steps of 2.
    EXPECT_EQ(bytes, "%\r\n"
                     "N2147483643 G53 G0 D0 Z=R310\t\r\n"
                     "\t\r\n"
                     "N2147483645 G53 G00 X=1.000 Z=2.000\t\r\n"
                     "N2147483647 G03 I0.500 X4.000\t\r\n"
                     "N-2147483647 { done }\t\r\n\t\r\n"
                     "N-2147483645 $M05\t\r\n");
}

TEST(NcDialect, SetUpProgramsEndEveryLineWithoutTab)
{
    const std::string bytes = Written(
        [](NcDialect& nc) {
            nc.ProgramStart();
            nc.Call("RIFAUTO.CSH");
            nc.Rapid({std::nullopt, 2.0, std::nullopt}, true, true);
            nc.EmptyLine();
            nc.Parameter(310, 300.0);
        },
        2, NcLineEnd::Plain);
    // With Plain an empty line is a bare CR LF. The blank after Y=2.000 comes from the third
    // argument of Rapid, not from the line end.
    EXPECT_EQ(bytes, "%\r\nN4 L RIFAUTO.CSH\r\nN6 G00 Y=2.000 \r\n\r\nN8 R310=300.000\r\n");
}

TEST(NcDialect, RapidMoveSpellings)
{
    struct Case {
        NcAxisWords target;
        bool partCoordinates;
        bool spacedAfter;
        const char* block;
    };
    // G53 appears exactly when partCoordinates is false. A value that rounds to zero keeps its
    // sign, so -0.0004 gives -0.000.
    const Case cases[] = {
        {{1.0, 2.0, 3.0}, false, false, "N2 G53 G00 X=1.000 Y=2.000 Z=3.000\t\r\n"},
        {{std::nullopt, std::nullopt, -0.0004}, true, false, "N2 G00 Z=-0.000\t\r\n"},
        {{1.0, std::nullopt, 3.0}, false, true, "N2 G53 G00 X=1.000 Z=3.000 \t\r\n"},
        {{std::nullopt, 2.5, std::nullopt}, true, true, "N2 G00 Y=2.500 \t\r\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Written([&](NcDialect& nc) { nc.Rapid(c.target, c.partCoordinates, c.spacedAfter); }), c.block);
}

TEST(NcDialect, NumbersKeepTheirBlocksDigits)
{
    struct Case {
        const char* what;
        std::function<void(NcDialect&)> write;
        const char* block;
    };
    // A clamp's function is the sum of both arguments, 21 - 16 = 5, without a leading zero. 90.125
    // is an exact tie in binary and goes to the even digit, 90.12, while 1.0005 is stored slightly
    // below its decimal value and gives 1.000. The clamp group 4000000000 fits only an unsigned
    // 32-bit number.
    const Case cases[] = {
        // M functions have two digits; a clamp's function is a plain number.
        {"M function", [](NcDialect& nc) { nc.MFunction(7); }, "N2 $M07\t\r\n"},
        {"clamp function", [](NcDialect& nc) { nc.ClampMFunction(21, -16); }, "N2 $M5\t\r\n"},
        {"feed", [](NcDialect& nc) { nc.Feed(1234.56); }, "N2 F1234.6\t\r\n"},
        {"swivel", [](NcDialect& nc) { nc.SwivelA(90.125); }, "N2 D0 A=90.12\t\r\n"},
        {"plane", [](NcDialect& nc) { nc.Plane(7); }, "N2 G07\t\r\n"},
        {"integer parameter", [](NcDialect& nc) { nc.IntParameter(500, -3); }, "N2 R500=-3\t\r\n"},
        {"real parameter", [](NcDialect& nc) { nc.Parameter(12, 1.0005); }, "N2 R12=1.000\t\r\n"},
        {"clamp group", [](NcDialect& nc) { nc.ClampGroup(4, 4000000000u); },
         "N2 R525=4000000000 {clamp-group 4}\t\r\n"},
        {"zero-point frame", [](NcDialect& nc) { nc.FrameFromToolReference(3); },
         "N2 G59 X=R392+R663 Y=R393 Z=R394\t\r\n"},
        {"spindle", [](NcDialect& nc) { nc.SpindleOn(INT32_MIN); }, "N2 S-2147483648 $M03\t\r\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Written(c.write), c.block) << c.what;
}

TEST(NcDialect, BlocksReadBack)
{
    struct Case {
        const char* line;
        std::optional<std::string_view> text;
    };
    // An empty text and no text are different answers: "N2 " is a block with nothing in it,
    // whereas a line without N, digits and a following blank is no block. Blanks and the TAB at
    // the end are not part of the text.
    const Case cases[] = {
        {"N204 $M92 \t\r\n", "$M92"},
        {"N2 L ENDALL.CSH\r\n", "L ENDALL.CSH"},
        {"N2 \t\r\n", ""},
        {"N12\t\r\n", std::nullopt},
        {"N12A X1\t\r\n", std::nullopt},
        {"NX 1\t\r\n", std::nullopt},
        {"%\r\n", std::nullopt},
        {"\t\r\n", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NcDialect::BlockText(c.line), c.text) << c.line;
    // Only the number is replaced; the blank, TAB and line end that BlockText strips stay as they
    // were.
    EXPECT_EQ(NcDialect::Renumbered("N204 $M92 \t\r\n", 200), "N200 $M92 \t\r\n");
    EXPECT_EQ(NcDialect::Renumbered("N10 G0\t\r\n", -2), "N-2 G0\t\r\n");
}
