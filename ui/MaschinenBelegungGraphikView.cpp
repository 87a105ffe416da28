/*
 * Draws the machine's clamps, ruler, places and parts in a side view above a top view, on screen
 * or into a PDF. ReadMachine copies what is needed out of the locked machine into an
 * AllocationInput, ForClient fits a layout to the target size, BuildAllocationScene turns both
 * into a list of shapes, and PaintAllocationScene maps these to the painter. Lengths start in
 * millimetres, become logical units through the layout's scale and reach device units only while
 * painting. Screen and print share this path and differ in layout size and ruler colour.
 */
#include "ui/MaschinenBelegungGraphikView.h"

#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <cmath>

#include "frame/GlobalMachineManager.h"
#include "frame/StoerkonturVariable.h"
#include "jobs/BgDaten.h"
#include "machine/Machine.h"
#include "machine/MachineData_Krv.h"
#include "machine/Magazinplatz.h"
#include "machine/PointerSaveMachine.h"
#include "machine/SaveMachine.h"
#include "machine/Spanneinheit.h"
#include "platform/Text.h"
#include "ui/AufspannplatzDialog.h"
#include "ui/DialogLayout.h"
#include "ui/MaschinenBelegungListeView.h"
#include "ui/UiMessages.h"

IMPLEMENT_DYNCREATE(CMaschinenBelegungGraphikView, CObject)
static const krv::ClassRegistration registerGraphikView(RUNTIME_CLASS(CMaschinenBelegungGraphikView));

