#pragma once
// CMaschinenBelegungGraphikView: the machine allocation as a drawing, seen
// from the front along the bar's X direction: a millimetre ruler, the clamps
// at their current positions, the magazine places with their stops and the
// part on each place (a side view and a top view, coloured by the place's
// state). The host places it in a frame of its own and forwards its update
// hints: 1074 (clamps moved) and 1075 (place states changed).
//
// The view reads the machine under its lock into a plain copy
// (AllocationInput), builds the drawing from the copy (AllocationScene) and
// paints that with no lock held. Logical units grow upward from the bottom
// of the drawing; heights are millimetres times the scale.

#include <QColor>
#include <QPointF>
#include <QWidget>

#include <string>
#include <vector>

#include "frame/ModuleInspection.h"
#include "platform/Object.h"

class QPainter;
class CSaveMachine;
class CMachineData;
class CMaschinenBelegungListeView;

namespace krv::ui {

// What the drawing needs of the machine, copied under the lock.
struct AllocationInput {
    struct Clamp {
        double position = 0.0;
        double width = 0.0;  // collision width in X
        double insetLeft = 0.0;
        double insetRight = 0.0;
        bool closed = false;  // the clamp's state value is 1
    };
    struct Place {
        int number = 0;      // place number (shown + 1)
        double markX = 0.0;  // X of the place's stop
        bool hasPart = false;
        int side = 0;         // 1, 3 or 4
        int state = 0;        // place state (3, 4 blue; 5 green; else red)
        double placeX = 0.0;  // where the part starts
        double length = 0.0;  // the part's extent in X
        double ymin = 0.0, ymax = 0.0, zmin = 0.0, zmax = 0.0;
        std::string cutCode;  // four end-cut characters
        double rangeStart = 0.0, rangeEnd = 0.0;
    };
    bool variableClamps = false;  // the machine data's clamp units may move
    double rasterStart = 0.0;     // first entry of the clamp raster
    double rasterEnd = 0.0;
    std::vector<Clamp> clamps;
    std::vector<Place> places;
};

// Levels, scale and extents of the drawing for one client size.
struct AllocationLayout {
    double pixelFactor = 1.0;  // logical units per pixel
    double scale = 1.0;        // logical units per millimetre
    double doubleYRange = 600.0;
    double doubleZRange = 600.0;
    double jawLevel = 915.0;
    double tableLevel = 0.0;
    double topClampLevel = 0.0;
    double upperClampLevel = 0.0;
    double side3Base = 0.0;
    double side4Base = 0.0;
    double side3TopViewBase = 0.0;
    int width = 0;  // logical extent
    int height = 0;
    double base = 0.0;  // machine position at the ruler's start

    // The levels and the scale for a client of cx x cy pixels; displayLength
    // is the host's reference size of a drawing.
    static AllocationLayout ForClient(int cx, int cy, double displayLength, double yMax, double zMax,
                                      double rasterStart, double rasterEnd);
    // Logical x of a machine position.
    double X(double position) const { return (position + 350.0 - base) * scale; }
};

// One element of the drawing, in logical units.
struct AllocationShape {
    enum class Kind { Polygon, Rectangle, Line, Text };
    enum class Fill { None, Hatched, Solid };
    Kind kind = Kind::Line;
    std::vector<QPointF> points;  // polygon corners; rectangle and line: two corners
    QColor pen;
    Fill fill = Fill::None;
    QColor brush;
    std::string text;  // Text: centred on points[0], below it
};
using AllocationScene = std::vector<AllocationShape>;

// The drawing of the input; printing draws the ruler black instead of white.
AllocationScene BuildAllocationScene(const AllocationLayout& layout, const AllocationInput& input, bool printing);

// Paints the scene into a painter whose device is cx x cy pixels.
void PaintAllocationScene(QPainter& painter, const AllocationScene& scene, const AllocationLayout& layout, int cx,
                          int cy);

}  // namespace krv::ui

class CMaschinenBelegungGraphikView : public QWidget, public CObject, public krv::HostView {
    DECLARE_DYNCREATE(CMaschinenBelegungGraphikView)
public:
    static constexpr long kHintClampsMoved = 1074;
    static constexpr long kHintPlacesChanged = 1075;
    static constexpr unsigned kTextNoPrinter = 33097;
    static constexpr unsigned kTextClamp = 33098, kTextNumber = 33100, kTextPosition = 33102;

    explicit CMaschinenBelegungGraphikView(QWidget* parent = nullptr);
    ~CMaschinenBelegungGraphikView() override;

    void OnHostUpdate(const void* sender, long hint) override;
    // Prints with the allocation lists among others.
    bool PrintToPdf(const std::string& path, const std::vector<krv::HostView*>& others) override;

    // Reads the machine into a copy; false when machine data, proxy or lock
    // cannot be had (nothing is drawn then).
    bool ReadMachine(krv::ui::AllocationInput& input) const;
    const krv::ui::AllocationLayout& Layout() const { return m_Layout; }
    const std::vector<double>& ClampPositions() const { return m_ClampPositions; }

    // Prints the view, below it the given allocation lists, then a frame and
    // the table of clamp positions, into a PDF file; false when it cannot be
    // written (the host box 33097).
    bool PrintWithLists(const std::string& path, const std::vector<const CMaschinenBelegungListeView*>& lists) const;

    // The machine and machine data read instead of the active machine's (tests).
    void SetSources(CSaveMachine* proxy, const CMachineData* data)
    {
        m_pProxy = proxy;
        m_pMachineData = data;
    }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    CSaveMachine* Proxy() const;
    const CMachineData* MachineData() const;
    void Relayout(int cx, int cy);

    krv::ui::AllocationLayout m_Layout;
    double m_dYMax = 300.0;  // machine variables "Aufspannung_1_Y_Max" and "_Z_Max"
    double m_dZMax = 300.0;
    std::vector<double> m_ClampPositions;
    CSaveMachine* m_pProxy = nullptr;
    const CMachineData* m_pMachineData = nullptr;
};
