// Converting the CAM macros of a bar into machine entries on the example
// machine: the example job's bar read from its CAM XML file, its macros
// converted at evaluate level 0 into registered, evaluated entries.

#include <gtest/gtest.h>

#include "BasisTestSupport.h"
#include "ExampleProfileFiles.h"
#include "camdata/XmlBarElement.h"
#include "jobs/tests/ConvertTargetBg.h"
#include "machine/MachineData_Krv.h"
#include "macros/BasicElementRewrites.h"
#include "macros/BasisEintragListe.h"
#include "macros/ConvertBasicElement.h"
#include "macros/ConvertMacro.h"
#include "macros/tests/PlanesBg.h"

namespace {

using namespace krvtest;

// The BG as the conversion sees it: its entries, its tables (P with the
// bar's box) and the bar's planes.
class ConvertBg : public jobtest::ConvertTargetBg {
public:
    // The box written below reuses the Y minimum -70 and Z maximum 80 that the tests hand to
    // GiveProfile, so table P and the profile describe the same cross-section.
    ConvertBg(CBgDaten* bg, const CCoordinateSystem_pArray& planes) : ConvertTargetBg(bg, planes, "BG.1")
    {
        // The box appears twice, each time as a minimum corner followed by a maximum corner:
        // indices 0 to 5 and 7 to 12, with a lone 0 at index 6. Here X runs from 0 to 1450, Y from
        // -70 to 70 and Z from 0 to 80. A change to the bar's size has to go into both halves.
        const double box[13] = {0, -70, 0, 1450, 70, 80, 0, 0, -70, 0, 1450, 70, 80};
        for (int i = 0; i < 13; ++i) {
            p[static_cast<size_t>(i)].m_dWert = box[i];
            p[static_cast<size_t>(i)].m_nEinheit = 2;
        }
    }
};

class ConvertMacroTest : public BasisFixture {
protected:
    // An ASSERT in a helper leaves only the helper, not the test that called it. Callers therefore
    // wrap this call in ASSERT_NO_FATAL_FAILURE, otherwise they would go on with a bar that was
    // not read.
    void ReadBar(const std::string& name)
    {
        // The example profiles come from their files.
        bar_.SetProfileLoader([](const std::string& profile, CProfilPointer& holder, int) {
            // The lambda captures nothing, which compiles only because root_ has static storage.
            // The loader is set before the bar file is read so that it is already in place during
            // reading.
            return ReadExampleProfile(root_ / "Profiles", profile, holder);
        });
        std::string message;
        ASSERT_TRUE(bar_.ReadXmlBarFile((root_ / "Jobs" / (name + ".xml")).string(), message)) << message;
        // The tests index macros 0 and 1 without a further check, so a different count has to stop
        // them here.
        ASSERT_EQ(bar_.Macros().GetSize(), 2);
    }
    // The test framework builds a new fixture for each test, so a test may change this bar or move
    // elements out of its macros without affecting the others.
    CConvertBarElement bar_;
};

// The BG's profile "101070.00" with the lowest Y and the highest Z of its
// collision rectangle.
void GiveProfile(CBgDaten& bg, double minY, double maxZ)
{
    // Only the two limits given by the caller are set; the other characteristic values keep their
    // defaults. Passing 0 for both gives the profile without usable walls that the division test
    // needs.
    CProfilDaten profil;
    profil.m_strName = "101070.00";
    profil.m_Kenndaten.m_KollisionskurveMin.y = minY;
    profil.m_Kenndaten.m_KollisionskurveMax.z = maxZ;
    bg.m_Profil.SetProfil(&profil);
}

// Builds a one-line summary of an entry for failure messages.
const char* Describe(const CBasisEintrag& e)
{
    // The returned pointer refers to this static string, so it stays valid after the return but
    // the next call overwrites its text. SCOPED_TRACE and the message stream copy the text at
    // once; do not keep the pointer or use two results in one expression.
    static std::string text;
    const CFehlerDaten& f = e.m_FehlerInfo.m_FehlerDaten;
    text = e.GetBasiselementName() + " state " + std::to_string(e.GetStatus()) + " error " +
           std::to_string(f.m_nFehlerNr) + "/" + std::to_string(f.m_nGruppe) + " line " + std::to_string(f.m_nZeile) +
           ": " + f.m_strText1 + " | " + f.m_strText3;
    return text.c_str();
}

}  // namespace

