/*
 * Checks that a bar survives being written to XML and read back, and pins down what the reader
 * accepts, converts and refuses. MakeBar fills a bar by hand for the writing tests; the reading
 * tests pass literal XML through ReadText, which stores it in a temporary file and hands it to
 * ReadBack. ReadBack installs the test profile loader before reading, because the article in the
 * file makes the reader ask for a profile, which supplies the programming planes. Some tests skip
 * the file and give a parsed document straight to Read_Xml. Texts are Windows-1252 in memory and
 * UTF-8 in the file.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "CamBarTestSupport.h"
#include "platform/Text.h"
#include "platform/Xml.h"

namespace fs = std::filesystem;
using camtest::Dump;

namespace {

// The process ID keeps test programs running side by side apart. Within one process each call
// gives the same path, so a remove_all by one user of the directory also deletes what another has
// put there.
fs::path TempDir()
{
    const fs::path d = fs::temp_directory_path() / ("camxml_" + std::to_string(::getpid()));
    fs::create_directories(d);
    return d;
}

CCamParameter P(double v, const std::string& f = {})
{
    CCamParameter p;
    p.Value = v;
    p.Formula = f;
    return p;
}

// Changes value and formula in place and leaves the parameter's other fields, such as its name,
// untouched, whereas P builds a new parameter.
void SetP(CCamParameter& p, double v, const std::string& f = {})
{
    p.Value = v;
    p.Formula = f;
}

// A line from (0,0) to (10,0) followed by an arc through (15,5) to (20,0), a half circle of radius
// 5 that starts where the line ends.
CGeoCurve Curve()
{
    CGeoCurve c;
    c.Add(CGeoCurveElement(CGeoLineElement(CCamVector(CVektor(0, 0, 0)), CCamVector(CVektor(10, 0, 0)))));
    CGeoArcElement a;
    a.StartPoint.SetVector(CVektor(10, 0, 0));
    a.ArcPoint.SetVector(CVektor(15, 5, 0));
    a.EndPoint.SetVector(CVektor(20, 0, 0));
    // Set after SetVector, which would clear it. It gives one curve point a formula that has to
    // survive writing and reading.
    a.EndPoint.Y.Formula = "bDepth*0";
    c.Add(CGeoCurveElement(a));
    return c;
}

// One basic element of the kind, placed at x on its reference.
std::unique_ptr<CNewBasicElement> Element(int type, double x, const CCoordinateSystem* ref)
{
    auto e = std::make_unique<CNewBasicElement>(type, 0);
    CCoordinateSystem o;
    // The reference is kept as a pointer, so the system passed in has to outlive its use by the
    // element. The callers pass planes of the bar or zero-point systems of macros.
    o.SetReferenceSystem(ref);
    o.ReferencePosition.SetVector(CVektor(x, 10, 0));
    e->SetOriginCoordinateSystem(o);
    CCoordinateSystem z;
    z.ReferencePosition.SetVector(CVektor(1.5, 2.25, 0));
    // The formula follows SetVector because setting the vector drops formulas.
    z.ReferencePosition.X.Formula = "mMacroPara_1/2";
    z.DirectionVector.SetVector(CVektor(0, 0, -1));
    z.ReferenceVector.SetVector(CVektor(0, 1, 0));
    e->SetZero_PointCoordinateSystem(z);
    e->m_strIdentity = "id" + std::to_string(type);
    e->m_strReferencePoint = "StartY";
    e->m_nCounterDirection = 2;
    // The circle alone gets a countersink mode other than 0; FileRules finds this 2 again as the
    // attribute Broach.
    e->m_nCounterSink = type == 1 ? 2 : 0;
    e->m_nPreDrillOperation = 1;
    e->m_dFeedRateFactor = 85.5;
    // Even types get true and odd ones false, so both values pass through the file.
    e->m_bWallDetection = type % 2 == 0;
    e->m_bStartPointInProfileAllowed = true;
    e->m_nToolBreakageCheck = 2;
    e->m_strToolIdentifier = "T\xE4" + std::to_string(type);  // Windows-1252 umlaut
    e->m_dSpeedRate = 12000;
    e->m_dFeedRateDrill = 1.25;
    e->m_dFeedRateMill = 2.5;
    e->m_dForceInfeed = 0.1;
    e->m_dMaxInfeed = 7;
    e->m_nHighLight = 1;
    e->m_Walls.push_back(CWandung(2.0, CVektor(0, 0, -1.5)));
    CBasicElementDataSet& d = e->m_DataSet;
    // Serial numbers run from 101 to 112 and the index cycles from 0 to 3 (type 4 gives 0, type 7
    // gives 3), so elements mixed up on the way would show.
    d.SerialNumber = 100 + type;
    d.Zeropoint_Index = type % 4;
    // Fills the data set that belongs to the element's own type and no other. In most kinds at
    // least one dimension carries a formula or an odd value, so that value and formula are both
    // tested.
    switch (type) {
    case 1:
        SetP(d.Circle.Write().Depth, 20, "L/3");
        SetP(d.Circle.Write().Diameter, 8.5);
        break;
    case 2:
        SetP(d.Countersink.Write().Depth, 3);
        SetP(d.Countersink.Write().Diameter, 10);
        SetP(d.Countersink.Write().Angle, 90, "45*2");
        break;
    case 3:
        SetP(d.Arcslot.Write().Depth, 5);
        SetP(d.Arcslot.Write().Width, 6);
        SetP(d.Arcslot.Write().Radius, 30);
        SetP(d.Arcslot.Write().EditingAngle, 45);
        SetP(d.Arcslot.Write().StartAngle, 10, "a");
        break;
    case 4:
        SetP(d.Slot.Write().Depth, 5);
        SetP(d.Slot.Write().Width, 8);
        SetP(d.Slot.Write().Length, 40, "bWidth*5");
        break;
    case 5:
        SetP(d.Rectangle.Write().Depth, 5);
        SetP(d.Rectangle.Write().Width, 20);
        SetP(d.Rectangle.Write().Length, 30);
        SetP(d.Rectangle.Write().CornerRadius, 4);
        break;
    case 6:
        SetP(d.Keyhole.Write().Depth, 5);
        SetP(d.Keyhole.Write().Width, 6);
        SetP(d.Keyhole.Write().Length, 16);
        SetP(d.Keyhole.Write().Diameter, 12);
        break;
    case 7:
        SetP(d.Tapedhole.Write().Depth, 15);
        SetP(d.Tapedhole.Write().TappingDrillHoleDepthOffset, 2);
        SetP(d.Tapedhole.Write().Diameter, 6);
        break;
    case 8:
        d.Line.Write().EndPoint.SetVector(CVektor(50, 5, 0));
        d.Line.Write().EndPoint.X.Formula = "L-10";
        SetP(d.Line.Write().Depth, 1);
        SetP(d.Line.Write().Width, 2);
        break;
    case 9:
        d.Polyline.Write().GeoCurve = Curve();
        // The literal is split because a hex escape takes in as many hex digits as follow: without
        // the break, 'b' and 'e' of "ber" would become part of the escape.
        d.Polyline.Write().Description = "Kontur \xFC"
                                         "ber alles";
        // These three are plain numbers here rather than parameters, so they carry no formula. A
        // third has no finite decimal form, which makes it a test of the digits written.
        d.Polyline.Write().Depth = 2.125;
        d.Polyline.Write().Width = 6.0;
        d.Polyline.Write().CornerRadius = 0.3333333333333333;
        break;
    case 10:
        SetP(d.SimpleCut.Write().Depth, 80);
        SetP(d.SimpleCut.Write().Length, 70);
        SetP(d.SimpleCut.Write().CuttingWidth, 4.2);
        d.SimpleCut.Write().CuttingDirection = 1;
        break;
    case 11:
        d.AngleCut.Write().CutVector_A.SetVector(CVektor(0, 1, 0));
        d.AngleCut.Write().CutVector_B.SetVector(CVektor(0.7071067811865476, 0, 0.7071067811865476));
        SetP(d.AngleCut.Write().CuttingWidth, 4.2);
        break;
    case 12:
        d.Notch.Write().NotchVector.SetVector(CVektor(0, 0, 1));
        d.Notch.Write().GeoCurve = Curve();
        d.Notch.Write().NotchToolContour = Curve();
        d.Notch.Write().Description = "Klinkung";
        d.Notch.Write().NotchDataVersion = 2;
        break;
    }
    return e;
}

// A bar with macros (one nested, one old-style), every kind of basic element,
// a plane of its own, presettings, surfaces, shift cut and parameters.
std::unique_ptr<CXmlBarElement> MakeBar()
{
    // The order of the steps below matters: planes first, since macros and elements point at them,
    // then the macros and elements, then the IDs, and last the presettings, which store an
    // element's ID as text.
    auto bar = std::make_unique<CXmlBarElement>();
    CBarElement& b = *bar;
    b.m_nElementTyp = 2;
    // With type 2 and duplex number 3 this gives the ID "BGE00012.3" and the file name
    // "BGE00012.03"; the number is padded to five digits in both, the duplex number to two in the
    // file name.
    b.m_strOptimizationNumber = "12";
    b.m_nDuplexNumber = 3;
    b.m_Article.Name = "101070";
    b.m_Article.System = "S70";
    b.m_Article.Manufacturer = "Beispiel";
    b.m_Article.Height = 64;
    b.m_nFixPosition = 0;
    b.m_dLength = 6000.5;
    b.m_nReferenceValue = 4;
    b.m_nIsNumber = 1;
    b.m_strName = "Rahmen";
    b.m_strInformation = "Info";
    b.m_strIdentity = "I";
    b.m_strUniqueID = "U-1";
    b.m_strItemName = "Item";
    b.m_strItemNumber = "4711";
    b.m_strObjectName = "Obj";
    b.m_strProjectNumber = "P1";
    b.m_strProjectDescription = "Projekt \xC4";
    b.m_strItemDescription = "Fenster";
    b.m_dXYPlaneStart = 90;
    b.m_dXYPlaneEnd = 45;
    b.m_dXZPlaneStart = 90;
    b.m_dXZPlaneEnd = 90.25;
    b.m_nFixedStop = 1;
    b.m_nUsePresettings = 1;
    b.m_Surfaces["Inside"].ColourID = "9016";
    b.m_Surfaces["Inside"].Colour = "wei\xDF";
    b.m_Surfaces["Outside"].CoatingID = "C1";
    b.m_Parameters.push_back(P(1.5, "x+1"));
    b.m_Parameters.back().Name = "P\xE4r";  // Windows-1252 umlaut
    b.m_ShiftCut.ShiftCut_Active = 1;
    b.m_ShiftCut.Max_Cut_Overlap = 2.5;
    b.m_ShiftCut.Repetion = 3;
    b.m_ShiftCut.CuttingWidth = 4.2;
    b.m_ShiftCut.DataVersion = 1.1;

    CProfilPointer profile;
    // The profile name is the article name and the two-digit fixing position, here 101070 and 0,
    // which is also what the reader will ask for when it loads the written file.
    camtest::LoadTestProfile("101070.00", profile, 0);
    CConvertBarElement::LoadProgrammingPlanesFromProfile(*profile.GetProfil(), b.m_dLength, true, b.ProgrammingPlanes(),
                                                         nullptr);
    // A tilted plane that hangs on the bar's first plane. Its direction has length 1 (0.36 +
    // 0.64), and type 8 is what gets it written to the file, unlike the planes taken from the
    // profile.
    auto own = std::make_unique<CCoordinateSystem>(8, "schraeg", true, CVektor(100, 0, 64), CVektor(0, 0.6, -0.8),
                                                   CVektor(1, 0, 0), CVektor(500, 40, 0), b.ProgrammingPlanes()[0]);
    own->Identifer().Identifer = 7;
    b.ProgrammingPlanes().Add(std::move(own));
    // Looked up after the bar's own plane has been added, so that "schraeg" is found too. The
    // pointers lead into the bar's planes.
    const CCoordinateSystem* oben = b.ProgrammingPlanes().GetCoordinateSystemFromName("oben");
    const CCoordinateSystem* rechts = b.ProgrammingPlanes().GetCoordinateSystemFromName("rechts");
    const CCoordinateSystem* schraeg = b.ProgrammingPlanes().GetCoordinateSystemFromName("schraeg");

    auto m = std::make_unique<CNewMacro>();
    m->m_strName = "Makro";
    m->m_strIdentity = "MI";
    m->m_strReferencePoint = "End";
    m->m_nMacroPriority = 5;
    CCoordinateSystem mo;
    mo.SetReferenceSystem(oben);
    mo.Zero_Point_Index = 1;
    mo.ReferencePosition.SetVector(CVektor(-200, 20, 0));
    m->SetOriginCoordinateSystem(mo);
    m->m_Parameters.push_back(P(10, "5*2"));
    m->m_Parameters.back().Name = "Abstand";
    auto sub = std::make_unique<CNewMacro>();
    sub->m_strName = "Sub";
    sub->m_bMacroDisabled = true;
    CCoordinateSystem so;
    // Points at a system inside the outer macro. Moving the owning unique_ptr into the bar later
    // does not move the macro itself, so the address stays good.
    so.SetReferenceSystem(&m->GetZeroPointCoordinateSystem());
    sub->SetOriginCoordinateSystem(so);
    sub->AddBasicElement(Element(1, 5, &sub->GetZeroPointCoordinateSystem()), false, false);
    m->AddMacro(std::move(sub), false);
    // One element of each of the twelve kinds, at x = 10 to 120, all placed on the macro's
    // zero-point system.
    for (int type = 1; type <= 12; ++type)
        m->AddBasicElement(Element(type, 10.0 * type, &m->GetZeroPointCoordinateSystem()), false, false);
    b.AddMacro(std::move(m));

    auto old = std::make_unique<CNewMacro>();
    old->m_strName = "M000646";
    auto od = std::make_unique<COldMacroData>();
    od->Macro_Name = "M000646";
    od->Macro_Path = "Makros";
    od->Table_Index = 2;
    old->SetOldMacroData(std::move(od));
    CCoordinateSystem oo;
    // Hangs on the bar's own plane, so the reader must have that plane in place before it can
    // resolve this reference.
    oo.SetReferenceSystem(schraeg);
    old->SetOriginCoordinateSystem(oo);
    old->m_Parameters.push_back(P(3));
    b.AddMacro(std::move(old));

    b.AddBasicElement(Element(4, 300, rechts));
    // Run once the elements are in place, since their IDs follow from the bar's and from their
    // position. The name is empty because the bar forms its ID from its type and numbers.
    const CCamElementPointer self(CCamElementPointer::kBar, &b);
    b.SetID("", -1, &self);

    CPresetting g;
    g.m_Clamps.push_back(CClampPresetting{});
    g.m_Clamps.back().Position = 512.5;
    CMachiningSetting s;
    // The first element of the first macro is "BGE00012.3.1.2", so this setting is stored as
    // "BGE00012.3.1.2.1". Read before the IDs were given, the text would belong to no element.
    s.Set(b.Macros()[0]->GetBasicElement(0)->GetID() + ".1", CToolPlace(12, 2, 8, 0, CToolPlace::kArtMagazine), 2, 3, 1,
          CSchwenkwinkel(0, 90, CSchwenkwinkel::kUnset));
    s.m_nTablePosition = 2;
    g.m_Machinings.push_back(s);
    // A setting with nothing but an ID, and below a presetting with no content, check that default
    // values come back as defaults.
    CMachiningSetting free;
    free.SetID("x.2");
    g.m_Machinings.push_back(free);
    b.m_Presettings.push_back(g);
    b.m_Presettings.push_back(CPresetting());
    return bar;
}

// Reads a file with the test profile loader and checks the outcome against expectOk. A failed
// check is reported but does not stop the calling test.
CConvertBarElement ReadBack(const fs::path& file, bool expectOk = true, std::string* message = nullptr)
{
    CConvertBarElement read;
    read.SetProfileLoader(&camtest::LoadTestProfile);
    // The caller's text goes in first, so a test can tell a message the reader left alone from one
    // it replaced.
    std::string msg = message != nullptr ? *message : std::string();
    EXPECT_EQ(read.ReadXmlBarFile(file.string(), msg), expectOk) << msg;
    if (message != nullptr)
        *message = msg;
    return read;
}

}  // namespace

TEST(CamXml, RoundTripKeepsEveryField)
{
    const fs::path dir = TempDir();
    // Has to stand before Create_XmlFile is called without a name, because the job directory that
    // call writes to comes from here.
    camtest::ManagerGuard manager(dir.string());
    auto bar = MakeBar();
    std::string bg;
    ASSERT_TRUE(bar->CreateFullBgName(bg));
    EXPECT_EQ(bg, "BGE00012.03");
    EXPECT_EQ(bar->GetID(), "BGE00012.3");
    EXPECT_EQ(bar->Macros()[0]->GetID(), "BGE00012.3.1");
    // A macro's nested macros are numbered before its basic elements, so the submacro gets .1 and
    // the first basic element .2. An element directly on the bar follows the two macros as 3 and
    // gets one more level, hence ".3.1".
    EXPECT_EQ(bar->Macros()[0]->GetMacro(0)->GetID(), "BGE00012.3.1.1");
    EXPECT_EQ(bar->Macros()[0]->GetBasicElement(0)->GetID(), "BGE00012.3.1.2");
    EXPECT_EQ(bar->BasicElements()[0]->GetID(), "BGE00012.3.3.1");

    const fs::path file = dir / "BGE00012.03.xml";
    ASSERT_TRUE(bar->Create_XmlFile());  // into the job directory, named after the BG
    ASSERT_TRUE(fs::exists(file));
    // Taken after the write, so that whatever writing changes in the bar is part of the
    // comparison.
    const std::string written = Dump(*bar);
    // Equal dumps show that reading restores what was written; the second file below also shows
    // that writing the restored bar adds or loses nothing.
    CConvertBarElement read = ReadBack(file);
    EXPECT_EQ(Dump(read), written);

    // Written again, the file is the same byte for byte.
    const fs::path again = dir / "again.xml";
    ASSERT_TRUE(read.SaveXmlFile(again.string()));
    std::ifstream a(file), b2(again);
    const std::string ta((std::istreambuf_iterator<char>(a)), {}), tb((std::istreambuf_iterator<char>(b2)), {});
    EXPECT_EQ(ta, tb);
    // UTF-8 in the file.
    EXPECT_NE(ta.find("T\xC3\xA4"), std::string::npos);
    EXPECT_NE(ta.find("Name=\"P\xC3\xA4r\""), std::string::npos);
    fs::remove_all(dir);
}

TEST(CamXml, FileRules)
{
    const fs::path dir = TempDir();
    auto bar = MakeBar();
    const fs::path file = dir / "b.xml";
    ASSERT_TRUE(bar->Create_XmlFile(file.string()));
    pugi::xml_document doc;
    ASSERT_TRUE(krv::LoadXmlFile(doc, file));
    pugi::xml_node root = doc.document_element();
    // Article ahead of the planes; only the type-8 plane is written.
    EXPECT_STREQ(root.first_child().next_sibling().name(), "Article");
    EXPECT_EQ(krv::SelectNodes(root, "Programming_Planes/Coordinatesystem").size(), 1u);
    // Attributes in byte order of their names.
    pugi::xml_node e = krv::SelectNode(root, "ProcessingList/Macro/Circle");
    ASSERT_TRUE(e);
    // Stays empty up to the first attribute, which has nothing to be compared with.
    std::string last;
    int count = 0;
    for (pugi::xml_attribute a = e.first_attribute(); a; a = a.next_attribute(), ++count) {
        const std::string name = a.name();
        // These names start the attributes of another class, whose order begins afresh. A blank
        // sorts before letters, so the comparison below passes at the seam and checks again from
        // there on.
        if (name == "Basicelement_Disabeld" || name == "Depth")
            last = " ";  // each class's attributes come in order, one class after the other
        if (!last.empty()) {
            // Strictly less, so an attribute written twice under one name fails as well.
            EXPECT_LT(last, name);
        }
        last = name;
    }
    // Without this, an element with few or no attributes would pass the loop unchecked.
    EXPECT_GT(count, 20);
    EXPECT_STREQ(e.attribute("Broach").value(), "2");
    EXPECT_STREQ(root.attribute("BarVersion").value(), "1");

    // A cross-cut macro is not written.
    bar->Macros()[1]->GetOldMacroData()->Cross_Cut_Macro = true;
    ASSERT_TRUE(bar->Create_XmlFile(file.string()));
    ASSERT_TRUE(krv::LoadXmlFile(doc, file));
    EXPECT_EQ(krv::SelectNodes(doc.document_element(), "ProcessingList/Macro").size(), 1u);
    fs::remove_all(dir);
}

namespace {
// Reads a literal bar file.
CConvertBarElement ReadText(const std::string& xml, bool expectOk = true, std::string* message = nullptr)
{
    const fs::path dir = TempDir();
    const fs::path file = dir / "t.xml";
    // The unnamed stream is closed at the end of the statement, so the text is on disk before the
    // reader opens the file.
    std::ofstream(file) << xml;
    CConvertBarElement r = ReadBack(file, expectOk, message);
    fs::remove_all(dir);
    return r;
}
// The opening tag is left open for tests to append children and the closing tag. Its values are
// valid, so a failure comes from what is appended.
const char* kHead = R"(<Bar OptimizationNumber="7" Element_Typ="1" Duplex_Number="1" Length="1450.5" ItemName="IN">)";
}  // namespace

TEST(CamXml, ReaderRules)
{
    // Planes written ahead of the article, defaults and legacy attributes.
    CConvertBarElement b = ReadText(std::string(kHead) + R"(
  <Programming_Planes><Coordinatesystem Righthand-System="1" Zero_Point_Index="0">
    <Identifer_Data Identifer="7" Name="eigen" Type="8"/></Coordinatesystem></Programming_Planes>
  <Article Name="101070"/>
  <Surface><Top Colour="x"/></Surface>
  <ProcessingList>
    <Arcslot Editingangle="30" ElementID="a"/>
    <Arcslot ElementID="b"/>
    <Drilling Broach="2" CounterSink="1"/>
    <Circle CounterSink="-1"/>
    <Unknown/>
)"
                                                         "<Circle Depth=\"2.5[b\xC3\xA4+1]\" Diameter=\" 8 \"/>"
                                                         R"(
    <Macro><Unknown/><Parameter Formula=" -3. " Value="4"/><Parameter Formula="1e3" Value="1000"/></Macro>
  </ProcessingList>
</Bar>)");
    // The ID is formed while reading: type 1 gives "BGS", number 7 is padded to five digits, and
    // the duplex number follows.
    EXPECT_EQ(b.GetID(), "BGS00007.1");
    EXPECT_EQ(b.m_dLength, 1450.5);
    // The file has no item number, so the item name "IN" takes its place.
    EXPECT_EQ(b.m_strItemNumber, "IN");
    // "Top" is not a side the bar knows: it is passed over without failing the read and adds no
    // entry.
    EXPECT_EQ(b.m_Surfaces.size(), 2u);
    EXPECT_EQ(b.m_Surfaces.count("Top"), 0u);
    // Seven planes come from the profile and the eighth from the file. It refers to the first
    // plane although the file gives it ahead of the article that brings the profile.
    ASSERT_EQ(b.ProgrammingPlanes().GetSize(), 8);
    EXPECT_EQ(b.ProgrammingPlanes()[7]->GetReferenceSystem(), b.ProgrammingPlanes()[0]);
    ASSERT_EQ(b.BasicElements().GetSize(), 6);
    EXPECT_EQ(b.BasicElements()[0]->m_DataSet.Arcslot->EditingAngle.Value, 30.0);
    EXPECT_EQ(b.BasicElements()[1]->m_DataSet.Arcslot->EditingAngle.Value, 0.0);
    // Broach="2" wins over CounterSink="1" on the same element, and a CounterSink of -1 is read as
    // 0.
    EXPECT_EQ(b.BasicElements()[2]->m_nCounterSink, 2);
    EXPECT_EQ(b.BasicElements()[3]->m_nCounterSink, 0);
    // On the bar an unknown element is kept with type 0 and its tag as type name, so it counts
    // among the six; inside a macro the same tag is dropped, as the count of 0 below shows.
    EXPECT_EQ(b.BasicElements()[4]->GetType(), 0);
    EXPECT_EQ(b.BasicElements()[4]->m_strTypeName, "Unknown");
    // A value with its formula (UTF-8 in the file), and a bare value.
    const CBasicElementCircleDataSet& circle = *b.BasicElements()[5]->m_DataSet.Circle;
    EXPECT_EQ(circle.Depth.Value, 2.5);
    EXPECT_EQ(circle.Depth.Formula, "b\xE4+1");
    EXPECT_EQ(circle.Diameter.Value, 8.0);
    EXPECT_TRUE(circle.Diameter.Formula.empty());
    ASSERT_EQ(b.Macros().GetSize(), 1);
    EXPECT_EQ(b.Macros()[0]->GetBasicElementCount(), 0);
    // A formula that is just a number, such as " -3. ", is dropped, while "1e3" is no plain number
    // by that rule and stays.
    EXPECT_EQ(b.Macros()[0]->m_Parameters[0].Formula, "");
    EXPECT_EQ(b.Macros()[0]->m_Parameters[1].Formula, "1e3");
    EXPECT_EQ(b.m_nEmptyBar, 0);

    // A second article rebuilds the planes: nothing keeps pointing at the old ones.
    CConvertBarElement twice = ReadText(std::string(kHead) + R"(<Article Name="101070"/><ProcessingList><Macro>
        <Circle><Origin_Coordinatesystem><Reference_Identifer_Data Identifer="1" Name="oben" Type="4"/>
        </Origin_Coordinatesystem></Circle></Macro></ProcessingList><Article Name="101070"/></Bar>)");
    ASSERT_EQ(twice.Macros().GetSize(), 1);
    EXPECT_EQ(twice.Macros()[0]->GetBasicElement(0)->GetOriginCoordinateSystem().GetReferenceSystem(),
              twice.ProgrammingPlanes().GetCoordinateSystemFromName("oben"));
    // A copy points into its own systems, down to the nested elements (a
    // macro's copied children hang below its zero-point system).
    auto copy = std::make_unique<CBarElement>(twice);
    EXPECT_EQ(copy->Macros()[0]->GetBasicElement(0)->GetOriginCoordinateSystem().GetReferenceSystem(),
              &copy->Macros()[0]->GetZeroPointCoordinateSystem());
    // The file gives this macro no origin reference, and copying must not make one up.
    EXPECT_EQ(copy->Macros()[0]->GetOriginCoordinateSystem().GetReferenceSystem(), nullptr);

    CConvertBarElement empty = ReadText(std::string(kHead) + R"(<Article Name="101070"/></Bar>)");
    // A bar with no processing counts as empty, in contrast to the first bar above, which has
    // elements and reads as 0.
    EXPECT_EQ(empty.m_nEmptyBar, 1);
}

TEST(CamXml, PlaneAttributesAndCoordinateNamesReadAsGiven)
{
    // A coordinate's name as the file gives it (a vector's coordinates come
    // named X, Y and Z); the first Righthand-System counts.
    const struct {
        const char* attributes;
        const char* name;
        const char* readName;
        bool rightHanded;
        int zeroPoint;
    } cases[] = {
        {R"(Righthand-System="1")", "X", "X", true, 0},
        {R"(Righthand-System="0" Zero_Point_Index="2")", "", "", false, 2},
        {R"(Righthand-System="1" Righthand-System="0")", "Xa", "Xa", true, 0},
        {R"(Zero_Point_Index="3" Righthand-System="0" Righthand-System="1")", "X\xC3\xA4", "X\xE4", false, 3},
    };
    // An empty name is taken as given and not replaced by "X". In the cases with Righthand-System
    // twice the two values contradict each other, so the result shows which one was used.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.attributes);
        CConvertBarElement b = ReadText(std::string(kHead) + R"(<Article Name="101070"/>
  <Programming_Planes><Coordinatesystem )" +
                                        c.attributes +
                                        R"(><Identifer_Data Identifer="7" Name="eigen" Type="8"/>
    <ReferencePosition><X Name=")" + c.name +
                                        R"(" Value="5"/><Y Value="12"/></ReferencePosition></Coordinatesystem>
  </Programming_Planes></Bar>)");
        ASSERT_EQ(b.ProgrammingPlanes().GetSize(), 8);
        const CCoordinateSystem& plane = *b.ProgrammingPlanes()[7];
        EXPECT_EQ(plane.ReferencePosition.X.Name, c.readName);
        EXPECT_EQ(plane.ReferencePosition.X.Value, 5.0);
        // Y comes without a name in the file and keeps its default.
        EXPECT_EQ(plane.ReferencePosition.Y.Name, "Y");
        EXPECT_EQ(plane.ReferencePosition.Y.Value, 12.0);
        EXPECT_EQ(plane.IsRightHanded(), c.rightHanded);
        EXPECT_EQ(plane.GetZeroPointIndex(), c.zeroPoint);
    }
}

TEST(CamXml, ZeroPointAnglesFollowTheOriginInAnyOrder)
{
    // A left-handed origin turns the zero-point system's reference: its
    // angles are those of its final vectors and its origin's final
    // handedness, whichever system the file gives first; without either
    // system they are not computed.
    const std::string origin = R"(<Origin_Coordinatesystem Righthand-System="0"/>)";
    const std::string zeroPoint = R"(<Zero_Point_Coordinatesystem Righthand-System="1"><ReferenceVector>
        <X Value="0"/><Y Value="1"/><Z Value="0"/></ReferenceVector></Zero_Point_Coordinatesystem>)";
    const struct {
        std::string systems;
        bool computed;
    } cases[] = {
        {origin, true}, {origin + zeroPoint, true}, {zeroPoint + origin, true}, {zeroPoint, true}, {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.systems);
        // The same systems go into an element on the bar, a macro and an element inside the macro,
        // since all three read their pair of systems from the file.
        CConvertBarElement b = ReadText(std::string(kHead) + R"(<Article Name="101070"/><ProcessingList>)" +
                                        "<Circle>" + c.systems + "</Circle><Macro>" + c.systems + "<Circle>" +
                                        c.systems + "</Circle></Macro></ProcessingList></Bar>");
        ASSERT_EQ(b.BasicElements().GetSize(), 1);
        ASSERT_EQ(b.Macros().GetSize(), 1);
        ASSERT_EQ(b.Macros()[0]->GetBasicElementCount(), 1);
        const CTwinCoordinateSystem* twins[] = {b.BasicElements()[0], b.Macros()[0], b.Macros()[0]->GetBasicElement(0)};
        for (const CTwinCoordinateSystem* t : twins) {
            const CCoordinateSystem& read = t->GetZeroPointCoordinateSystem();
            EXPECT_EQ(read.AnglesValid(), c.computed);
            if (!c.computed)
                continue;
            // The expected angles are computed afresh on a copy of the system that was read.
            // Vectors and handedness are the same, so the results must be equal exactly; angles
            // computed before the last system was read would differ.
            CCoordinateSystem again(read);
            again.ComputeRotationAngle();
            EXPECT_EQ(read.GetA(), again.GetA());
            EXPECT_EQ(read.GetB(), again.GetB());
            EXPECT_EQ(read.GetC(), again.GetC());
        }
    }
}

TEST(CamXml, NumbersReadAsTheWholeText)
{
    // A number is the whole text: it comes out as atof gives it, down to the
    // sign of a zero.
    const char* const numbers[] = {"150",    "-1",   "0",   "-0",        "+7",          " 12",
                                   "1.5",    "-0.0", "1e3", "999999999", "-123456.789", ".5",
                                   "1.5e-3", "12 ",  "007", "-007",      "0123456789",  "-0000000000"};
    std::string xml = std::string(kHead) + R"(<Article Name="101070"/><ProcessingList><Macro>)";
    // Each text becomes one parameter of a single macro, so that its position ties the value read
    // to the text it came from.
    for (const char* t : numbers)
        xml += std::string(R"(<Parameter Value=")") + t + R"("/>)";
    xml += "</Macro></ProcessingList></Bar>";
    CConvertBarElement b = ReadText(xml);
    ASSERT_EQ(b.Macros().GetSize(), 1);
    const auto& read = b.Macros()[0]->m_Parameters;
    ASSERT_EQ(read.size(), std::size(numbers));
    for (std::size_t i = 0; i < read.size(); ++i) {
        SCOPED_TRACE(numbers[i]);
        const double expected = std::atof(numbers[i]);
        EXPECT_EQ(read[i].Value, expected);
        // Needed beside the comparison above, because -0.0 and 0.0 compare as equal.
        EXPECT_EQ(std::signbit(read[i].Value), std::signbit(expected));
    }
    // Decimals of up to fifteen digits and beyond, with values that lie
    // between two doubles: each is the double atof gives, to the last bit.
    std::vector<std::string> decimals = {"0.1",
                                         "0.3",
                                         "2.675",
                                         "1.005",
                                         "-0.000",
                                         "00.50",
                                         "9.999999",
                                         "0.7e1",
                                         "1.25 ",
                                         "123456789.012345",
                                         "123456789.0123456",
                                         "900719925.4740993",
                                         "0.000000000000001",
                                         "-99999.99999",
                                         "3.14159265358979",
                                         "3.141592653589793"};
    // A fixed seed gives the same texts on each run, so a failure can be repeated.
    std::uint64_t seed = 12345;
    // A linear congruential generator that relies on unsigned arithmetic wrapping at 64 bits. The
    // result uses the upper bits, as the low bits of such a generator repeat after short periods.
    // The argument must be above 0.
    auto next = [&seed](int below) {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<int>((seed >> 33) % static_cast<std::uint64_t>(below));
    };
    for (int i = 0; i < 2000; ++i) {
        // Half the texts are negative on average. With 1 to 9 digits before the point and 1 to 12
        // behind it, a text has 2 to 21 digits and falls on either side of the fifteen-digit mark.
        std::string t = next(2) != 0 ? "-" : "";
        for (int d = next(9) + 1; d > 0; --d)
            t += static_cast<char>('0' + next(10));
        t += '.';
        for (int d = next(12) + 1; d > 0; --d)
            t += static_cast<char>('0' + next(10));
        decimals.push_back(t);
    }
    std::string decimalXml = std::string(kHead) + R"(<Article Name="101070"/><ProcessingList><Macro>)";
    for (const std::string& t : decimals)
        decimalXml += R"(<Parameter Value=")" + t + R"("/>)";
    decimalXml += "</Macro></ProcessingList></Bar>";
    CConvertBarElement decimalBar = ReadText(decimalXml);
    ASSERT_EQ(decimalBar.Macros().GetSize(), 1);
    const auto& decimalRead = decimalBar.Macros()[0]->m_Parameters;
    ASSERT_EQ(decimalRead.size(), decimals.size());
    for (std::size_t i = 0; i < decimals.size(); ++i) {
        const double expected = std::atof(decimals[i].c_str());
        // Compares bit patterns, which also tells -0.0 from 0.0, and stops at the first difference
        // instead of reporting thousands.
        ASSERT_EQ(std::bit_cast<std::uint64_t>(decimalRead[i].Value), std::bit_cast<std::uint64_t>(expected))
            << decimals[i];
    }
    // A dimension of a basic element: the number before a '[' (none is 0),
    // the formula behind it up to a closing ']' at the very end.
    const struct {
        const char* text;
        double value;
        const char* formula;
    } dimensions[] = {
        {"12.500[bDiameter*2.5]", 12.5, "bDiameter*2.5"},
        {"0.1", 0.1, ""},
        {"-0.0[a]", -0.0, "a"},
        {"[x]", 0.0, "x"},
        {"", 0.0, ""},
        {" 7 [f", 7.0, "f"},
        {"1e2[a]]", 100.0, "a]"},
        {"3[]", 3.0, ""},
        {"-1.25", -1.25, ""},
        {"2.675[x]", 2.675, "x"},
        {"0.3", 0.3, ""},
    };
    std::string circles = std::string(kHead) + R"(<Article Name="101070"/><ProcessingList>)";
    for (const auto& d : dimensions)
        circles += std::string(R"(<Circle Depth=")") + d.text + R"(" Diameter="4"/>)";
    circles += "</ProcessingList></Bar>";
    CConvertBarElement withCircles = ReadText(circles);
    // One circle per text, in the same order, so that the index below leads back to its case.
    ASSERT_EQ(withCircles.BasicElements().GetSize(), static_cast<int>(std::size(dimensions)));
    for (std::size_t i = 0; i < std::size(dimensions); ++i) {
        SCOPED_TRACE(dimensions[i].text);
        const CCamParameter& depth = withCircles.BasicElements()[static_cast<int>(i)]->m_DataSet.Circle->Depth;
        EXPECT_EQ(depth.Value, dimensions[i].value);
        // "-0.0[a]" must keep its sign although a formula follows the number.
        EXPECT_EQ(std::signbit(depth.Value), std::signbit(dimensions[i].value));
        EXPECT_EQ(depth.Formula, dimensions[i].formula);
    }
    // A text that only starts like a number, or is none, or no finite one, is
    // a damaged file: the read fails naming the attribute and its text.
    for (const char* bad : {"0x10", "12abc", "14x50", "-", "", "+-1", "nan", "inf", "-inf", "1e400", "1e308", "-2e9",
                            "123456789012345", "abc", "1,5", "--1", "1-", "-1-"}) {
        // Finite numbers can be refused too: 999999999 is read above, while -2e9, 1e308 and
        // 123456789012345 are not. The message has to quote the text exactly as it stands, even an
        // empty one.
        SCOPED_TRACE(bad);
        std::string why;
        ReadText(std::string(kHead) + R"(<Article Name="101070"/><ProcessingList><Macro><Parameter Value=")" + bad +
                     R"("/></Macro></ProcessingList></Bar>)",
                 false, &why);
        EXPECT_NE(why.find(std::string("Value=\"") + bad + "\""), std::string::npos) << why;
    }
    // Counts take the whole int range.
    CConvertBarElement counted =
        ReadText(std::string(R"(<Bar OptimizationNumber="7" Element_Typ="1" Duplex_Number="1" )"
                             R"(Length="1450" Is_Number="2000000000">)") +
                 R"(<Article Name="101070"/></Bar>)");
    // Two thousand million is accepted as a count, although a parameter value of that size, -2e9,
    // is refused above.
    EXPECT_EQ(counted.m_nIsNumber, 2000000000);
    const struct {
        const char* text;
        int value;
    } counts[] = {{"7", 7}, {"007", 7}, {"-0", 0}, {"0000000012", 12}, {"2147483647", 2147483647}, {" 12", 12}};
    // Leading zeros do not make a number octal: "0000000012" is 12. A blank in front is passed
    // over.
    for (const auto& c : counts) {
        SCOPED_TRACE(c.text);
        CConvertBarElement read = ReadText(std::string(R"(<Bar OptimizationNumber="7" Element_Typ="1" )"
                                                       R"(Duplex_Number="1" Length="1450" Is_Number=")") +
                                           c.text + R"("><Article Name="101070"/></Bar>)");
        EXPECT_EQ(read.m_nIsNumber, c.value);
    }
    // 2147483648 is one more than an int holds and must be refused, not wrapped to a negative
    // count. Unlike a parameter value, a count may not have a fraction.
    for (const char* bad : {"--1", "-", "1-", "2147483648", "1.5", ""}) {
        SCOPED_TRACE(bad);
        std::string why;
        ReadText(std::string(R"(<Bar OptimizationNumber="7" Element_Typ="1" Duplex_Number="1" Length="1450" )"
                             R"(Is_Number=")") +
                     bad + R"("><Article Name="101070"/></Bar>)",
                 false, &why);
        EXPECT_NE(why.find(std::string("Is_Number=\"") + bad + "\""), std::string::npos) << why;
    }
}

TEST(CamXml, ReaderFailures)
{
    // A well-formed file whose root is no bar fails without a message, so the caller's text has to
    // come back as it was. Broken XML does give one, which names the file.
    std::string msg = "unchanged";
    ReadText("<Profile/>", false, &msg);
    EXPECT_EQ(msg, "unchanged");
    ReadText("<Bar><Article", false, &msg);
    EXPECT_NE(msg.find("t.xml"), std::string::npos);
    // A plane without the base plane, a reference to a plane that is not there.
    ReadText(std::string(kHead) + R"(<Programming_Planes><Coordinatesystem/></Programming_Planes></Bar>)", false);
    ReadText(std::string(kHead) + R"(<Article Name="101070"/><ProcessingList><Circle><Origin_Coordinatesystem>
        <Reference_Identifer_Data Identifer="3" Name="nirgends" Type="4"/></Origin_Coordinatesystem></Circle>
        </ProcessingList></Bar>)",
             false);
    // Values no bar can have, and a text that is not UTF-8: the message
    // names the attribute and its text.
    const struct {
        const char* attributes;
        const char* shown;
    } impossible[] = {
        {R"(Length="abc")", R"(Length="abc")"},
        {R"(Length="-6000")", R"(Length="-6000")"},
        {R"(Length="1e308")", R"(Length="1e308")"},
        {R"(Length="nan")", R"(Length="nan")"},
        {R"(Length="0")", R"(Length="0")"},
        {R"(Length="100000.5")", R"(Length="100000.5")"},
        {R"(Length="1450" ReferenceValue="-5")", R"(ReferenceValue="-5")"},
        {R"(Length="1450" ReferenceValue="99999999999")", R"(ReferenceValue="99999999999")"},
        {R"(Length="1450" Is_Number="-1")", R"(Is_Number="-1")"},
        {"Length=\"1450\" Name=\"Fl\xFCgel\"", "Name"},
        {R"(Length="14x50")", R"(Length="14x50")"},
        {R"(Length="1450" XYPlaneStart="nan")", R"(XYPlaneStart="nan")"},
        {R"(Length="1450" XYPlaneStart="999")", R"(XYPlaneStart="999")"},
        {R"(Length="1450" XZPlaneEnd="179.5")", R"(XZPlaneEnd="179.5")"},
        {R"(Length="1450" XZPlaneStart="-45")", R"(XZPlaneStart="-45")"},
        {R"(Length="1450" Fixing_Position="9")", R"(Fixing_Position="9")"},
        {R"(Length="1450" Fixing_Position="zwei")", R"(Fixing_Position="zwei")"},
        {R"(Length="1450" WallDetection="1.5")", R"(WallDetection="1.5")"},
        {R"(Length="1450" Is_Number="2147483648")", R"(Is_Number="2147483648")"},
    };
    // The tag is spelled out instead of using kHead, which already carries a Length. The refused
    // values include a length of 0, one just above 100000, plane angles of -45 and 179.5, and a
    // fixing position of 9, while 8 still gets as far as the profile in a later test.
    for (const auto& c : impossible) {
        SCOPED_TRACE(c.attributes);
        std::string why;
        ReadText(std::string(R"(<Bar OptimizationNumber="7" Element_Typ="1" Duplex_Number="1" )") + c.attributes +
                     R"(><Article Name="101070"/></Bar>)",
                 false, &why);
        EXPECT_NE(why.find(c.shown), std::string::npos) << why;
    }
    // The countersink mode and an arc slot's legacy angles are numbers too;
    // the legacy angle names mean nothing on other elements.
    const struct {
        const char* element;
        const char* shown;  // null: the file reads
    } elementValues[] = {
        {R"(<Drilling Broach="zwei"/>)", R"(Broach="zwei")"},
        {R"(<Circle CounterSink="1.5"/>)", R"(CounterSink="1.5")"},
        {R"(<Arcslot Editingangle="abc"/>)", R"(Editingangle="abc")"},
        {R"(<Arcslot Beginningangle="1e999"/>)", R"(Beginningangle="1e999")"},
        {R"(<Circle Editingangle="abc" Beginningangle="-"/>)", nullptr},
        // Texts of an element and of a parameter that are not UTF-8.
        {"<Circle ToolIdentifier=\"Fr\xE4ser\"/>", "ToolIdentifier: not a valid UTF-8 text"},
        {"<Circle Depth=\"5[t\xFC]\"/>", "Depth: not a valid UTF-8 text"},
        {"<Macro><Parameter Name=\"Fl\xFCgel\" Value=\"1\"/></Macro>", "Name: not a valid UTF-8 text"},
        {"<Macro><Parameter Formula=\"a\xFC\" Value=\"1\"/></Macro>", "Formula: not a valid UTF-8 text"},
        // A system's zero point and a plane's identifier: numbers and a name.
        {R"(<Circle><Zero_Point_Coordinatesystem Righthand-System="1" Zero_Point_Index="2.5"/></Circle>)",
         R"(Zero_Point_Index="2.5")"},
        {R"(<Circle><Origin_Coordinatesystem><Identifer_Data Type="vier"/></Origin_Coordinatesystem></Circle>)",
         R"(Type="vier")"},
        {R"(<Circle><Zero_Point_Coordinatesystem><Identifer_Data Name="a" Identifer="1.5"/>)"
         R"(</Zero_Point_Coordinatesystem></Circle>)",
         R"(Identifer="1.5")"},
        {"<Circle><Origin_Coordinatesystem><Identifer_Data Name=\"\xD8\"/></Origin_Coordinatesystem></Circle>",
         "Name: not a valid UTF-8 text"},
        {"<Circle><Origin_Coordinatesystem><ReferencePosition><X Name=\"\xD8\"/></ReferencePosition>"
         "</Origin_Coordinatesystem></Circle>",
         "Name: not a valid UTF-8 text"},
        {"<Circle ToolIdentifier=\"Fr\xC3\xA4ser\"><Macro/></Circle>"
         "<Macro><Parameter Name=\"L\xC3\xA4nge\" Formula=\"\xC3\xA4+1\"/></Macro>",
         nullptr},
    };
    // A case without an expected message must be read successfully, for example legacy angle names
    // with senseless texts on a circle, where they are ignored.
    for (const auto& c : elementValues) {
        SCOPED_TRACE(c.element);
        std::string why;
        ReadText(std::string(kHead) + R"(<Article Name="101070"/><ProcessingList>)" + c.element +
                     "</ProcessingList></Bar>",
                 c.shown == nullptr, &why);
        if (c.shown != nullptr) {
            // A bad number is quoted with its attribute. For a text that is not UTF-8 the message
            // gives the attribute and the reason instead of the text.
            EXPECT_NE(why.find(c.shown), std::string::npos) << why;
        }
    }
    // Optimisation number above 99999.
    ReadText(R"(<Bar OptimizationNumber="123456"><Article Name="101070"/></Bar>)", false);
    // A macro name that is not a bare file name.
    ReadText(std::string(kHead) + R"(<Article Name="101070"/><ProcessingList><Macro>
        <Old_Macro_Data Macro_Name="../../etc/passwd"/></Macro></ProcessingList></Bar>)",
             false);
    // A profile that cannot be loaded.
    CConvertBarElement noProfile;
    // Refuses whatever profile it is asked for, so the read has to fail and name the profile:
    // article 999 at fixing position 0 is "999.00".
    noProfile.SetProfileLoader([](const std::string&, CProfilPointer&, int) { return false; });
    const fs::path dir = TempDir();
    std::ofstream(dir / "p.xml") << std::string(kHead) << R"(<Article Name="999"/></Bar>)";
    EXPECT_FALSE(noProfile.ReadXmlBarFile((dir / "p.xml").string(), msg));
    EXPECT_NE(msg.find("999.00"), std::string::npos);
    fs::remove_all(dir);
}

// The profile asked for is named "%s.%02d" of the article's name and the
// fixing position.
TEST(CamXml, ProfileNameOfArticleAndFixingPosition)
{
    // The empty and the forty-character name test the ends of the length range. The last literal
    // is split because 'f' is a hex digit and would otherwise be drawn into the escape.
    const std::string names[] = {"101070", "", std::string(40, 'P'),
                                 "Pr\xC3\xB6"
                                 "fil"};
    for (const std::string& article : names) {
        for (const int fix : {0, 1, 8}) {
            SCOPED_TRACE(article + " " + std::to_string(fix));
            const std::string xml = std::string(kHead) + R"(<Article Name=")" + article + R"(" /></Bar>)";
            pugi::xml_document doc;
            ASSERT_TRUE(doc.load_string(xml.c_str()));
            // Added to the parsed tree because kHead has no fixing position.
            doc.child("Bar").append_attribute("Fixing_Position").set_value(fix);
            std::string asked;
            CXmlBarElement bar;
            // Notes the name and refuses, which ends the read right after the one thing this test
            // looks at. The name is captured by reference, so it has to live as long as the bar
            // uses the loader.
            bar.SetProfileLoader([&asked](const std::string& name, CProfilPointer&, int) {
                asked = name;
                return false;
            });
            EXPECT_FALSE(bar.Read_Xml(doc.child("Bar"), false).ok());
            // Compares with the name as the bar holds it, since the UTF-8 text of the file is
            // converted to Windows-1252 on the way in.
            EXPECT_EQ(asked, krv::Format("%s.%02d", bar.m_Article.Name.c_str(), fix));
            // Checks the ending without help from the bar's own name: position 8 must give ".08".
            EXPECT_EQ(asked.substr(asked.size() - 3), krv::Format(".%02d", fix));
        }
    }
}

TEST(CamXml, FailedSaveKeepsTheOldFile)
{
    const fs::path dir = TempDir();
    const fs::path file = dir / "keep.xml";
    std::ofstream(file) << "old";
    auto bar = MakeBar();
    // A curve element of another type makes the whole write fail.
    CGeoCurve bad;
    bad.Add(CGeoCurveElement());
    // The accessor hands out const pointers, but the element was created non-const, so changing it
    // is allowed. The type is set to 9 first, so that the polyline data and with it the bad curve
    // is what gets written.
    const_cast<CNewBasicElement*>(bar->BasicElements()[0])->m_DataSet.SetType(9);
    const_cast<CNewBasicElement*>(bar->BasicElements()[0])->m_DataSet.Polyline.Write().GeoCurve = bad;
    EXPECT_FALSE(bar->Create_XmlFile(file.string()));
    std::ifstream in(file);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    // The failed write must leave the old content whole, so the target may not be emptied or half
    // written before the bar has been converted successfully.
    EXPECT_EQ(text, "old");
    // Above 99999 no name can be formed.
    bar->m_strOptimizationNumber = "123456";
    std::string name;
    EXPECT_FALSE(bar->CreateFullBgName(name));
    // Without a file name given, the name comes from the optimisation number, so this fails
    // together with CreateFullBgName.
    EXPECT_FALSE(bar->Create_XmlFile());
    fs::remove_all(dir);
}

// The reader answers each failure with its number and the message for the
// user, which its callers pass on.
TEST(CamXml, ReaderFailuresAnswerTheirNumberAndMessage)
{
    const struct {
        const char* what;
        std::string xml;
        const char* shown;
    } cases[] = {
        {"a value no bar can have",
         R"(<Bar OptimizationNumber="7" Element_Typ="1" Duplex_Number="1" Length="abc"><Article Name="1"/></Bar>)",
         R"(Length="abc")"},
        {"a profile that cannot be loaded", std::string(kHead) + R"(<Article Name="999"/></Bar>)", "999.00"},
        {"an optimisation number above 99999",
         R"(<Bar OptimizationNumber="123456" Length="1450"><Article Name="1"/></Bar>)", ""},
    };
    // Read_Xml is called on the parsed document, so the number and message are seen as the reader
    // returns them and not as ReadXmlBarFile passes them on.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_string(c.xml.c_str()));
        CXmlBarElement bar;
        bar.SetProfileLoader([](const std::string&, CProfilPointer&, int) { return false; });
        const krv::Outcome read = bar.Read_Xml(doc.child("Bar"), false);
        ASSERT_FALSE(read.ok());
        EXPECT_EQ(read.error().m_nFehlerNr, krv::kErrCamXmlNotRead);
        // The message is available in two places, the returned outcome and the bar's own error,
        // and the two must agree.
        EXPECT_EQ(read.error().m_strText1, bar.GetError().m_strMessage);
        // The last case expects an empty text, which is found in any message, so there the error
        // number and the agreement of the two messages are what counts.
        EXPECT_NE(read.error().m_strText1.find(c.shown), std::string::npos) << read.error().m_strText1;
    }
}