namespace krv::ui {

namespace {

const QColor kBlack(0, 0, 0);
const QColor kWhite(255, 255, 255);
const QColor kBlue(0, 0, 255);
const QColor kRed(250, 0, 0);
const QColor kGreen(0, 255, 0);

AllocationShape Shape(AllocationShape::Kind kind, std::vector<QPointF> points, const QColor& pen,
                      AllocationShape::Fill fill = AllocationShape::Fill::None, const QColor& brush = QColor())
{
    AllocationShape s;
    s.kind = kind;
    s.points = std::move(points);
    s.pen = pen;
    s.fill = fill;
    s.brush = brush;
    return s;
}

// The corners of one end of a view: (upper x, lower x) in millimetres from
// the part's start, by the end's cut character.
std::pair<double, double> EndCorners(char c, bool leftEnd, double edge, double slant)
{
    // A slanted end moves one corner into the part, never beyond its length. With edge 0 and slant
    // 200, '/' on the left gives upper 200 and lower 0; on the right with edge 1000 it gives upper
    // 1000 and lower 800. Other characters leave the end straight.
    if (leftEnd) {
        if (c == '/')
            return {edge + slant, edge};
        if (c == '\\')
            return {edge, edge + slant};
    } else {
        if (c == '/')
            return {edge, edge - slant};
        if (c == '\\')
            return {edge - slant, edge};
    }
    return {edge, edge};
}

// One view of a part: its long edges at the levels upper and lower (logical
// units), its ends by the two cut characters. firstIsUpper: the points
// begin on the upper edge (the ymin edge of a side-1 or side-4 side view).
std::vector<QPointF> PartQuad(double x0, double scale, double length, double upper, double lower, double slant,
                              char left, char right, bool firstIsUpper)
{
    const auto [lu, ll] = EndCorners(left, true, 0.0, slant);
    const auto [ru, rl] = EndCorners(right, false, length, slant);
    // The offset from the part's start is cut to whole logical units; x0 itself is not rounded.
    auto x = [&](double mm) { return x0 + std::trunc(mm * scale); };
    const QPointF leftUpper(x(lu), upper), leftLower(x(ll), lower);
    const QPointF rightUpper(x(ru), upper), rightLower(x(rl), lower);
    // Both orders describe the same closed outline, with the first corner repeated at the end;
    // they differ in the starting corner and the direction round it.
    if (firstIsUpper)
        return {leftUpper, leftLower, rightLower, rightUpper, leftUpper};
    return {leftLower, leftUpper, rightUpper, rightLower, leftLower};
}

}  // namespace

AllocationLayout AllocationLayout::ForClient(int cx, int cy, double displayLength, double yMax, double zMax,
                                             double rasterStart, double rasterEnd)
{
    AllocationLayout l;
    // The levels stack upward in millimetres, with the Y and Z extents drawn at double size. For
    // yMax 150 and zMax 100 the table lies at 200 + 915 + 35 = 1150, the top clamp level at 1450
    // and the upper clamp level at 1500.
    l.doubleYRange = 2.0 * yMax;
    l.doubleZRange = 2.0 * zMax;
    l.jawLevel = 915.0;
    l.tableLevel = l.doubleZRange + 915.0 + 35.0;
    l.topClampLevel = l.doubleYRange + l.tableLevel;
    l.upperClampLevel = l.topClampLevel + 50.0;
    // Parts on the halves of a double place lie on the clamps as those on a
    // single place do; the top view of the left half rests on the jaws.
    l.side3Base = l.topClampLevel;
    l.side4Base = l.topClampLevel;
    l.side3TopViewBase = l.jawLevel;
    // Without a usable client size the levels are still valid, but size, base and scale keep their
    // defaults.
    if (cx <= 0 || cy <= 0)
        return l;
    // Logical units per pixel, so that the longer client side spans displayLength. For 10000 and a
    // client of 1000 x 500 the factor is min(10, 20) = 10, giving 10000 x 5000 logical units.
    l.pixelFactor = displayLength > 0.0 ? std::min(displayLength / cx, displayLength / cy) : 1.0;
    l.width = static_cast<int>(cx * l.pixelFactor);
    l.height = static_cast<int>(cy * l.pixelFactor);
    // The ruler starts on a full hundred about 300 mm before the raster: a start of 1250 gives 950
    // / 100 = 9.5, cut to 9, so 900. Cutting goes towards zero, so a start of 250 gives 0 and not
    // -100.
    l.base = std::trunc((rasterStart - 300.0) / 100.0) * 100.0;
    // The ruler is drawn from 350 mm, so the 700 leaves a margin of 350 mm on both sides. A raster
    // end of 7250 with base 900 needs 7050 mm.
    const double across = rasterEnd - l.base + 700.0;
    const double up = l.upperClampLevel + 35.0;
    // The smaller ratio wins, so that the drawing fits both ways with the same scale for X and
    // height. An empty or reversed raster leaves the height to decide.
    l.scale = across > 0.0 ? std::min(l.width / across, l.height / up) : l.height / up;
    return l;
}

AllocationScene BuildAllocationScene(const AllocationLayout& l, const AllocationInput& in, bool printing)
{
    using K = AllocationShape::Kind;
    using F = AllocationShape::Fill;
    AllocationScene scene;
    const double s = l.scale;
    const double pf = l.pixelFactor;
    // Clamps.
    if (in.variableClamps) {
        for (const AllocationInput::Clamp& c : in.clamps) {
            // Widths and insets are scaled here once; the shapes below must not multiply them by s
            // again.
            const double x = l.X(c.position), w = c.width * s, a = c.insetLeft * s, b = c.insetRight * s;
            // Top view of the clamp: full width from 815 to 865, then narrowed by the two insets
            // up to the jaw level at 915.
            scene.push_back(Shape(K::Polygon,
                                  {{x, 815 * s},
                                   {x, 865 * s},
                                   {x + a, 865 * s},
                                   {x + a, 915 * s},
                                   {x + w - b, 915 * s},
                                   {x + w - b, 865 * s},
                                   {x + w, 865 * s},
                                   {x + w, 815 * s},
                                   {x, 815 * s}},
                                  kBlue, F::Hatched, kBlue));
            // Side view of the same clamp, from the table to the upper clamp level, as wide as the
            // narrowed part of the top view.
            scene.push_back(Shape(K::Rectangle, {{x + a, l.tableLevel * s}, {x + w - b, l.upperClampLevel * s}}, kBlue,
                                  F::Hatched, kBlue));
            // Pushed after the hatched rectangle so that the solid band covers its top 50 mm.
            if (c.closed)
                scene.push_back(Shape(K::Rectangle, {{x + a, l.upperClampLevel * s}, {x + w - b, l.topClampLevel * s}},
                                      kBlue, F::Solid, kBlue));
        }
    }
    // Ruler: a tick every 100 mm, labelled every metre.
    const QColor rulerPen = printing ? kBlack : kWhite;
    const double baseline = 800 * s;
    // A raster end before the base makes the span negative: no tick is drawn and the baseline
    // shrinks to a point, because lastTick keeps its starting value. The limit on k bounds the
    // loop for absurd raster values.
    const long span = static_cast<long>(in.rasterEnd - l.base);
    double lastTick = 350 * s;
    for (long k = 0; k * 100 <= span && k < 100000; ++k) {
        const double x = (350 + 100.0 * k) * s;
        const long v = static_cast<long>(l.base) + 100 * k;
        // The base is a multiple of 100, so the division is exact. From base 900 the first tick is
        // 9 (short), the next is 10 (long, labelled 1 m), and 15 gets the middle length.
        const long hundreds = v / 100;
        double length = 4;
        if (hundreds % 10 == 0)
            length = 10;
        else if (hundreds % 5 == 0)
            length = 7;
        // Tick lengths are in pixels, so they take the pixel factor instead of the scale and keep
        // their size when the raster changes. They point down because logical y grows upward.
        scene.push_back(Shape(K::Line, {{x, baseline}, {x, baseline - length * pf}}, rulerPen));
        if (hundreds % 10 == 0) {
            // The labels keep the dark text colour: white text would vanish on
            // the grey background.
            AllocationShape label = Shape(K::Text, {{x, baseline - 10 * pf}}, kBlack);
            label.text = krv::Format("%d m", static_cast<int>(v / 1000));
            scene.push_back(label);
        }
        lastTick = x;
    }
    scene.push_back(Shape(K::Line, {{350 * s, baseline}, {lastTick, baseline}}, rulerPen));
    // Places: the stop's mark and the place number, from the last place to the first.
    for (auto it = in.places.rbegin(); it != in.places.rend(); ++it) {
        // Going backwards leaves the marks of the first place on top where neighbours overlap.
        const double x = l.X(it->markX);
        // The two strokes form a caret whose tip is exactly at the stop, with the place number
        // below it.
        scene.push_back(Shape(K::Line, {{x, 400 * s}, {x - 40 * s, 340 * s}}, kBlack));
        scene.push_back(Shape(K::Line, {{x, 400 * s}, {x + 40 * s, 340 * s}}, kBlack));
        AllocationShape label = Shape(K::Text, {{x, 340 * s}}, kBlack);
        // Place numbers count from zero in the machine and from one in the drawing.
        label.text = krv::Format("%d", it->number + 1);
        scene.push_back(label);
    }
    // Parts, from the first place to the last.
    for (const AllocationInput::Place& p : in.places) {
        // A place without a part, or with another side value, shows its stop mark and number but
        // no outline or range lines.
        if (!p.hasPart || (p.side != 1 && p.side != 3 && p.side != 4))
            continue;
        QColor colour = kRed;
        if (p.state == 3 || p.state == 4)
            colour = kBlue;
        else if (p.state == 5)
            colour = kGreen;
        const double x0 = l.X(p.placeX);
        // The padding makes the indexes 0 to 3 below valid even for an empty cut code; a blank
        // means a straight end.
        const std::string code = p.cutCode + "    ";
        // Extents of the profile, used for the slants: both views draw the profile at double size,
        // so the slant is doubled as well and a cut appears at 45 degrees.
        const double h = p.ymax - p.ymin, b = p.zmax - p.zmin;
        // Side view: profile heights at twice their size.
        double yminEdge = 0.0, ymaxEdge = 0.0;
        // On side 3 the profile's y counts upward from the base, on sides 1 and 4 downward from
        // it. With a base of 1450, ymin -100 and ymax 0, side 1 puts the ymin edge at 1650 and the
        // ymax edge at 1450.
        if (p.side == 3) {
            yminEdge = (l.side3Base + 2 * p.ymin) * s;
            ymaxEdge = (l.side3Base + 2 * p.ymax) * s;
        } else {
            const double top = p.side == 1 ? l.topClampLevel : l.side4Base;
            yminEdge = (top - 2 * p.ymin) * s;
            ymaxEdge = (top - 2 * p.ymax) * s;
        }
        // Which edge is higher depends on the side, yet PartQuad needs them by level, or the
        // slants would be mirrored.
        const double sideUpper = std::max(yminEdge, ymaxEdge), sideLower = std::min(yminEdge, ymaxEdge);
        // Characters 1 and 3 of the code are the left and right cut in this view; characters 0 and
        // 2 belong to the top view.
        scene.push_back(Shape(K::Polygon,
                              PartQuad(x0, s, p.length, sideUpper, sideLower, 2 * h, code[1], code[3], p.side != 3),
                              colour, F::Hatched, colour));
        // Top view: the zmax edge above.
        const double topBase = p.side == 3 ? l.side3TopViewBase : l.jawLevel;
        scene.push_back(Shape(K::Polygon,
                              PartQuad(x0, s, p.length, (topBase + 2 * p.zmax) * s, (topBase + 2 * p.zmin) * s, 2 * b,
                                       code[0], code[2], false),
                              colour, F::Hatched, colour));
        // The range the part occupies with its margins.
        for (double v : {p.rangeStart, p.rangeEnd})
            scene.push_back(Shape(K::Line, {{l.X(v), baseline}, {l.X(v), baseline - 15000}}, colour));
    }
    return scene;
}

void PaintAllocationScene(QPainter& painter, const AllocationScene& scene, const AllocationLayout& l, int cx, int cy)
{
    // Also prevents a division by zero for a layout that was never fitted to a client.
    if (l.width <= 0 || l.height <= 0)
        return;
    // Logical y grows upward from the bottom of the client.
    const double sx = static_cast<double>(cx) / l.width, sy = static_cast<double>(cy) / l.height;
    // Scales to the target and flips y. With 10000 x 5000 logical units on 1000 x 500 pixels,
    // (2000, 1500) lands at (200, 350).
    auto map = [&](const QPointF& p) { return QPointF(p.x() * sx, (l.height - p.y()) * sy); };
    painter.save();
    // What lies outside the drawing (the places' range lines run far down)
    // stays out of what is printed below it.
    painter.setClipRect(QRect(0, 0, cx, cy), Qt::IntersectClip);
    painter.setRenderHint(QPainter::Antialiasing, false);
    // Shapes are painted in scene order, so later ones cover earlier ones.
    for (const AllocationShape& shape : scene) {
        QPen pen(shape.pen);
        pen.setWidth(1);
        painter.setPen(pen);
        if (shape.fill == AllocationShape::Fill::Hatched)
            painter.setBrush(QBrush(shape.brush, Qt::BDiagPattern));
        else if (shape.fill == AllocationShape::Fill::Solid)
            painter.setBrush(QBrush(shape.brush));
        else
            painter.setBrush(Qt::NoBrush);
        switch (shape.kind) {
        case AllocationShape::Kind::Polygon: {
            QPolygonF polygon;
            for (const QPointF& p : shape.points)
                polygon << map(p);
            painter.drawPolygon(polygon);
            break;
        }
        case AllocationShape::Kind::Rectangle:
            // The flip of y turns the lower corner into the larger value, which would give a
            // negative height without normalized(). A shape with another number of points is
            // skipped.
            if (shape.points.size() == 2)
                painter.drawRect(QRectF(map(shape.points[0]), map(shape.points[1])).normalized());
            break;
        case AllocationShape::Kind::Line:
            if (shape.points.size() == 2)
                painter.drawLine(map(shape.points[0]), map(shape.points[1]));
            break;
        case AllocationShape::Kind::Text:
            if (!shape.points.empty()) {
                const QPointF at = map(shape.points[0]);
                // The anchor is the middle of the text's upper edge. The box is in painter units,
                // so text does not grow with the drawing.
                const QRectF box(at.x() - 60, at.y(), 120, 20);
                painter.drawText(box, Qt::AlignHCenter | Qt::AlignTop, Qt8(shape.text));
            }
            break;
        }
    }
    painter.restore();
}

}  // namespace krv::ui