// Runs the whole path from the CAM file to the registered entries: read the bar, build a
// convertible copy of each macro, convert it, then follow the macro's step list into the entries
// of the BG.
TEST_F(ConvertMacroTest, ExampleBarMacrosBecomeRegisteredEvaluatedEntries)
{
    ASSERT_NO_FATAL_FAILURE(ReadBar("BGE00001.01"));
    GiveProfile(bg_, -70.0, 80.0);
    ConvertBg bg(&bg_, bar_.ProgrammingPlanes());

    // The drainage slot with two drillings on top, the fixing hole on the right.
    struct Case {
        int macro;
        int side;
        std::vector<std::string> bases;
    };
    // The bases are listed in step order, because the loop compares them with the steps by
    // position. Macro 0 must give the slot's base first and then one base for each of the two
    // drillings.
    const Case cases[] = {
        {0, 1, {"B000073", "B000071", "B000071"}},
        {1, 2, {"B000071"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.macro);
        CConvertMacro macro(*bar_.Macros()[c.macro]);
        // The BG keeps a plain pointer to the call entry of a macro that lives only for this pass
        // of the loop. It is pushed before the conversion and popped at the end of the pass,
        // before the macro is destroyed.
        bg.calls.push_back(&macro.GetMakroEintrag());
        // Both macros add to the same BG, so the growth is checked and not the total: three new
        // entries for macro 0, one more for macro 1.
        const std::size_t before = bg.entries.size();
        ASSERT_TRUE(macro.Convert(bg, 0));
        const CMakroEintrag& call = macro.GetMakroEintrag();
        EXPECT_EQ(call.m_MakroDaten.m_nSeite, c.side);
        ASSERT_EQ(bg.entries.size(), before + c.bases.size());
        ASSERT_EQ(call.m_Schritte.size(), c.bases.size());
        for (std::size_t i = 0; i < c.bases.size(); ++i) {
            // A step is not an entry itself but an index into the BG's entry list.
            CBasisEintrag& e = *bg.entries[static_cast<int>(call.m_Schritte[i])];
            SCOPED_TRACE(Describe(e));
            EXPECT_EQ(e.GetBasiselementName(), c.bases[i]);
            EXPECT_EQ(e.GetStatus(), 0);
            EXPECT_EQ(e.GetBearbeitungsseite(), c.side);
            EXPECT_TRUE(e.GetWerkzeugplatz().IsValid());
            EXPECT_GT(e.m_nEintragNummer, 0);
        }
        // Every element holds its entries with IDs under the element's ID.
        for (const auto& el : macro.BasicElements()) {
            // This has to stop the test on a mismatch, since the next line reads entry 0 of the
            // element.
            ASSERT_EQ(el->GetBasisEintragCount(), 1) << el->GetID();
            EXPECT_EQ(el->GetBasisEintrag(0)->GetID(), el->GetID() + ".1");
            EXPECT_EQ(el->m_nState, 0) << el->GetID();
        }
        bg.calls.pop_back();
    }
}

namespace {

// A basic element on a plane of the bar: origin on the plane, position and
// X axis in the zero-point system.
std::unique_ptr<CNewBasicElement> ElementOn(int type, const CCoordinateSystem* plane, double x, double y,
                                            const CVektor& xAxis = CVektor(1, 0, 0), bool mirrored = false)
{
    // The 8 is the same number under which the division test fetches the machine data that it
    // changes.
    auto e = std::make_unique<CNewBasicElement>(type, 8);
    CCoordinateSystem o;
    o.SetReferenceSystem(plane);
    o.ReferenceVector.SetVector(xAxis);
    // Mirroring is expressed by a left-handed system, and both the origin and the zero point get
    // the same handedness.
    o.SetRightHanded(!mirrored);
    // Called once the axis and the handedness are set, so that the angle belongs to their final
    // values.
    o.ComputeRotationAngle();
    e->SetOriginCoordinateSystem(o);
    CCoordinateSystem z;
    // The position goes into the zero-point system while the plane and the direction sit in the
    // origin system. A drilling created with x = 400 must therefore show 400 as its \"Position X\"
    // later.
    z.ReferencePosition.SetVector(CVektor(x, y, 0));
    z.SetRightHanded(!mirrored);
    e->SetZero_PointCoordinateSystem(z);
    return e;
}

// A missing host gives an empty text instead of a null access.
std::string Text(unsigned id)
{
    krv::HostLink* host = krv::GetHostLink();
    return host != nullptr ? host->LoadText(id) : std::string();
}

// Looks up a parameter by name in table T5; the first match wins. A name that is not there gives
// -12345.0, a value that no case uses as a real parameter, so a test can also check that a
// parameter is absent.
double Param(const CBasisEintrag& e, const char* name)
{
    for (const CParameterEintrag& p : e.m_T[5])
        if (p.m_strName == name)
            return p.m_dWert;
    return -12345.0;
}

}  // namespace

// Converts one element of each kind straight through SelectMachiningMacro, without a macro around
// it, and compares the returned entry with a table of expectations.
TEST_F(ConvertMacroTest, EntryForEachElementKindWithSideMirrorAxisAndParameters)
{
    CCoordinateSystem_pArray planes = macrotest::BarPlanes();
    const CCoordinateSystem* oben = planes.GetCoordinateSystemFromName("oben");
    GiveProfile(bg_, -70.0, 80.0);
    ConvertBg bg(&bg_, planes);

    // Each case owns its element. Its data must be filled in before the element is moved into the
    // list, because the local pointer is null afterwards.
    struct Case {
        const char* what;
        std::unique_ptr<CNewBasicElement> element;
        const char* base;  // "" = none
        unsigned description;
        int state;
        int mirrorAxis;
        const char* param;  // a parameter to check, or null
        double value;
    };
    std::vector<Case> cases;
    // A slot has no corner radius of its own in this data, so the expected one is derived: the
    // smaller of 80 and 10 is 10, and half of it is 5.
    auto slot = ElementOn(4, oben, 200, 35);
    slot->m_DataSet.Slot.Write().Length.Value = 80;
    slot->m_DataSet.Slot.Write().Width.Value = 10;
    slot->m_DataSet.Slot.Write().Depth.Value = 2;
    cases.push_back(
        {"slot: half the smaller side as corner radius", std::move(slot), "B000073", 34479, 0, 0, "Eckenradius", 5.0});
    auto rect = ElementOn(5, oben, 300, 35);
    rect->m_DataSet.Rectangle.Write().Length.Value = 40;
    rect->m_DataSet.Rectangle.Write().Width.Value = 12;
    rect->m_DataSet.Rectangle.Write().Depth.Value = 2;
    // The radius 3 differs from half the smaller side, which would be 12 / 2 = 6, so the case
    // fails if the slot's rule were applied to rectangles.
    rect->m_DataSet.Rectangle.Write().CornerRadius.Value = 3;
    cases.push_back({"rectangle: its own corner radius", std::move(rect), "B000073", 34481, 0, 0, "Eckenradius", 3.0});
    auto drill = ElementOn(1, oben, 400, 30);
    drill->m_DataSet.Circle.Write().Diameter.Value = 10;
    drill->m_DataSet.Circle.Write().Depth.Value = 3;
    cases.push_back({"drilling at its position", std::move(drill), "B000071", 34478, 0, 0, "Position X", 400.0});
    // A right-handed system with its X axis turned round gives mirror axis 2.
    auto reversed = ElementOn(1, oben, 500, 30, CVektor(-1, 0, 0));
    reversed->m_DataSet.Circle.Write().Diameter.Value = 10;
    reversed->m_DataSet.Circle.Write().Depth.Value = 3;
    cases.push_back({"X axis along the plane's -X", std::move(reversed), "B000071", 34478, 0, 2, nullptr, 0});
    // Only the handedness differs from the case before, and the expected mirror axis changes from
    // 2 to 1. Axis and handedness must therefore be evaluated together.
    auto mirrored = ElementOn(1, oben, 600, 30, CVektor(-1, 0, 0), true);
    mirrored->m_DataSet.Circle.Write().Diameter.Value = 10;
    mirrored->m_DataSet.Circle.Write().Depth.Value = 3;
    cases.push_back({"the same mirrored", std::move(mirrored), "B000071", 34478, 0, 1, nullptr, 0});
    // Even without a base element an entry is returned. It carries the macro name and the
    // description text and reports the failure through state 3.
    auto notch = ElementOn(12, oben, 0, 0);
    cases.push_back({"notch: no base element", std::move(notch), "", 34542, 3, 0, nullptr, 0});
    // State 3 does not imply a missing base: here the base name is set and the entry still fails.
    auto cut = ElementOn(10, oben, 0, 0);
    cut->m_DataSet.SimpleCut.Write().CuttingDirection = 2;
    cases.push_back({"simple cut with cutting direction 2", std::move(cut), "B000024", 34486, 3, 0, nullptr, 0});

    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The 500.0 is the tool reach, which is read back below from the entry's upper tool
        // requirement.
        std::unique_ptr<CBasisEintrag> e =
            SelectMachiningMacro(*c.element, "M1", "text", bg, false, nullptr, 500.0, nullptr);
        ASSERT_NE(e, nullptr);
        SCOPED_TRACE(Describe(*e));
        EXPECT_EQ(e->GetBasiselementName(), c.base);
        // The expected text is loaded through the host by its number, so the test does not depend
        // on the wording or the language of the texts.
        EXPECT_EQ(*e->m_pStrings[CBasisEintrag::kNameDritter], Text(c.description));
        EXPECT_EQ(e->GetStatus(), c.state);
        EXPECT_EQ(e->GetMakroName(), "M1");
        // Side, mirror axis and tool reach are compared only for entries that were evaluated
        // without error.
        if (c.state == 0) {
            EXPECT_EQ(e->GetBearbeitungsseite(), 1);
            EXPECT_EQ(e->GetSpiegelachse(), c.mirrorAxis);
            EXPECT_DOUBLE_EQ(e->m_ToolData.m_ToolMax->m_dSpitzenlaenge, 500.0);
        }
        if (c.param != nullptr) {
            EXPECT_DOUBLE_EQ(Param(*e, c.param), c.value);
        }
        // The BG's system parameters are back at their rest values.
        EXPECT_DOUBLE_EQ(bg.g[31].m_dWert, 0.0);
        // Checked after every case, including those that end in state 3, so a failing conversion
        // must restore these parameters as well. Values left behind would leak into the next
        // conversion on the same BG.
        EXPECT_DOUBLE_EQ(bg.g[12].m_dWert, 100.0);
    }
}

