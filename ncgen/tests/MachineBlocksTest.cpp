/*
 * Runs single elements through WriteNc and compares the blocks they produce with literal text. The
 * element tests set an element's public fields, write it through Blocks, then change a few fields
 * and write again, so later checks build on earlier settings. Elements that depend on a unit reach
 * it through the machine, and the fixture keeps a pointer to that unit so a test can change its
 * frame and position between writes. A failed write shows in two signs together: empty text and a
 * false result.
 */
#include <gtest/gtest.h>

#include "machine/Bearbeitungseinheit_Krv.h"
#include "machine/Machine.h"
#include "ncgen/ElementBase.h"
#include "ncgen/NcWriter.h"

namespace {

// Writes the element into a fresh file, so the text holds nothing from an earlier call. The result
// of WriteNc is dropped unless the caller passes ok.
std::string Blocks(CElementBase& element, CMachine* machine, bool* ok = nullptr)
{
    CNcFile file;
    // The number goes up by 2 before a block is written, so 28 makes the first block N30.
    int32_t n = 28;
    bool result = element.WriteNc(machine, file, n, -1, true);
    if (ok)
        *ok = result;
    return std::string(file.Bytes());
}

// A machine with this machine's unit serving the machining channel (3).
class MachineWithUnit : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The machine takes ownership, so the plain pointer has to be read before the move leaves
        // u null.
        auto u = std::make_unique<CBearbeitungseinheit_Krv>();
        unit = u.get();
        machine.m_Bearbeitungseinheiten.Add(std::move(u));
    }
    CMachine machine;
    CBearbeitungseinheit_Krv* unit = nullptr;
};

}  // namespace

TEST(NcBlocks, ProbeStop)
{
    CElementAnschlag_Krv stop;
    stop.m_nAuftrag = 3;
    CDatenAnschlag r;
    r.m_nIndex = 3;
    r.m_Position = CVektor(10, 20.5, -5);
    r.m_nModus = 2;
    r.m_dWert = 1.25;
    stop.m_Daten = {r};
    // The '%' holds the place of the mode, which the two cases change. R534 carries 660 +
    // m_nIndex: index 3 gives 663, the same R663 that block N52 then sets.
    const std::string head = "N30 G59 X=0.0 Y=0.0 Z=0.0\t\r\nN32 R530=10.000\t\r\nN34 R531=20.500\t\r\n"
                             "N36 R532=-5.000\t\r\nN38 R533=%\t\r\nN40 R534=663\t\r\nN42 R535=1.250\t\r\n"
                             "N44 R526=1\t\r\nN46 R474=0\t\r\nN48 R560=1\t\r\nN50 L PROBE.CSH\t\r\n";
    auto expected = [&](const char* mode, const char* reset) {
        std::string s = head;
        s.replace(s.find('%'), 1, mode);
        return s + reset + "N54 G59 X=R392 Y=R393 Z=R394\t\r\n";
    };
    EXPECT_EQ(Blocks(stop, nullptr), expected("2", "N52 R663=R663-R530\t\r\n"));
    stop.m_Daten[0].m_nModus = 0;
    EXPECT_EQ(Blocks(stop, nullptr), expected("0", "N52 R663=0.0\t\r\n"));

    bool ok = true;
    stop.m_Daten.clear();  // a probe without its record
    EXPECT_EQ(Blocks(stop, nullptr, &ok), "");
    EXPECT_FALSE(ok);
}

TEST(NcBlocks, ClampGroupStop)
{
    CElementAnschlag_Krv stop;
    stop.m_nAuftrag = 6;
    stop.m_Daten.resize(4);
    // The parameter follows the record's place and not its value: place 1 gives R522, place 4
    // gives R525. The last value is the largest uint32_t, which a signed conversion would print as
    // -1.
    uint32_t groups[4] = {1, 2, 4, 4294967295u};
    for (int i = 0; i < 4; ++i)
        stop.m_Daten[static_cast<std::size_t>(i)].m_nSpanngruppe = groups[i];
    EXPECT_EQ(Blocks(stop, nullptr), "N30 R522=1 {clamp-group 1}\t\r\nN32 R523=2 {clamp-group 2}\t\r\n"
                                     "N34 R524=4 {clamp-group 3}\t\r\nN36 R525=4294967295 {clamp-group 4}\t\r\n");
    bool ok = true;
    stop.m_Daten.resize(3);
    EXPECT_EQ(Blocks(stop, nullptr, &ok), "");
    EXPECT_FALSE(ok);
    // Order 1 writes nothing yet succeeds, so empty text alone does not mean failure.
    stop.m_nAuftrag = 1;
    EXPECT_EQ(Blocks(stop, nullptr, &ok), "");
    EXPECT_TRUE(ok);
}