using krv::ui::AllocationInput;
using krv::ui::AllocationLayout;

namespace {
// The strip under the drawing that explains its colours and marks.
constexpr int kLegendHeight = 40;
}  // namespace

// Sets up a starting layout from the manager's stored factors and a nominal size of 770 x 190. It
// serves until Relayout succeeds, which needs machine data that may not exist yet. Without a
// manager the members keep their defaults.
CMaschinenBelegungGraphikView::CMaschinenBelegungGraphikView(QWidget* parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Machine allocation graphic"));
    if (const CGlobalMachineManager* manager = g_pGlobalMachineManager) {
        m_Layout.pixelFactor = manager->GetBelegungGrafikMassstab();
        m_Layout.scale = manager->GetBelegungGrafikWert();
        CStoerkonturVariableArray* variables = nullptr;
        if (manager->GetMachineVariables(variables, manager->GetTypRealMachine()) && variables != nullptr) {
            // A variable that is missing or not numeric leaves the default extent in place.
            double value = 0.0;
            if (const CStoerkonturVariable* v = variables->Suchen("Aufspannung_1_Y_Max"); v && v->GetZahl(value))
                m_dYMax = value;
            if (const CStoerkonturVariable* v = variables->Suchen("Aufspannung_1_Z_Max"); v && v->GetZahl(value))
                m_dZMax = value;
        }
    }
    m_Layout.width = static_cast<int>(770 * m_Layout.pixelFactor);
    m_Layout.height = static_cast<int>(190 * m_Layout.pixelFactor);
    m_Layout.doubleYRange = 2 * m_dYMax;
    m_Layout.doubleZRange = 2 * m_dZMax;
    setMinimumSize(320, 120 + kLegendHeight);
    resize(770, 190);
}