// The tool reach given to the conversion becomes the reach limit of the
// entry's tool check (the upper requirement's overrun) and stays as given
// through the script run: a limit below the cutter's overrun of 2.0 rejects
// it and remembers its place as found with the value 6.
TEST_F(ConvertMacroTest, ToolReachIsTheReachLimitOfTheToolCheck)
{
    CCoordinateSystem_pArray planes = macrotest::BarPlanes();
    const CCoordinateSystem* oben = planes.GetCoordinateSystemFromName("oben");
    GiveProfile(bg_, -70.0, 80.0);
    ConvertBg bg(&bg_, planes);
    auto drill = ElementOn(1, oben, 400, 30);
    drill->m_DataSet.Circle.Write().Diameter.Value = 10;
    drill->m_DataSet.Circle.Write().Depth.Value = 3;
    // A reach of 0.0 passes although it is below the overrun of 2.0, so zero acts as no limit.
    // 500.0 and 2.5 lie above the overrun and pass; 1.0 lies below it and gives state 2. The found
    // value 0 stands for no remembered place.
    const struct {
        double reach;
        int state;
        int foundValue;
    } cases[] = {{0.0, 0, 0}, {500.0, 0, 0}, {2.5, 0, 0}, {1.0, 2, 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reach);
        // The same element is converted again for each reach, so a result must not depend on the
        // conversion before it.
        std::unique_ptr<CBasisEintrag> e =
            SelectMachiningMacro(*drill, "M1", "text", bg, false, nullptr, c.reach, nullptr);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->GetStatus(), c.state) << Describe(*e);
        EXPECT_DOUBLE_EQ(e->m_ToolData.m_ToolMax->m_dSpitzenlaenge, c.reach);
        EXPECT_EQ(e->m_ToolData.m_FoundPlace.IsValid(), c.foundValue != 0);
        EXPECT_EQ(e->m_ToolData.m_nFoundValue, c.foundValue);
        if (c.state == 2) {
            EXPECT_EQ(e->m_FehlerInfo.m_FehlerDaten.m_nFehlerNr, 1070);
        }
    }
}

