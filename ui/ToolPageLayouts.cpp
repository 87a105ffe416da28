/*
 * Builds the table that describes each tool type's page, and draws the side contours the table
 * points to. Small factory functions make the field entries, MakeLayouts combines them with check
 * boxes, switches and a draw function, and FindToolPageLayout looks a row up by type. The draw
 * functions read the page's tool record and add lines and rectangles to a block. They share one
 * frame: x = 0 is the tool axis, y = 0 the lower face of zone 1, and y falls towards the tip. L
 * includes the zone-1 height, so the tip lies at -(L - H1): L = 100 and H1 = 40 put it at -60.
 */
#include <cmath>
#include <numbers>

#include "foundation/DxfElemente.h"
#include "ui/ToolDataPage.h"
#include "ui/ToolFields.h"
#include "ui/ToolPageLayout.h"

namespace krv::ui {

namespace {

using L_ = FieldLimit;
using namespace tool;

double Rad(double degrees)
{
    return degrees * std::numbers::pi / 180.0;
}

// The fields, by control number, as the pages show them.
ToolPageField FL()
{
    return {1032, "Length L", 2, &L, nullptr, 0, L_::MaxLength};
}
ToolPageField FL2()
{
    return {2259, "Length L2", 2, &L2, nullptr, 0, L_::MaxLength};
}
ToolPageField FD1(FieldLimit limit = L_::MaxDiameter)
{
    // The record holds radii, so there is no member accessor; the 1 selects radius 1, shown
    // doubled. A radius of 6 appears as 12.
    return {2263, "Diameter D1", 2, nullptr, nullptr, 1, limit};
}
ToolPageField FD2(FieldLimit limit = L_::MaxDiameter)
{
    return {2267, "Diameter D2", 2, nullptr, nullptr, 2, limit};
}
ToolPageField FD3()
{
    return {2271, "Diameter D3", 2, nullptr, nullptr, 3, L_::MaxDiameter};
}
ToolPageField FC(int decimals = 1, const char* label = "Cutting length C")
{
    return {1049, label, decimals, &C, nullptr, 0, L_::MaxCutting};
}
ToolPageField FC2()
{
    return {1066, "Cutting length C2", 1, &C2, nullptr, 0, L_::MaxCutting};
}
ToolPageField FF1()
{
    // Without a limit argument the entry keeps FieldLimit::None.
    return {1037, "Feed F1", 3, &F1};
}
ToolPageField FF2()
{
    return {1041, "Feed F2", 3, &F2};
}
ToolPageField FF3()
{
    return {1069, "Feed F3", 3, &F3};
}
ToolPageField FFS()
{
    return {1038, "Feed FS", 3, &FS};
}
ToolPageField FN(FieldLimit limit = L_::MaxSpeed)
{
    return {1047, "Speed N", 0, &N, nullptr, 0, limit};
}
ToolPageField FNS(FieldLimit limit = L_::MaxSpeed)
{
    return {1048, "Speed NS", 0, &NS, nullptr, 0, limit};
}
ToolPageField FK()
{
    return {1064, "Corner K", 1, &K, nullptr, 0, L_::Corner};
}
ToolPageField FK30()
{
    // Same control and record value as FK, but with a fixed range of 0 to 30 for the tap pages.
    return {1064, "Corner K", 1, &K, nullptr, 0, L_::Fixed, 0.0, 30.0};
}
ToolPageField FK2()
{
    return {1068, "Corner K2", 1, &K2, nullptr, 0, L_::Corner};
}
ToolPageField FK2_30()
{
    return {1068, "Corner K2", 1, &K2, nullptr, 0, L_::Fixed, 0.0, 30.0};
}
ToolPageField FA(double min, double max)
{
    return {1061, "Angle A", 1, &A, nullptr, 0, L_::Fixed, min, max};
}
ToolPageField FKD()
{
    return {1057, "Core hole KD", 2, &KD};
}
ToolPageField FP()
{
    return {1058, "Pitch P", 2, &P};
}
ToolPageField FThread()
{
    // Both accessors are null, so this entry ties the control to no value of the record.
    return {kIdThreadText, "Thread", 0, nullptr};
}
ToolPageField FMaterial()
{
    return {kIdMaterialText, "Material", 0, nullptr};
}
ToolPageField FArticle()
{
    return {2299, "Article", 0, nullptr, &Article};
}
ToolPageField FChecks()
{
    // Not a field but a marker: its place in the list sets when the check boxes are exchanged.
    return {kCheckBoxesHere, "", 0, nullptr};
}

// y0 of the cutting body: from the shank's end when there is one.
double Y0(CToolData& t)
{
    // With L2 = 30 the body starts at -30, where the shank ends; with L2 = 0 it starts at the
    // holder face.
    return L2(t) > 0.0 ? -L2(t) : 0.0;
}

// Draws the two corner bevels at the tip, mirrored about the axis. K is taken off both across and
// upwards, giving 45 degrees: R1 = 10, K = 2 and a tip at -60 give a line from (8, -60) to (10,
// -58).
void TipCorners(CToolDataPage& p, CDxfBlockElement& b, CToolData& t)
{
    p.AddToolLine(b, R1(t) - K(t), -(L(t) - H1(t)), R1(t), -(L(t) - H1(t) - K(t)), 3);
    p.AddToolLine(b, K(t) - R1(t), -(L(t) - H1(t)), -R1(t), -(L(t) - H1(t) - K(t)), 3);
}

void DrawDrill(CToolDataPage& p, CDxfBlockElement& b)
{
    CToolData& t = p.m_ToolData;
    p.AddToolRect(b, -R1(t), Y0(t), R1(t), -(L(t) - H1(t)), 1);
    if (L2(t) > 0.0)
        p.AddToolRect(b, -R2(t), 0.0, R2(t), -L2(t), 4);
}

// The cross line marks the upper end of the cutting length, C above the tip: with L = 100, C = 30
// and H1 = 40 it lies at -30. Body and shank come from DrawDrill, so a change there alters this
// contour too.
void DrawMillingCutter(CToolDataPage& p, CDxfBlockElement& b)
{
    CToolData& t = p.m_ToolData;
    p.AddToolLine(b, -R1(t), -(L(t) - C(t) - H1(t)), R1(t), -(L(t) - C(t) - H1(t)), 6);
    TipCorners(p, b, t);
    DrawDrill(p, b);
}

void DrawStepDrill(CToolDataPage& p, CDxfBlockElement& b)
{
    CToolData& t = p.m_ToolData;
    // Drawn without a test of L2; at L2 = 0 the rectangle has no height.
    p.AddToolRect(b, -R2(t), 0.0, R2(t), -L2(t), 1);
    p.AddToolRect(b, -R1(t), Y0(t), R1(t), -(L(t) - H1(t)), 1);
}

// Only the disc itself, C thick, is drawn at R1. Where the L2 section goes depends on the disc:
// above a radius of 20 it lies beyond the disc's lower face, otherwise it runs down from the
// holder. With R1 = 50, L = 100, C = 4, L2 = 10 and H1 = 40 the disc spans -56 to -60 and the
// section -60 to -70.
void DrawDiscCutter(CToolDataPage& p, CDxfBlockElement& b)
{
    CToolData& t = p.m_ToolData;
    p.AddToolRect(b, -R1(t), -(L(t) - C(t) - H1(t)), R1(t), -(L(t) - H1(t)), 1);
    if (L2(t) > 0.0 && R1(t) > 20.0)
        p.AddToolRect(b, -R2(t), -(L(t) + L2(t) - H1(t)), R2(t), -(L(t) - H1(t)), 5);
    else if (L2(t) > 0.0)
        p.AddToolRect(b, -R2(t), 0.0, R2(t), -L2(t), 4);
}

void DrawScrewTap(CToolDataPage& p, CDxfBlockElement& b)
{
    CToolData& t = p.m_ToolData;
    // M is a full width and is halved here, unlike the R values, which are radii already.
    p.AddToolRect(b, -M(t) / 2.0, 0.0, M(t) / 2.0, -(L(t) - H1(t)), 6);
}

// L2 is not a shank length here but the height of the straight side above the tip; above it the
// contour slopes inwards at angle A up to the half width h. With R1 = 20, A = 45, C = 15 and L2 =
// 5, h is 20 - 1 * 10 = 10. A tip at -60 then gives side = -55 and top = -45.
void DrawFormCutterRL(CToolDataPage& p, CDxfBlockElement& b)
{
    CToolData& t = p.m_ToolData;
    const double h = R1(t) - std::tan(Rad(A(t))) * (C(t) - L2(t));
    const double top = -(L(t) - C(t) - H1(t));
    const double tip = -(L(t) - H1(t));
    const double side = -(L(t) - L2(t) - H1(t));
    p.AddToolRect(b, -R2(t), 0.0, R2(t), -(L(t) - C(t) - NL(t) - H1(t)), 4);
    p.AddToolLine(b, -R1(t), tip, R1(t), tip, 1);
    p.AddToolLine(b, -h, top, h, top, 1);
    p.AddToolLine(b, -R1(t), tip, -R1(t), side, 1);
    p.AddToolLine(b, R1(t), tip, R1(t), side, 1);
    p.AddToolLine(b, -h, top, -R1(t), side, 1);
    p.AddToolLine(b, h, top, R1(t), side, 1);
    // The shank above stops NL short of top, and this neck fills the gap: with top = -45 and NL =
    // 10 it spans -35 to -45.
    if (NL(t) != 0.0)
        p.AddToolRect(b, -R3(t), -(L(t) - C(t) - NL(t) - H1(t)), R3(t), top, 5);
}

void DrawFormCutterSL(CToolDataPage& p, CDxfBlockElement& b)
{
    CToolData& t = p.m_ToolData;
    p.AddToolRect(b, -R2(t), 0.0, R2(t), -(L(t) - C(t) - H1(t)), 4);
    p.AddToolRect(b, -R1(t), -(L(t) - H1(t)), R1(t), -(L(t) - C(t) - H1(t)), 1);
}

void DrawMandrel(CToolDataPage& p, CDxfBlockElement& b)
{
    CToolData& t = p.m_ToolData;
    p.AddToolRect(b, -R1(t), 0.0, R1(t), -(L(t) - H1(t)), 1);
}

// Both steps get corner bevels and a cutting-length line. K2 and C2 are measured from the lower
// end of the wide step at -L2, as K and C are from the tip: L2 = 30 and C2 = 20 put the upper line
// at -10.
void DrawStepMillingCutter(CToolDataPage& p, CDxfBlockElement& b)
{
    CToolData& t = p.m_ToolData;
    p.AddToolRect(b, -R2(t), 0.0, R2(t), -L2(t), 1);
    p.AddToolRect(b, -R1(t), Y0(t), R1(t), -(L(t) - H1(t)), 1);
    TipCorners(p, b, t);
    p.AddToolLine(b, R2(t) - K2(t), -L2(t), R2(t), -(L2(t) - K2(t)), 3);
    p.AddToolLine(b, K2(t) - R2(t), -L2(t), -R2(t), -(L2(t) - K2(t)), 3);
    p.AddToolLine(b, -R1(t), -(L(t) - C(t) - H1(t)), R1(t), -(L(t) - C(t) - H1(t)), 6);
    p.AddToolLine(b, -R2(t), -(L2(t) - C2(t)), R2(t), -(L2(t) - C2(t)), 6);
}

void DrawMultiPurposeTap(CToolDataPage& p, CDxfBlockElement& b)
{
    CToolData& t = p.m_ToolData;
    // The thread section sits at the holder and is L2 long; the R1 body continues below it to the
    // tip.
    p.AddToolRect(b, -M(t) / 2.0, 0.0, M(t) / 2.0, -L2(t), 1);
    p.AddToolRect(b, -R1(t), Y0(t), R1(t), -(L(t) - H1(t)), 1);
}

// A is the full cone angle, so half of it gives the slope from R1 down to R3. With R1 = 10, R3 = 2
// and A = 90 the cone is e = 8 high; C = 12 leaves 4 of straight side above it.
void DrawCountersink(CToolDataPage& p, CDxfBlockElement& b)
{
    CToolData& t = p.m_ToolData;
    const double top = -(L(t) - C(t) - H1(t));
    const double tip = -(L(t) - H1(t));
    p.AddToolRect(b, -R2(t), 0.0, R2(t), top, 4);
    const double alpha = Rad(std::fabs(A(t) / 2.0));
    double e = 0.0;
    if (alpha > 0.1 && alpha < 89.9)
        e = (R1(t) - R3(t)) / std::tan(alpha);
    // The cone may not rise above the cutting length. When this cap applies, the straight sides
    // drop out and the drawn slope no longer matches A.
    if (e > C(t))
        e = C(t);
    const double cone = -(L(t) - e - H1(t));
    p.AddToolLine(b, -R1(t), top, R1(t), top, 1);
    p.AddToolLine(b, -R3(t), tip, R3(t), tip, 1);
    if (C(t) > e) {
        p.AddToolLine(b, -R1(t), top, -R1(t), cone, 1);
        p.AddToolLine(b, R1(t), top, R1(t), cone, 1);
    }
    p.AddToolLine(b, -R1(t), cone, -R3(t), tip, 1);
    p.AddToolLine(b, R1(t), cone, R3(t), tip, 1);
}

constexpr int kRecord = CToolDataPage::kIdRecordFlag;
constexpr int kCollision = CToolDataPage::kIdShowCollision;
constexpr int kPlace2 = CToolDataPage::kIdPlaceFlag2;
constexpr int kPlace4 = CToolDataPage::kIdPlaceFlag4;

// The rows are filled by position. After the check boxes come preDrill, coolant, drillParams,
// checkAllFields and mandrel, all bool, so a member inserted or moved among them in ToolPageLayout
// would compile and silently shift the switches.
std::vector<ToolPageLayout> MakeLayouts()
{
    std::vector<ToolPageLayout> layouts;
    auto add = [&layouts](ToolPageLayout s) { layouts.push_back(std::move(s)); };
    add({1,
         "CToolDataPageDrill",
         261,
         578,
         {FL(), FL2(), FD1(), FD2(), FF1(), FN(), FK()},
         {kCollision, kPlace2, kPlace4},
         false,
         true,
         false,
         true,
         false,
         &DrawDrill});
    add({2,
         "CToolDataPageMillingCutter",
         262,
         581,
         {FL(), FL2(), FD1(), FD2(), FC(), FF1(), FF2(), FN(), FK()},
         {kRecord, kCollision, kPlace2, kPlace4},
         true,
         true,
         false,
         true,
         false,
         &DrawMillingCutter});
    add({3,
         "CToolDataPageStepDrill",
         263,
         582,
         {FL(), FL2(), FD1(), FD2(), FF1(), FFS(), FN(), FNS(), FK(), FK2()},
         {kCollision, kPlace2, kPlace4},
         false,
         true,
         false,
         true,
         false,
         &DrawStepDrill});
    // Check boxes are in exchange order, which differs here: the record flag comes third, not
    // first.
    add({4,
         "CToolDataPageDiscMillingCutter",
         264,
         579,
         {FL(), FL2(), FD1(L_::MaxDisc), FD2(L_::MaxDisc), FC(2, "Cutting width C"), FF2(), FN(L_::SawSpeed)},
         {kCollision, kPlace2, kRecord, kPlace4},
         false,
         true,
         false,
         true,
         false,
         &DrawDiscCutter});
    // Speed N is written out instead of using FN, which leaves it without an upper limit.
    add({5,
         "CToolDataPageScrewTap",
         265,
         0,
         {FL(), FThread(), FMaterial(), {1047, "Speed N", 0, &N}, FKD(), FP(), FK30()},
         {kCollision, kPlace2, kPlace4},
         false,
         true,
         true,
         false,
         false,
         &DrawScrewTap});
    // Keeping the angle at 89 or below keeps the tangent in DrawFormCutterRL finite.
    add({6,
         "CToolDataPageFormMillingCutterRL",
         266,
         580,
         {FL(), FL2(), FD1(), FD2(), FD3(), FC(), FF2(), FN(), FA(0.0, 89.0)},
         {kRecord, kCollision, kPlace2, kPlace4},
         false,
         true,
         false,
         true,
         false,
         &DrawFormCutterRL});
    add({7,
         "CToolDataPageFormMillingCutterSL",
         267,
         2070,
         {FL(), FD1(), FD2(), FC(), FF2(), FN(), FArticle()},
         {kRecord, kCollision, kPlace2, kPlace4},
         false,
         true,
         false,
         true,
         false,
         &DrawFormCutterSL});
    add({8,
         "CToolDataPageMandrel",
         268,
         0,
         {FL(), FD1(), FF2()},
         {kCollision, kPlace2},
         false,
         false,
         false,
         true,
         true,
         &DrawMandrel});
    add({9,
         "CToolDataPageStepMillingCutter",
         269,
         577,
         {FL(), FL2(), FD1(), FD2(), FC(), FC2(), FF1(), FFS(), FF2(), FF3(), FN(), FNS(), FK(), FK2()},
         {kRecord, kCollision, kPlace2, kPlace4},
         false,
         true,
         false,
         true,
         false,
         &DrawStepMillingCutter});
    // The one page with an FChecks marker: its check boxes are exchanged after the pitch and
    // before L2. Speed NS has no upper limit here, while N does.
    add({11,
         "CToolDataPageMultiPurposeScrewTap",
         2625,
         0,
         {FThread(),
          FMaterial(),
          FKD(),
          FP(),
          FChecks(),
          FL2(),
          {1048, "Speed NS", 0, &NS},
          FK2_30(),
          FL(),
          FD1(),
          FF1(),
          FN(),
          FK()},
         {kCollision, kPlace2, kPlace4},
         false,
         true,
         true,
         false,
         false,
         &DrawMultiPurposeTap});
    // The limits are for the full angle; DrawCountersink halves it, so the half angle stays
    // between 0.05 and 89.95 degrees and its tangent is neither zero nor infinite.
    add({12,
         "CToolDataPageCountersink",
         2603,
         2089,
         {FL(), FD1(), FD2(), FD3(), FC(), FF1(), FN(), FA(0.1, 179.9)},
         {kCollision, kPlace2, kPlace4},
         true,
         true,
         false,
         true,
         false,
         &DrawCountersink});
    return layouts;
}

}  // namespace

const std::vector<ToolPageLayout>& ToolPageLayouts()
{
    // Built on the first call and constant afterwards, so references and row pointers handed out
    // stay valid until the program ends.
    static const std::vector<ToolPageLayout> layouts = MakeLayouts();
    return layouts;
}

const ToolPageLayout* FindToolPageLayout(int type)
{
    for (const ToolPageLayout& layout : ToolPageLayouts())
        if (layout.type == type)
            return &layout;
    // Reached for type 10 as well as for unknown codes, so callers have to test the result.
    return nullptr;
}

}  // namespace krv::ui