CMaschinenBelegungGraphikView::~CMaschinenBelegungGraphikView() = default;

// A proxy given to the view takes precedence over the manager's. The result can be null, so
// callers test it.
CSaveMachine* CMaschinenBelegungGraphikView::Proxy() const
{
    if (m_pProxy != nullptr)
        return m_pProxy;
    return g_pGlobalMachineManager != nullptr ? g_pGlobalMachineManager->GetSaveMachinePointer(-1) : nullptr;
}

const CMachineData* CMaschinenBelegungGraphikView::MachineData() const
{
    if (m_pMachineData != nullptr)
        return m_pMachineData;
    return g_pGlobalMachineManager != nullptr ? g_pGlobalMachineManager->GetMachineData(-1) : nullptr;
}

void CMaschinenBelegungGraphikView::Relayout(int cx, int cy)
{
    const CMachineData* data = MachineData();
    // The previous layout stays in force when something is missing. The raster needs two entries
    // because its start and end are read by index below.
    if (cx <= 0 || cy <= 0 || data == nullptr || Proxy() == nullptr || data->m_ArraySpannraster.size() < 2)
        return;
    const double length = g_pGlobalMachineManager != nullptr ? g_pGlobalMachineManager->GetAnzeigeLaenge() : 0.0;
    m_Layout = AllocationLayout::ForClient(cx, cy, length, m_dYMax, m_dZMax, data->m_ArraySpannraster[0],
                                           data->m_ArraySpannraster[1]);
}