// Follows one element through a failing conversion and a repeated, successful one, then tries a
// macro that cannot be converted at all.
TEST_F(ConvertMacroTest, ElementStatesAfterConversion)
{
    CCoordinateSystem_pArray planes = macrotest::BarPlanes();
    const CCoordinateSystem* oben = planes.GetCoordinateSystemFromName("oben");
    GiveProfile(bg_, -70.0, 80.0);
    ConvertBg bg(&bg_, planes);

    // Two machining settings for one entry: every entry fails with 16001.
    auto drill = ElementOn(1, oben, 400, 30);
    drill->m_DataSet.Circle.Write().Diameter.Value = 10;
    drill->m_DataSet.Circle.Write().Depth.Value = 3;
    // The settings below take IDs under this one, \"E1.1\" and \"E1.2\", while the drilling
    // produces a single entry. That leaves two settings for one entry.
    drill->SetID("E1", -1, nullptr);
    for (int i = 1; i <= 2; ++i) {
        CMachiningSetting s;
        s.SetID("E1." + std::to_string(i));
        drill->SetMachiningSetting(s);
    }
    CMakroEintrag call;
    // The return value is true even though the entry fails; the failure shows in the element's
    // state and in the entry's error data. A caller that looks only at the result would miss it.
    EXPECT_TRUE(ConvertBasicElement(*drill, call, bg, true));
    ASSERT_EQ(drill->GetBasisEintragCount(), 1);
    EXPECT_EQ(drill->m_nState, 3);
    // The element hands out its entry through a more general type, so the cast is needed to reach
    // status and error data.
    auto* e = dynamic_cast<CBasisEintrag*>(drill->GetBasisEintrag(0));
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->GetStatus(), 3);
    EXPECT_EQ(e->m_FehlerInfo.m_FehlerDaten.m_nFehlerNr, 16001);
    EXPECT_EQ(e->m_FehlerInfo.m_FehlerDaten.m_nGruppe, 132);
    ASSERT_EQ(call.m_Schritte.size(), 1u);
    // Element and BG must refer to the same entry object, not to two equal ones.
    EXPECT_EQ(bg.entries[call.m_Schritte[0]], e);

    // Converting again replaces the element's entries in the BG.
    drill->MachiningSettings().clear();
    EXPECT_TRUE(ConvertBasicElement(*drill, call, bg, true));
    EXPECT_EQ(drill->m_nState, 0);
    // Still one entry: the failed one was replaced and the new one not merely appended.
    EXPECT_EQ(bg.entries.size(), 1u);
    ASSERT_EQ(drill->GetBasisEintragCount(), 1);
    EXPECT_EQ(drill->GetBasisEintrag(0)->GetCamState(), 0);

    // A macro whose origin chain has no side plane is not converted.
    CConvertMacro loose(8);
    // Unlike the failing element above, this case is reported through the return value.
    EXPECT_FALSE(loose.Convert(bg, 0));
}

