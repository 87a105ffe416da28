#pragma once
// The DXF element classes: what a DXF drawing holds after reading, one class
// per entity kind (LINE, ARC, CIRCLE, INSERT, POLYLINE with its VERTEX
// entities, LWPOLYLINE), the block definition and the layer, and CDxfElement,
// which holds one element of any kind.
//
// Names read from a file are upper case (the reader upper-cases every value
// line). Units are those of the file, angles degrees. Numbers that an entity
// does not give keep the start values noted at each field.

#include <memory>
#include <string>
#include <vector>

#include "platform/Object.h"

// Element kind codes of CDxfElement.
inline constexpr int kDxfLeer = 0;
inline constexpr int kDxfLine = 2;
inline constexpr int kDxfArc = 3;
inline constexpr int kDxfInsert = 5;
inline constexpr int kDxfBlock = 6;
inline constexpr int kDxfLayer = 7;
inline constexpr int kDxfPolyline = 9;
inline constexpr int kDxfLwPolyline = 10;
inline constexpr int kDxfVertex = 11;
inline constexpr int kDxfCircle = 13;

// Start values of bounds that nothing has widened yet.
inline constexpr double kDxfGrenzeStart = 1e7;

class CDxfLineElement;
class CDxfArcElement;
class CDxfInsertElement;
class CDxfBlockElement;
class CDxfLayerElement;
class CDxfPolylineElement;
class CDxfLwPolylineElement;
class CDxfVertexElement;
class CDxfCircleElement;

// The X, Y and Z bounds of what a polyline, block or layer holds; bounds that
// nothing has widened yet are empty (minima 1e7, maxima -1e7).
struct CDxfGrenzen {
    double m_dMinX = kDxfGrenzeStart;
    double m_dMinY = kDxfGrenzeStart;
    double m_dMinZ = kDxfGrenzeStart;
    double m_dMaxX = -kDxfGrenzeStart;
    double m_dMaxY = -kDxfGrenzeStart;
    double m_dMaxZ = -kDxfGrenzeStart;

    // Widens the X and Y bounds to take in the point.
    void PunktAufnehmen(double x, double y);
    // Widens the X and Y bounds to take in other bounds (minima by minima,
    // maxima by maxima, so that empty bounds add nothing).
    void GrenzenAufnehmen(double minX, double minY, double maxX, double maxY);
};

// One element of any kind: the kind code and the owned object of that kind.
// Copying copies the object deeply.
class CDxfElement : public CObject {
public:
    CDxfElement() = default;
    // Takes an owned object; the kind follows from its class.
    template <class T>
    explicit CDxfElement(std::unique_ptr<T> objekt)
    {
        Setzen(std::move(objekt));
    }
    CDxfElement(const CDxfElement& other);
    CDxfElement(CDxfElement&& other) noexcept = default;
    CDxfElement& operator=(const CDxfElement& other);
    CDxfElement& operator=(CDxfElement&& other) noexcept = default;
    ~CDxfElement() override;

    int GetTyp() const { return m_nTyp; }
    bool IstLeer() const { return m_nTyp == kDxfLeer; }

    // Replaces the own object (and kind) by an owned object; null empties.
    template <class T>
    void Setzen(std::unique_ptr<T> objekt)
    {
        m_nTyp = objekt ? T::kTyp : kDxfLeer;
        m_pObjekt = std::move(objekt);
    }
    void Leeren()
    {
        m_nTyp = kDxfLeer;
        m_pObjekt.reset();
    }