namespace {

void PaintLegend(QPainter& painter, int top, int width)
{
    struct Item {
        QColor colour;
        bool hatched;
        bool line;
        const char* text;
    };
    const Item items[] = {
        {QColor(250, 0, 0), true, false, "part to machine"},
        {QColor(0, 0, 250), true, false, "part machined or finished"},
        {QColor(0, 160, 0), true, false, "part reported finished"},
        {QColor(0, 0, 250), true, false, "clamp"},
        {QColor(250, 0, 0), false, true, "length a part occupies"},
        {Qt::black, false, false, "\u2227 n  stop of place n"},
    };
    painter.save();
    QFont font = painter.font();
    // A font sized in pixels reports -1 points and therefore ends up at the minimum of 7.
    font.setPointSizeF(std::max(7.0, font.pointSizeF() - 1));
    painter.setFont(font);
    const QFontMetrics metrics(font);
    int x = 8, y = top + 4;
    const int row = metrics.height() + 4;
    for (const Item& item : items) {
        const QString text = QString::fromUtf8(item.text);
        const bool swatch = item.hatched || item.line;
        const int needed = (swatch ? 20 : 0) + metrics.horizontalAdvance(text) + 18;
        // An item that does not fit starts a new row, unless it is already the first in its row:
        // moving it would only leave an empty row. At x 200 an item needing 120 wraps in a width
        // of 300.
        if (x + needed > width && x > 8) {
            x = 8;
            y += row;
        }
        if (item.hatched) {
            painter.setPen(item.colour);
            painter.setBrush(QBrush(item.colour, Qt::BDiagPattern));
            painter.drawRect(x, y + 2, 14, metrics.height() - 4);
        } else if (item.line) {
            painter.setPen(QPen(item.colour, 1));
            painter.drawLine(x + 7, y, x + 7, y + metrics.height());
        }
        if (swatch)
            x += 20;
        painter.setPen(Qt::black);
        painter.drawText(QRect(x, y, width - x, metrics.height()), Qt::AlignLeft | Qt::AlignVCenter, text);
        // The 20 for the swatch has already been added to x, so only text and gap remain.
        x += needed - (swatch ? 20 : 0);
    }
    painter.restore();
}

}  // namespace