// The expected cutter is the largest one whose radius fits within the corner radius. For 5.0 that
// is radius 4, so diameter 8; for 10.0 it is radius 6, so diameter 12; for 2.0 even radius 2.5 is
// too large.
TEST_F(ConvertMacroTest, ZeroWidthPolylineTakesTheStockCutterBelowItsCornerRadius)
{
    CCoordinateSystem_pArray planes = macrotest::BarPlanes();
    const CCoordinateSystem* oben = planes.GetCoordinateSystemFromName("oben");
    GiveProfile(bg_, -70.0, 80.0);
    ConvertBg bg(&bg_, planes);

    // The example stock's end mills have radii 2.5, 4 and 6.
    struct Case {
        double cornerRadius;
        double diameter;  // 0: no cutter fits
    };
    for (const Case c : {Case{5.0, 8.0}, Case{10.0, 12.0}, Case{2.0, 0.0}}) {
        SCOPED_TRACE(c.cornerRadius);
        auto line = ElementOn(9, oben, 100, 35);
        CBasicElementPolylineDataSet& pl = line->m_DataSet.Polyline.Write();
        // Three points give two connected lines with a right-angled corner at (40, 0), where the
        // corner radius matters.
        const CVektor p[] = {CVektor(0, 0, 0), CVektor(40, 0, 0), CVektor(40, 20, 0)};
        for (int i = 0; i < 2; ++i)
            pl.GeoCurve.Add(CGeoCurveElement(CGeoLineElement(CCamVector(p[i]), CCamVector(p[i + 1]))));
        pl.Depth = 2.0;
        pl.CornerRadius = c.cornerRadius;
        std::unique_ptr<CBasisEintrag> e =
            SelectMachiningMacro(*line, "M1", "text", bg, false, nullptr, 500.0, nullptr);
        ASSERT_NE(e, nullptr);
        if (c.diameter > 0.0) {
            EXPECT_DOUBLE_EQ(Param(*e, "Durchmesser"), c.diameter) << Describe(*e);
        } else {
            // Without a fitting cutter an entry is still returned, but its tool type is -1 and no
            // diameter parameter is written, which Param reports as -12345.0.
            EXPECT_EQ(e->GetToolData().m_ToolMax->m_nWzTyp, -1);
            EXPECT_DOUBLE_EQ(Param(*e, "Durchmesser"), -12345.0);
        }
    }
}