    // The object when the element is of that kind, else null.
    CDxfLineElement* GetLine() { return Get<CDxfLineElement>(kDxfLine); }
    CDxfArcElement* GetArc() { return Get<CDxfArcElement>(kDxfArc); }
    CDxfInsertElement* GetInsert() { return Get<CDxfInsertElement>(kDxfInsert); }
    CDxfBlockElement* GetBlock() { return Get<CDxfBlockElement>(kDxfBlock); }
    CDxfLayerElement* GetLayer() { return Get<CDxfLayerElement>(kDxfLayer); }
    CDxfPolylineElement* GetPolyline() { return Get<CDxfPolylineElement>(kDxfPolyline); }
    CDxfLwPolylineElement* GetLwPolyline() { return Get<CDxfLwPolylineElement>(kDxfLwPolyline); }
    CDxfVertexElement* GetVertex() { return Get<CDxfVertexElement>(kDxfVertex); }
    CDxfCircleElement* GetCircle() { return Get<CDxfCircleElement>(kDxfCircle); }
    const CDxfLineElement* GetLine() const { return Get<CDxfLineElement>(kDxfLine); }
    const CDxfArcElement* GetArc() const { return Get<CDxfArcElement>(kDxfArc); }
    const CDxfInsertElement* GetInsert() const { return Get<CDxfInsertElement>(kDxfInsert); }
    const CDxfBlockElement* GetBlock() const { return Get<CDxfBlockElement>(kDxfBlock); }
    const CDxfLayerElement* GetLayer() const { return Get<CDxfLayerElement>(kDxfLayer); }
    const CDxfPolylineElement* GetPolyline() const { return Get<CDxfPolylineElement>(kDxfPolyline); }
    const CDxfLwPolylineElement* GetLwPolyline() const { return Get<CDxfLwPolylineElement>(kDxfLwPolyline); }
    const CDxfVertexElement* GetVertex() const { return Get<CDxfVertexElement>(kDxfVertex); }
    const CDxfCircleElement* GetCircle() const { return Get<CDxfCircleElement>(kDxfCircle); }

private:
    template <class T>
    T* Get(int typ) const
    {
        return m_nTyp == typ ? static_cast<T*>(m_pObjekt.get()) : nullptr;
    }

    int m_nTyp = kDxfLeer;
    std::unique_ptr<CObject> m_pObjekt;
};

using CDxfElementListe = std::vector<CDxfElement>;

// A point of an LWPOLYLINE.
class CDxfVektor : public CObject {
public:
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;

    CDxfVektor() = default;
    CDxfVektor(double x_, double y_, double z_) : x(x_), y(y_), z(z_) {}
};

// LINE: group codes 10/20 start, 11/21 end, 42, 62 colour, 8 layer.
class CDxfLineElement : public CObject {
public:
    static constexpr int kTyp = kDxfLine;

    double m_dStartX = 0.0;
    double m_dStartY = 0.0;
    double m_dStartZ = 0.0;  // not read
    double m_dEndX = 0.0;
    double m_dEndY = 0.0;
    double m_dEndZ = 0.0;    // not read
    double m_dCode42 = 1.0;  // value of group code 42 (line weight in the module's drawings)
    int m_nColor = -1;
    std::string m_strLayer;
};

// ARC: 10/20 centre, 40 radius, 50/51 start and end angle, 210/220/230
// extrusion, 62 colour, 8 layer; bounds computed after reading.
class CDxfArcElement : public CObject {
public:
    static constexpr int kTyp = kDxfArc;

    double m_dCenterX = 0.0;
    double m_dCenterY = 0.0;
    double m_dCenterZ = 0.0;  // not read
    double m_dMinX = 0.0;
    double m_dMaxX = 0.0;
    double m_dMinY = 0.0;
    double m_dMaxY = 0.0;
    double m_dExtrusionX = 0.0;
    double m_dExtrusionY = 0.0;
    double m_dExtrusionZ = 1.0;
    double m_dRadius = 0.0;
    double m_dStartAngle = 0.0;
    double m_dEndAngle = 0.0;
    int m_nColor = -1;
    std::string m_strLayer;

    // An arc drawn in a mirrored frame (extrusion Z < 0) is brought into the
    // plain frame: centre X negated, start and end angles mirrored and swapped.
    void SpiegelungAufheben();
    // The X and Y bounds of the arc from the start to the end angle (counterclockwise).
    void GrenzenBerechnen();
};

// CIRCLE: 10/20 centre, 40 radius, 62 colour, 8 layer.
class CDxfCircleElement : public CObject {
public:
    static constexpr int kTyp = kDxfCircle;

    double m_dCenterX = 0.0;
    double m_dCenterY = 0.0;
    double m_dCenterZ = 0.0;  // not read
    double m_dRadius = 0.0;
    int m_nColor = -1;
    std::string m_strLayer;
};

// INSERT of a block: 2 block name, 10/20 insertion point, 41/42/43 scales,
// 50 rotation, 62 colour, 8 layer.
class CDxfInsertElement : public CObject {
public:
    static constexpr int kTyp = kDxfInsert;

    std::string m_strBlock;
    double m_dInsertX = 0.0;
    double m_dInsertY = 0.0;
    double m_dInsertZ = 0.0;  // not read
    double m_dScaleX = 1.0;
    double m_dScaleY = 1.0;
    double m_dScaleZ = 1.0;
    double m_dRotation = 0.0;
    int m_nColor = -1;
    std::string m_strLayer;
};