void CMaschinenBelegungGraphikView::resizeEvent(QResizeEvent* event)
{
    // The legend strip is taken off the height; at least one pixel is kept, since Relayout refuses
    // a height of zero.
    Relayout(width(), std::max(1, height() - kLegendHeight));
    QWidget::resizeEvent(event);
}

// Copies values rather than pointers, so the machine is locked just for the copying and not while
// drawing. False means no data, no proxy, too short a raster or a failed lock; a lock that yields
// no machine still returns true, with empty lists.
bool CMaschinenBelegungGraphikView::ReadMachine(AllocationInput& input) const
{
    const CMachineData* data = MachineData();
    CSaveMachine* proxy = Proxy();
    if (data == nullptr || proxy == nullptr || data->m_ArraySpannraster.size() < 2)
        return false;
    input = AllocationInput();
    input.variableClamps = data->m_bVariableSpanneinheitenVorhanden;
    input.rasterStart = data->m_ArraySpannraster[0];
    input.rasterEnd = data->m_ArraySpannraster[1];
    CPointerSaveMachine handle;
    // From here to ReleasePointer there must be no early return, or the lock taken here would not
    // be given back at that point.
    if (!proxy->LockMachine(handle, "MaschinenBelegungGraphikView", __LINE__))
        return false;
    if (const CMachine* machine = handle.GetPointerMachine()) {
        // Null units are left out, so positions in input.clamps can be lower than the indexes in
        // the machine.
        for (int j = 0; j < machine->m_Spanneinheiten.GetSize(); ++j)
            if (const CSpanneinheit* unit = machine->m_Spanneinheiten[j]) {
                AllocationInput::Clamp c;
                c.position = unit->m_dSpannposition;
                c.width = unit->m_X_Kollision;
                c.insetLeft = unit->m_X_KollDiffLinks;
                c.insetRight = unit->m_X_KollDiffRechts;
                // The unit's state value: closed clamps show their upper jaw filled.
                c.closed = unit->m_nExtraA == 1;
                input.clamps.push_back(c);
            }
        for (int j = 0; j < machine->m_Magazinplaetze.GetSize(); ++j) {
            const CMagazinplatz* place = machine->m_Magazinplaetze[j];
            if (place == nullptr)
                continue;
            AllocationInput::Place p;
            p.number = place->GetPlaceNr();
            p.markX = place->m_AnschlagPos.x;
            p.side = place->m_nAufspannArt;
            p.state = place->m_nStatus;
            p.placeX = place->m_Position.x;
            p.rangeStart = place->m_dBelegtXMin;
            p.rangeEnd = place->m_dBelegtXMax;
            const CBgDaten* bg = CAufspannplatzDialog::PartOnPlace(*place);
            const CProfilDaten* profile = place->GetProfile();
            // Occupancy alone is not enough: the outline needs the part's cut code and the
            // profile's limits. Otherwise the place is still added, for its stop mark.
            if (place->IsOccupied() && bg != nullptr && profile != nullptr) {
                const PROFIL_KENNDATEN_BASIS& k = profile->m_Kenndaten;
                p.hasPart = true;
                p.length = place->GetProfileWidth();
                p.ymin = k.m_KollisionskurveMin.y;
                p.ymax = k.m_KollisionskurveMax.y;
                p.zmin = k.m_KollisionskurveMin.z;
                p.zmax = k.m_KollisionskurveMax.z;
                p.cutCode = bg->GetKopfdaten().m_strSchnittlage;
            }
            input.places.push_back(p);
        }
    }
    proxy->ReleasePointer(handle);
    return true;
}