// Checks first the decision whether an element is divided, then that the division itself leaves
// nothing behind when it declines.
TEST_F(ConvertMacroTest, DivisionOnTheMachineByDepthAndSide)
{
    CCoordinateSystem_pArray planes = macrotest::BarPlanes();
    CMachineData_Krv* data = manager_->GetMachineData(8);
    ASSERT_NE(data, nullptr);
    // The machine data belongs to the manager and not to this test, so the old threshold is kept
    // and written back at the end. After this point only EXPECT checks are used, because an ASSERT
    // would leave the test before the value is restored.
    const double before = data->m_dBearbeitungstiefeAufteilen;
    data->m_dBearbeitungstiefeAufteilen = 30.0;

    struct Case {
        const char* side;
        double depth;
        bool divided;
    };
    // The threshold of 30.0 is inclusive: 30.0 is divided, 29.9 is not. On \"rechts\" even 40.0 is
    // not divided, so the depth alone does not decide.
    for (const Case c : {Case{"oben", 40.0, true}, Case{"unten", 30.0, true}, Case{"oben", 29.9, false},
                         Case{"rechts", 40.0, false}}) {
        SCOPED_TRACE(std::string(c.side) + " " + std::to_string(c.depth));
        auto drill = ElementOn(1, planes.GetCoordinateSystemFromName(c.side), 100, 30);
        drill->m_DataSet.Circle.Write().Diameter.Value = 10;
        drill->m_DataSet.Circle.Write().Depth.Value = c.depth;
        EXPECT_EQ(NeedsDivisionOnMachine(*drill), c.divided);
    }

    // Tapped holes and countersinks are never divided; a drilling whose walls
    // cannot be found (no profile) is not either, and leaves no entry behind.
    GiveProfile(bg_, 0.0, 0.0);
    ConvertBg bg(&bg_, planes);
    CMakroEintrag call;
    for (int type : {7, 2, 1}) {
        SCOPED_TRACE(type);
        auto e = ElementOn(type, planes.GetCoordinateSystemFromName("oben"), 100, 30);
        e->m_DataSet.Circle.Write().Diameter.Value = 10;
        // 60 is twice the threshold, so the depth cannot be the reason why these elements stay
        // whole.
        e->m_DataSet.Circle.Write().Depth.Value = 60;
        std::vector<std::unique_ptr<CNewBasicElement>> pieces;
        EXPECT_FALSE(DivideBasicElementForMachine(pieces, *e, call, bg));
        EXPECT_TRUE(pieces.empty());
        EXPECT_EQ(e->GetBasisEintragCount(), 0);
    }
    data->m_dBearbeitungstiefeAufteilen = before;
}