// VERTEX of a POLYLINE: 10/20/30 point, 40/41 widths, 42 bulge, 62 colour,
// 8 layer. The reader starts widths, colour and layer with the polyline's.
class CDxfVertexElement : public CObject {
public:
    static constexpr int kTyp = kDxfVertex;

    double m_dX = 0.0;
    double m_dY = 0.0;
    double m_dZ = 0.0;
    double m_dStartWidth = 0.0;
    double m_dEndWidth = 0.0;
    double m_dBulge = 0.0;
    int m_nColor = 0;
    std::string m_strLayer;
};

// POLYLINE with its vertices: 10/20/30 point, 40/41 default widths, 66
// vertices-follow flag, 70 flags (bit 0 closed), 62 colour, 8 layer.
class CDxfPolylineElement : public CObject, public CDxfGrenzen {
public:
    static constexpr int kTyp = kDxfPolyline;

    std::vector<CDxfVertexElement> m_Vertices;
    double m_dX = 0.0;
    double m_dY = 0.0;
    double m_dZ = 0.0;
    double m_dStartWidth = 1.0;
    double m_dEndWidth = 1.0;
    int m_nVerticesFollow = 0;
    int m_nFlags = 0;
    int m_nColor = -1;
    std::string m_strLayer;

    bool IstGeschlossen() const { return (m_nFlags & 1) != 0; }
    // X and Y bounds over the segments, bulge arcs included; the Z bounds keep
    // their start values.
    void GrenzenBerechnen();
};

// LWPOLYLINE: points from 10/20 with a bulge (42) each, 40/41 widths, 70
// flags (bit 0 closed), 62 colour, 8 layer.
class CDxfLwPolylineElement : public CObject, public CDxfGrenzen {
public:
    static constexpr int kTyp = kDxfLwPolyline;

    std::vector<CDxfVektor> m_Points;
    std::vector<double> m_Bulges;  // one per point
    double m_dStartWidth = 1.0;
    double m_dEndWidth = 1.0;
    int m_nFlags = 0;
    int m_nColor = -1;
    std::string m_strLayer;

    bool IstGeschlossen() const { return (m_nFlags & 1) != 0; }
    // X and Y bounds over the points (bulges not counted); Z bounds 1e7 / -1e7.
    void GrenzenBerechnen();
};

// A block definition: 70 flags, 2 name, 10/20 base point, 62 colour, 8 layer,
// its elements and bounds. The scales are not read; they multiply into the
// scale of inserts nested in the block when it is drawn.
class CDxfBlockElement : public CObject, public CDxfGrenzen {
public:
    static constexpr int kTyp = kDxfBlock;

    int m_nFlags = 0;
    std::string m_strName;
    double m_dBaseX = 0.0;
    double m_dBaseY = 0.0;
    double m_dBaseZ = 0.0;
    double m_dScaleX = 1.0;
    double m_dScaleY = 1.0;
    double m_dScaleZ = 1.0;
    CDxfElementListe m_Elements;
    int m_nColor = -1;
    std::string m_strLayer;
};

// A layer with the elements drawn on it. Layers whose visible flag is 0 are
// neither drawn nor counted in the drawing's extents.
class CDxfLayerElement : public CObject, public CDxfGrenzen {
public:
    static constexpr int kTyp = kDxfLayer;

    int m_nVisible = 1;
    int m_nFlags = 0;
    CDxfElementListe m_Elements;
    int m_nColor = 0;
    std::string m_strName;

    CDxfLayerElement() = default;
    explicit CDxfLayerElement(std::string name) : m_strName(std::move(name)) {}

    // Appends a copy of the line as an element (the bounds are not changed).
    void AppendLine(const CDxfLineElement& linie);
    // Removes all elements.
    void ElementeLoeschen() { m_Elements.clear(); }
};

// The X and Y bounds of an arc about (cx, cy) with radius r from angle a0 to
// angle a1 (degrees, counterclockwise, any value; taken modulo 360) whose end
// points are (sx, sy) and (ex, ey): the ends, widened to cx -+ |r| or
// cy -+ |r| where the arc passes 180, 0, 270 or 90 degrees. Equal angles give
// the arc of length 0.
void DxfBogenGrenzen(double cx, double cy, double r, double a0, double a1, double sx, double sy, double ex, double ey,
                     double& minX, double& maxX, double& minY, double& maxY);
