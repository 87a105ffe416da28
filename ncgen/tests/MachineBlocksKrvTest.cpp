// The NC blocks of clamp positioning, head swivel, tool change and machining
// entries, whole and byte for byte, with values worked out by hand.

#include <gtest/gtest.h>

#include "ncgen/ElementBase.h"
#include "ncgen/NcWriter.h"
#include "ncgen/tests/NcTestSupport.h"

namespace {

using nctest::NcHostTest;

// The blocks as lines without the TAB CR LF ends.
std::string Lines(CElementBase& element, CMachine* machine, bool* ok = nullptr)
{
    CNcFile file;
    int32_t n = 28;
    bool result = element.WriteNc(machine, file, n, -1, true);
    if (ok)
        *ok = result;
    const std::string s(file.Bytes());
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s.compare(i, 3, "\t\r\n") == 0) {
            out += '\n';
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

CParameterEintrag Nc(int code, double value, short axis = CParameterEintrag::kKeineAchse)
{
    CParameterEintrag p;
    p.m_nQuellIndex = static_cast<short>(code);
    p.m_dWert = value;
    p.m_nAchse = axis;
    return p;
}

class MachineBlocksKrv : public NcHostTest {
protected:
    CElementBasisEintrag_Krv Entry(std::vector<CParameterEintrag> parameters, int side = 1)
    {
        CElementBasisEintrag_Krv e;
        e.m_BasisEintrag.m_ToolData.m_AssignedPlace = Place(3);
        e.m_BasisEintrag.SetBearbeitungsseite(side);
        e.m_BasisEintrag.Tabelle(4) = std::move(parameters);
        return e;
    }
};

}  // namespace

TEST_F(MachineBlocksKrv, ClampPositioningMovesFromTheCurrentPosition)
{
    CElementSpanneinheit_Krv e;
    e.m_nAuftrag = 1;
    CDatenSpanneinheit a, b;
    a.m_nIndex = 0;
    a.m_dPosition = 640.0;
    b.m_nIndex = 2;
    b.m_dPosition = 1400.25;
    e.m_Daten = {a, b};
    EXPECT_EQ(Lines(e, &machine_), "N30 G53 G0 D0 X=512.500\nN32 R521=1\nN34 R520=652.500\nN36 L POSVICE.CSH\n"
                                   "N38 G53 G0 D0 X=1512.500\nN40 R521=3\nN42 R520=1412.750\nN44 L POSVICE.CSH\n");

    // A clamp index outside the machine's clamps writes nothing and fails.
    bool ok = true;
    e.m_Daten[1].m_nIndex = 3;
    EXPECT_EQ(Lines(e, &machine_, &ok), "");
    EXPECT_FALSE(ok);
    e.m_Daten[1].m_nIndex = -1;
    EXPECT_EQ(Lines(e, &machine_, &ok), "");
    EXPECT_FALSE(ok);
    // Without the machine data of this machine type: no blocks.
    e.m_Daten[1].m_nIndex = 2;
    access_->m_pMachineData = nullptr;
    EXPECT_EQ(Lines(e, &machine_, &ok), "");
    EXPECT_FALSE(ok);
}

TEST_F(MachineBlocksKrv, HeadSwivel)
{
    unit_->m_Werkzeugplatz = Place(3);
    unit_->m_nNullpunktRegister = 2;
    unit_->m_bWerkzeugSeite = true;
    CElementKopfschwenken_Krv e;
    e.m_nAuftrag = 1;
    e.m_bVerfahren = 1;
    e.m_bTeilekoordinaten = 0;
    e.m_Zielposition = CVektor(100.0, CVektor::kUndefiniert, -5.5);
    // Tool box insertion (10, -20, -100 - 150).
    const std::string frame = "N30 R392=-10.000\nN32 R393=20.000\nN34 R394=250.000\nN36 G304 CNC\n"
                              "N38 G59 X=R392+R662 Y=R393 Z=R394\nN40 G304 CNC\n";
    struct Case {
        double a;
        const char* written;
    } cases[] = {{90.0, "270.00"}, {-90.0, "90.00"}, {0.0, "0.00"}, {450.0, "270.00"}};
    for (const Case& c : cases) {
        e.m_dA = c.a;
        EXPECT_EQ(Lines(e, &machine_),
                  frame + "N42 D0 A=" + c.written + "\nN44 G53 G00 X=100.000 Z=-5.500 \nN46 G304 CNC\n")
            << c.a;
    }
    // Without a target the A block is followed by an empty line.
    e.m_dA = 90.0;
    e.m_Zielposition = CVektor(CVektor::kUndefiniert, CVektor::kUndefiniert, CVektor::kUndefiniert);
    EXPECT_EQ(Lines(e, &machine_), frame + "N42 D0 A=270.00\n\nN44 G304 CNC\n");
    // A swivel without its A angle is refused, never written as some angle.
    bool ok = true;
    e.m_dA = CSchwenkwinkel::kUnset;
    EXPECT_EQ(Lines(e, &machine_, &ok), "");
    EXPECT_FALSE(ok);
    e.m_dA = 90.0;
    // A failed contour build writes nothing.
    CNcTestContour::failBuild = true;
    EXPECT_EQ(Lines(e, &machine_, &ok), "");
    EXPECT_FALSE(ok);
}

TEST_F(MachineBlocksKrv, ToolChange)
{
    CElementWerkzeugwechsel_Krv e;
    e.m_Werkzeugplatz = Place(3);
    unit_->m_bWerkzeugSeite = false;
    EXPECT_EQ(Lines(e, &machine_), "N30 R611=3\nN32 R507=150.000\nN34 R508=8.000\nN36 L CAMBIOUT.CSH\n"
                                   "N38 G304 CNC\nN40 R392=-10.000\nN42 R393=20.000\nN44 R394=250.000\n"
                                   "N46 G59 X=R392 Y=R393 Z=R394\nN48 G304 CNC\n");
    // The machine's own unit is not changed by writing.
    EXPECT_FALSE(unit_->IsToolLoaded());

    // A place that holds no tool fails before any block.
    bool ok = true;
    e.m_Werkzeugplatz = Place(4);
    EXPECT_EQ(Lines(e, &machine_, &ok), "");
    EXPECT_FALSE(ok);
}

TEST_F(MachineBlocksKrv, MachiningEntryMotionBlocks)
{
    // X, Y, Z twice: two straight moves; an absolute X takes the unit offset (0 here).
    auto e = Entry({Nc(1001, 2500.0), Nc(1005, 10.0, 20), Nc(1006, 20.0), Nc(1007, -3.0), Nc(1005, 11.0),
                    Nc(1006, 21.0), Nc(1007, -4.0), Nc(300, 1.23456)});
    EXPECT_EQ(Lines(e, &machine_), "N30 R500=20\nN32 $M07\nN34 F2500.0\nN36 G01 X10.000 Y20.000 Z-3.000\n"
                                   "N38 G01 X11.000 Y21.000 Z-4.000\nN40 R300=1.235\nN42 $M09\n\n");

    // An XY arc with direction 0 on side 1, not mirrored: G03; on side 2: G02.
    std::vector<CParameterEintrag> arc = {Nc(1008, 5.0), Nc(1009, 0.0), Nc(1012, 10.0), Nc(1013, 0.0), Nc(1011, 0.0)};
    auto side1 = Entry(arc, 1);
    EXPECT_EQ(Lines(side1, &machine_), "N30 R500=20\nN32 $M07\nN34 G03 I5.000 J0.000 X10.000 Y0.000\nN36 $M09\n\n");
    auto side2 = Entry(arc, 2);
    EXPECT_EQ(Lines(side2, &machine_), "N30 R500=20\nN32 $M07\nN34 G02 I5.000 J0.000 X10.000 Y0.000\nN36 $M09\n\n");
}

TEST_F(MachineBlocksKrv, MachiningEntryErrorsAndPlane)
{
    // A motion error of the NC parameters fails the entry with that error
    // (nothing is posted here: generation reports it); the blocks end there.
    struct Case {
        std::vector<CParameterEintrag> parameters;
        int number;
        int kind;
    };
    const std::vector<Case> cases = {
        {{Nc(1005, 1.0), Nc(1005, 2.0), Nc(1006, 3.0), Nc(1007, 4.0)}, 15003, 71},
        {{Nc(1006, 1.0), Nc(1006, 2.0)}, 15004, 71},
        {{Nc(1005, 1.0), Nc(1007, 1.0), Nc(1007, 2.0)}, 15005, 71},
        {{Nc(1008, 1.0), Nc(1008, 2.0)}, 15009, 71},
        {{Nc(1009, 1.0), Nc(1009, 2.0)}, 15010, 71},
        {{Nc(1010, 1.0), Nc(1010, 2.0)}, 15011, 71},
        {{Nc(1011, 0.0), Nc(1011, 1.0)}, 15012, 71},
        {{Nc(1012, 1.0), Nc(1012, 2.0)}, 15006, 71},
        {{Nc(1013, 1.0), Nc(1013, 2.0)}, 15007, 71},
        {{Nc(1014, 1.0), Nc(1014, 2.0)}, 15008, 71},
        {{Nc(1015, 100.0), Nc(1015, 50.0), Nc(1015, 120.0)}, 15002, 71},
        {{Nc(200, 1.0), Nc(1002, 1.0), Nc(201, 2.0)}, 15014, 70},
    };
    for (const Case& c : cases) {
        bool ok = true;
        auto e = Entry(c.parameters);
        const std::string lines = Lines(e, &machine_, &ok);
        EXPECT_FALSE(ok) << c.number;
        EXPECT_EQ(e.m_WriteError.m_FehlerDaten.m_nFehlerNr, c.number);
        EXPECT_EQ(e.m_WriteError.m_FehlerDaten.m_nGruppe, c.kind);
        EXPECT_EQ(lines.find("$M09"), std::string::npos) << lines;
    }
    EXPECT_EQ(PostedErrors(), "");

    // Parameters used before they come again, and a second 1015 below 100,
    // are no error; a good write clears the error of the one before.
    bool ok = false;
    auto good = Entry({Nc(1005, 1.0), Nc(1006, 3.0), Nc(1007, 4.0), Nc(1005, 2.0), Nc(1015, 100.0), Nc(1015, 5.0)});
    good.m_WriteError.m_FehlerDaten.m_nFehlerNr = 15003;
    EXPECT_EQ(Lines(good, &machine_, &ok), "N30 R500=20\nN32 $M07\nN34 G01 X1.000 Y3.000 Z4.000\nN36 $M09\n\n");
    EXPECT_TRUE(ok);
    EXPECT_EQ(good.m_WriteError.m_FehlerDaten.m_nFehlerNr, 0);

    // "B000021" writes its plane, and the side itself outside 1 to 6.
    auto b21 = Entry({}, 7);
    b21.m_BasisEintrag.SetBasiselementName("B000021");
    EXPECT_EQ(Lines(b21, &machine_), "N30 R500=20\nN32 $M07\nN34 G07\nN36 $M09\nN38 G17\n\n");
    b21.m_BasisEintrag.SetBearbeitungsseite(4);
    EXPECT_EQ(Lines(b21, &machine_), "N30 R500=20\nN32 $M07\nN34 G18\nN36 $M09\nN38 G17\n\n");

    // Without its tool record the entry writes nothing and fails.
    auto noTool = Entry({});
    noTool.m_BasisEintrag.m_ToolData.m_AssignedPlace = Place(9);
    EXPECT_EQ(Lines(noTool, &machine_, &ok), "");
    EXPECT_FALSE(ok);
}

TEST_F(MachineBlocksKrv, MachiningEntrySubprogramCall)
{
    // Direction (0, 0, -1) with reference (1, 0, 0) is the main frame: angles 0.
    auto e = Entry({Nc(1, 4.0)});
    e.m_BasisEintrag.m_Richtung = CVektor(0.0, 0.0, -1.0);
    e.m_BasisEintrag.m_Referenz = CVektor(1.0, 0.0, 0.0);
    *e.m_BasisEintrag.m_pStrings[CBasisEintrag::kNameNcUnterprogramm] = "BOHR_1.SPF";
    EXPECT_EQ(Lines(e, &machine_), "N30 R500=20\nN32 $M07\nN34 R1=4.000\nN36 R395=0.00\nN38 R396=0.00\nN40 R397=0.00\n"
                                   "N42 R621=1\nN44 <ANR=R395>\nN46 <AN2=R396>\nN48 <AN3=R397>\nN50 L DRTXYZ\n"
                                   "N52 L BOHR_1.SPF\nN54 <DTC:OFF>\nN56 R621=0\nN58 $M09\n\n");

    // A name from a script that would start another block is refused whole.
    for (const char* bad : {"BOHR\nL EVIL", "A B", "../X"}) {
        *e.m_BasisEintrag.m_pStrings[CBasisEintrag::kNameNcUnterprogramm] = bad;
        bool ok = true;
        EXPECT_EQ(Lines(e, &machine_, &ok), "") << bad;
        EXPECT_FALSE(ok);
    }
}