// A converted macro that takes over the basic elements of a macro read from
// the file (the macro is discarded after) is what a converted copy is: the
// same elements on its own systems, converted into the same entries. An
// element with a machining setting, which a copy leaves out, is copied and
// stays with its macro.
TEST_F(ConvertMacroTest, MacroTakingItsElementsIsItsCopy)
{
    ASSERT_NO_FATAL_FAILURE(ReadBar("BGE00001.01"));
    GiveProfile(bg_, -70.0, 80.0);
    ConvertBg bg(&bg_, bar_.ProgrammingPlanes());

    for (int m = 0; m < 2; ++m) {
        SCOPED_TRACE(m);
        CNewMacro& from = *bar_.Macros()[m];
        const int count = from.GetBasicElementCount();
        ASSERT_GT(count, 0);
        // The macro's first element carries a setting: it is copied (its copy without it).
        CNewBasicElement* kept = from.GetBasicElement(0);
        CMachiningSetting setting;
        setting.SetID(kept->GetID() + ".1");
        ASSERT_TRUE(kept->SetMachiningSetting(setting));
        // The addresses are noted before the move. Equal addresses afterwards prove that the
        // elements were taken over and not copied.
        std::vector<const CNewBasicElement*> movable;
        for (int j = 1; j < count; ++j)
            movable.push_back(from.GetBasicElement(j));

        // The copy has to be made first, because the move below empties the source except for the
        // element with the setting.
        CConvertMacro copied(from);
        CConvertMacro taken(std::move(from));
        // The source is read after the move on purpose: what stays in it is part of the behaviour
        // under test.
        ASSERT_EQ(from.GetBasicElementCount(), 1);
        EXPECT_EQ(from.GetBasicElement(0), kept);
        EXPECT_FALSE(kept->GetMachiningSettings().empty());
        ASSERT_EQ(taken.GetBasicElementCount(), count);
        ASSERT_EQ(copied.GetBasicElementCount(), count);
        for (int j = 0; j < count; ++j) {
            SCOPED_TRACE(j);
            const CNewBasicElement& a = *copied.GetBasicElement(j);
            const CNewBasicElement& b = *taken.GetBasicElement(j);
            // Element 0 is a copy in both macros, so only the elements from index 1 on can be
            // compared by address.
            if (j > 0) {
                EXPECT_EQ(&b, movable[static_cast<std::size_t>(j - 1)]);
            }
            EXPECT_EQ(b.GetID(), a.GetID());
            EXPECT_EQ(b.GetType(), a.GetType());
            EXPECT_TRUE(b.GetMachiningSettings().empty());
            // A taken element must be attached to its new macro completely: its parent is the new
            // macro, its origin refers to the new macro's zero point, and its zero point refers to
            // its own origin. A link left to the old macro would dangle once that is discarded.
            EXPECT_EQ(b.GetParent().GetIdentifier(), static_cast<CElementIdentifer*>(&taken));
            EXPECT_EQ(b.GetOriginCoordinateSystem().GetReferenceSystem(), &taken.GetZeroPointCoordinateSystem());
            EXPECT_EQ(b.GetZeroPointCoordinateSystem().GetReferenceSystem(), &b.GetOriginCoordinateSystem());
            const CVektor pa = a.GetReferencepositionImHauptsystem(nullptr);
            const CVektor pb = b.GetReferencepositionImHauptsystem(nullptr);
            // Compared exactly and without a tolerance, since both sides must go through the same
            // calculation with the same values.
            EXPECT_EQ(pb.x, pa.x);
            EXPECT_EQ(pb.y, pa.y);
            EXPECT_EQ(pb.z, pa.z);
        }

        // Both converted: the same entries, table by table.
        std::vector<int> first;
        for (CConvertMacro* macro : {&copied, &taken}) {
            bg.calls.push_back(&macro->GetMakroEintrag());
            first.push_back(bg.entries.GetSize());
            ASSERT_TRUE(macro->Convert(bg, 0));
            bg.calls.pop_back();
        }
        const std::size_t steps = copied.GetMakroEintrag().m_Schritte.size();
        ASSERT_EQ(taken.GetMakroEintrag().m_Schritte.size(), steps);
        // The taken macro must have added exactly one entry for each step.
        ASSERT_EQ(static_cast<std::size_t>(bg.entries.GetSize()), static_cast<std::size_t>(first[1]) + steps);
        for (std::size_t i = 0; i < steps; ++i) {
            const CBasisEintrag& a = *bg.entries[static_cast<int>(copied.GetMakroEintrag().m_Schritte[i])];
            const CBasisEintrag& b = *bg.entries[static_cast<int>(taken.GetMakroEintrag().m_Schritte[i])];
            SCOPED_TRACE(Describe(b));
            EXPECT_EQ(b.GetBasiselementName(), a.GetBasiselementName());
            EXPECT_EQ(b.GetStatus(), a.GetStatus());
            EXPECT_EQ(b.GetBearbeitungsseite(), a.GetBearbeitungsseite());
            // Size, names and values of tables T0 to T7 must agree, so a difference in any
            // parameter shows up with its table and position.
            for (int t = 0; t < 8; ++t) {
                const CParameterArray& ta = a.Tabelle(t);
                const CParameterArray& tb = b.Tabelle(t);
                ASSERT_EQ(tb.size(), ta.size()) << "T" << t;
                for (std::size_t k = 0; k < ta.size(); ++k) {
                    EXPECT_EQ(tb[k].m_strName, ta[k].m_strName) << "T" << t << " " << k;
                    EXPECT_EQ(tb[k].m_dWert, ta[k].m_dWert) << "T" << t << " " << k;
                }
            }
        }
    }
}
