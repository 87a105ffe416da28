#pragma once
// CToolData_3D: one tool record together with the shapes that the 3-D views
// and tool pages draw: the contour of the tool holder, read from the layer
// "ROTATION" of the holder's DXF drawing in the tool directory, and the body
// of the tool, generated from its type and dimensions (drills and milling
// cutters as section points with parameter vectors, disc cutters as a
// toothed outline with its triangles, form cutters and countersinks as a
// revolved side contour).
//
// GetFormContour gives the side contour of form cutters and countersinks.

#include <map>
#include <memory>

#include "foundation/Triangle.h"
#include "foundation/Vektor.h"
#include "foundation/VektorArray.h"
#include "machine/ToolData.h"
#include "machine/ToolPlace.h"
#include "platform/Object.h"

class CCurve;

class CToolData_3D : public CObject {
public:
    // Holder kinds.
    static constexpr int kHalterKeiner = 0;
    static constexpr int kHalterRotation = 5;
    // Body kinds.
    static constexpr int kKoerperKeiner = 0;
    static constexpr int kKoerperRotation = 5;
    static constexpr int kKoerperGeneriert = 8;
    // Pattern value of disc cutters.
    static constexpr int kMusterScheibe = 49407;
    // The host text that names "no holder".
    // Changes of a dimension up to this much keep the body.
    static constexpr double kAenderungsToleranz = 0.1;

    CToolData_3D() = default;
    CToolData_3D(const CToolData_3D&) = default;
    CToolData_3D& operator=(const CToolData_3D&) = default;
    ~CToolData_3D() override = default;

    // The shapes of the tool of a place, asked of the locked machine of the
    // place's machine key; null when the machine or the tool is unknown.
    static std::unique_ptr<CToolData_3D> FromToolPlace(const CToolPlace& place);
    // The same look-up; when it fails nothing changes.
    bool SetToolPlace(const CToolPlace& place);
    // Takes over the tool; rebuilds the holder when its name changed and the
    // body when type, article or a dimension changed by more than 0.1.
    void SetToolData(const CToolData& tool);

    int m_nHalterArt = kHalterKeiner;
    CVektorArray m_HalterPunkte;  // holder contour in the XZ plane
    int m_nKoerperArt = kKoerperKeiner;
    CVektorArray m_KoerperDaten;  // body points, then parameter vectors
    CTriangleArray m_Dreiecke;    // triangles of a disc cutter's face
    CVektor m_vKoerper1;
    CVektor m_vKoerper2;
    double m_dStartWinkel = 0.0;    // disc cutter: tooth start angle (degrees)
    double m_dTeilungWinkel = 0.0;  // disc cutter: tooth pitch (degrees)
    int m_nMuster = 0;
    CToolData m_Tool;

private:
    void BuildHolder();
    void BuildDrillBody();
    void BuildMillingBody();
    void BuildDiscBody();
    void BuildFormBody();
};

// The shapes of the tools shown, by tool place.
using CToolData3DMap = std::map<CToolPlace, CToolData_3D>;

// The side contour of a form cutter or countersink in the XZ plane, appended
// to points; for type 7 the contour elements give it when there are any
// (else the quarter-circle cutter of article "630517"), and the tool's
// cutting width becomes the Z of the last point. True when a point was added.
bool GetFormContour(CToolData& tool, CVektorArray& points, const CCurve* elements);