void CMaschinenBelegungGraphikView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().button());
    // The machine data may have come after the last resize.
    const int drawing = std::max(1, height() - kLegendHeight);
    // Resizing alone would not pick up such data, so the layout is fitted again before each
    // painting.
    Relayout(width(), drawing);
    AllocationInput input;
    if (!ReadMachine(input)) {
        painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("The machine cannot be read."));
        return;
    }
    krv::ui::PaintAllocationScene(painter, krv::ui::BuildAllocationScene(m_Layout, input, false), m_Layout, width(),
                                  drawing);
    PaintLegend(painter, drawing, width());
}

void CMaschinenBelegungGraphikView::OnHostUpdate(const void* sender, long hint)
{
    // Changes this view announced itself need no reaction.
    if (sender == this)
        return;
    if (hint == kHintClampsMoved) {
        CSaveMachine* proxy = Proxy();
        CPointerSaveMachine handle;
        if (proxy != nullptr && proxy->LockMachine(handle, "MaschinenBelegungGraphikView", __LINE__)) {
            if (const CMachine* machine = handle.GetPointerMachine()) {
                // One entry per unit, by the machine's own index; a null unit leaves its entry as
                // it was.
                m_ClampPositions.resize(static_cast<size_t>(machine->m_Spanneinheiten.GetSize()));
                for (int j = 0; j < machine->m_Spanneinheiten.GetSize(); ++j)
                    if (const CSpanneinheit* unit = machine->m_Spanneinheiten[j])
                        m_ClampPositions[static_cast<size_t>(j)] = unit->m_dSpannposition;
            }
            proxy->ReleasePointer(handle);
        }
        // Runs even if the lock failed. The painting comes later from the event loop and takes its
        // own lock in ReadMachine.
        update();
    } else if (hint == kHintPlacesChanged) {
        update();
    }
}