TEST_F(MachineWithUnit, HeadFrameOffAndBack)
{
    CElementKopfschwenken_Krv swivel;
    swivel.m_nAuftrag = 2;
    EXPECT_EQ(Blocks(swivel, nullptr), "N30 G304 CNC\t\r\nN32 G59 X=0.0 Y=0.0 Z=0.0\t\r\nN34 G304 CNC\t\r\n");
    swivel.m_nAuftrag = 3;
    // Order 3 adds the register term to X only while this flag is set: register 2 gives R392+R662,
    // and without the flag X is plain R392.
    unit->m_bWerkzeugSeite = true;
    unit->m_nNullpunktRegister = 2;
    EXPECT_EQ(Blocks(swivel, &machine), "N30 G304 CNC\t\r\nN32 G59 X=R392+R662 Y=R393 Z=R394\t\r\nN34 G304 CNC\t\r\n");
    unit->m_bWerkzeugSeite = false;
    EXPECT_EQ(Blocks(swivel, &machine), "N30 G304 CNC\t\r\nN32 G59 X=R392 Y=R393 Z=R394\t\r\nN34 G304 CNC\t\r\n");
    bool ok = true;
    CMachine noUnit;
    EXPECT_EQ(Blocks(swivel, &noUnit, &ok), "");
    EXPECT_FALSE(ok);
    swivel.m_nAuftrag = 1;  // the swivel itself is not written: generation stops
    EXPECT_EQ(Blocks(swivel, &machine, &ok), "");
    EXPECT_FALSE(ok);
}

TEST_F(MachineWithUnit, ApproachPath)
{
    unit->m_Position = CVektor(100, 0, 50);
    CElementAnfahrweg_Krv approach;
    approach.m_nKanal = 3;
    approach.m_nNullpunktRegister = 1;
    // Only axes that moved are written. The first point gets all three because the frame change
    // made the position unknown; the second lies at most 0.05 from it and is dropped; the third
    // changes X and Y but not Z.
    approach.m_Punkte = {CVektor(200, 0, 50), CVektor(200.03, 0.04, 50.05), CVektor(300, 10, 50),
                         CVektor(300, 10, CVektor::kUndefiniert)};
    // The last point moves no axis that is known: it writes no bare "G00".
    EXPECT_EQ(Blocks(approach, &machine), "N30 G59 X=R392+R661 Y=R393 Z=R394\t\r\n"
                                          "N32 G00 X=200.000 Y=0.000 Z=50.000\t\r\n"
                                          "N34 G00 X=300.000 Y=10.000\t\r\n");
    // The frame change forgets X, so the start position is not known.
    EXPECT_EQ(unit->m_Position.x, CVektor::kUndefiniert);

    // Machine coordinates, frame without register on an enabled unit.
    unit->m_Position = CVektor(100, 0, 50);
    unit->m_bWerkzeugSeite = true;
    approach.m_bTeilekoordinaten = 0;
    approach.m_bNullpunkt = 0;
    // The point equals the unit's position, yet it is written in full, because the frame block
    // before it makes that position unknown again.
    approach.m_Punkte = {CVektor(100, 0, 50)};
    EXPECT_EQ(Blocks(approach, &machine), "N30 G59 X=R392 Y=R393 Z=R394\t\r\n"
                                          "N32 G53 G00 X=100.000 Y=0.000 Z=50.000\t\r\n");

    // Same register as the unit: no frame; the position is known, so an
    // unchanged point writes nothing at all.
    unit->m_bWerkzeugSeite = false;
    unit->m_nNullpunktRegister = 1;
    unit->m_Position = CVektor(100, 0, 50);
    approach.m_bTeilekoordinaten = 1;
    approach.m_bNullpunkt = 1;
    EXPECT_EQ(Blocks(approach, &machine), "");

    bool ok = true;
    EXPECT_EQ(Blocks(approach, nullptr, &ok), "");
    EXPECT_FALSE(ok);
    approach.m_nKanal = 1;  // no unit of this machine for the clamp channel
    EXPECT_EQ(Blocks(approach, &machine, &ok), "");
    EXPECT_FALSE(ok);
}

TEST(NcBlocks, UnitCopyKeepsZeroPointRegister)
{
    CBearbeitungseinheit_Krv unit;
    EXPECT_EQ(unit.m_nNullpunktRegister, -1);
    // The value differs from the initial -1, so a copy that fell back to the default would be
    // noticed.
    unit.m_nNullpunktRegister = 4;
    CBearbeitungseinheit_Krv copy(unit);
    EXPECT_EQ(copy.m_nNullpunktRegister, 4);
}