bool CMaschinenBelegungGraphikView::PrintWithLists(const std::string& path,
                                                   const std::vector<const CMaschinenBelegungListeView*>& lists) const
{
    QPdfWriter writer(QString::fromStdString(path));
    // At 96 dots per inch the fixed pixel sizes used for text and rows come out at about screen
    // size on paper.
    writer.setResolution(96);
    QPainter painter;
    if (!painter.begin(&writer)) {
        krv::ui::ShowHostMessage(kTextNoPrinter, krv::ui::kMbIconExclamation);
        return false;
    }
    // The height follows from the view's shape: a view of 800 x 200 on a page 700 wide gives 700 *
    // 200 / 800 = 175. A view without width falls back to a quarter of the page width.
    const int pageWidth = writer.width(), pageHeight = writer.height();
    // The drawing at the page's width, with the view's proportions.
    const int drawingHeight = width() > 0 ? pageWidth * height() / width() : pageWidth / 4;
    AllocationInput input;
    // Success guarantees machine data with at least two raster entries, so data is used below
    // without a test. The page gets a layout of its own and m_Layout stays fitted to the window.
    // If reading fails, the lists and the frame are printed without the drawing.
    if (ReadMachine(input)) {
        const CMachineData* data = MachineData();
        const double length = g_pGlobalMachineManager != nullptr ? g_pGlobalMachineManager->GetAnzeigeLaenge() : 0.0;
        const AllocationLayout layout =
            AllocationLayout::ForClient(pageWidth, drawingHeight, length, m_dYMax, m_dZMax, data->m_ArraySpannraster[0],
                                        data->m_ArraySpannraster[1]);
        krv::ui::PaintAllocationScene(painter, krv::ui::BuildAllocationScene(layout, input, true), layout, pageWidth,
                                      drawingHeight);
    }
    // The lists are stacked below the drawing; what Print returns is added to y as the height
    // used, plus a gap of 10.
    int y = drawingHeight + 10;
    for (const CMaschinenBelegungListeView* list : lists)
        if (list != nullptr)
            y += list->Print(painter, y, pageWidth) + 10;
    painter.setPen(Qt::black);
    // Without this the frame could be filled with a brush left by a list and cover the page.
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(0, 0, pageWidth - 1, pageHeight - 1);
    // The table of clamp positions.
    QFont font(QStringLiteral("Monospace"));
    font.setPixelSize(12);
    painter.setFont(font);
    const int row = 18;
    const std::string header = krv::ui::HostText(kTextClamp) + " 99   " + krv::ui::HostText(kTextNumber) + "   " +
                               krv::ui::HostText(kTextPosition);
    painter.drawText(10, y + row, krv::ui::Qt8(header));
    for (size_t i = 0; i < input.clamps.size(); ++i) {
        // Fixed field widths keep the columns aligned in the monospaced font: 5 is padded to two
        // places, and 1234.5 to seven.
        const std::string line = krv::ui::HostText(kTextClamp) + krv::Format(" %2d", static_cast<int>(i) + 1) + "   " +
                                 krv::Format("%7.1f mm", input.clamps[i].position);
        // The header's baseline is one row below y, so the first clamp, with i = 0, goes on the
        // second: y + 36.
        painter.drawText(10, y + row * static_cast<int>(i + 2), krv::ui::Qt8(line));
    }
    return painter.end();
}

bool CMaschinenBelegungGraphikView::PrintToPdf(const std::string& path, const std::vector<krv::HostView*>& others)
{
    std::vector<const CMaschinenBelegungListeView*> lists;
    // Views of other kinds, and null entries, fail the cast and are left out; the lists print in
    // the order given.
    for (krv::HostView* view : others)
        if (const auto* list = dynamic_cast<const CMaschinenBelegungListeView*>(view))
            lists.push_back(list);
    return PrintWithLists(path, lists);
}
