#pragma once
// The dimensions of a basic element: a type code that says which of twelve
// kinds of machining it is, and one record for each kind (only the record the
// type selects carries meaning). The records are copy-on-write: a data set
// starts with the default records shared by all data sets, copies share their
// source's, and a record is copied only to be changed (Write()).

#include <string>
#include <string_view>

#include "camdata/CamScriptParameter.h"
#include "camdata/CamVector.h"
#include "camdata/GeoCurve.h"
#include "foundation/SharedCopy.h"

class CCoordinateSystem;

// A dimension of a data set: value 0, no formula, Axis -1, the name the host's
// text nameId, Unit 0 (length) or 1 (angle).
CCamParameter MakeDataSetParameter(unsigned nameId, int unit);

struct CBasicElementCircleDataSet {
    CCamParameter Depth = MakeDataSetParameter(34275, 0);
    CCamParameter Diameter = MakeDataSetParameter(34274, 0);
};
struct CBasicElementCountersinkDataSet {
    CCamParameter Depth = MakeDataSetParameter(34275, 0);
    CCamParameter Diameter = MakeDataSetParameter(34274, 0);
    CCamParameter Angle = MakeDataSetParameter(34261, 1);
};
struct CBasicElementSlotDataSet {
    CCamParameter Depth = MakeDataSetParameter(34275, 0);
    CCamParameter Width = MakeDataSetParameter(34277, 0);
    CCamParameter Length = MakeDataSetParameter(34276, 0);
};
struct CBasicElementArcslotDataSet {
    CCamParameter Depth = MakeDataSetParameter(34275, 0);
    CCamParameter Width = MakeDataSetParameter(34277, 0);
    CCamParameter Radius = MakeDataSetParameter(34281, 0);
    CCamParameter EditingAngle = MakeDataSetParameter(34280, 1);
    CCamParameter StartAngle = MakeDataSetParameter(34279, 1);
};
struct CBasicElementRectangleDataSet {
    CCamParameter Depth = MakeDataSetParameter(34275, 0);
    CCamParameter Width = MakeDataSetParameter(34277, 0);
    CCamParameter Length = MakeDataSetParameter(34276, 0);
    CCamParameter CornerRadius = MakeDataSetParameter(34278, 0);
};
struct CBasicElementKeyholeDataSet {
    CCamParameter Depth = MakeDataSetParameter(34275, 0);
    CCamParameter Width = MakeDataSetParameter(34277, 0);
    CCamParameter Length = MakeDataSetParameter(34276, 0);
    CCamParameter Diameter = MakeDataSetParameter(34274, 0);
};
struct CBasicElementTapedholeDataSet {
    CCamParameter Depth = MakeDataSetParameter(34275, 0);
    CCamParameter TappingDrillHoleDepthOffset = MakeDataSetParameter(35333, 0);
    CCamParameter Diameter = MakeDataSetParameter(34274, 0);
};
struct CBasicElementNotchDataSet {
    CCamVector NotchVector;
    CGeoCurve GeoCurve;
    CGeoCurve NotchToolContour;
    std::string Description;
    double NotchDataVersion = 0.0;
    virtual ~CBasicElementNotchDataSet() = default;
};
struct CBasicElementSimpleCutDataSet {
    CCamParameter Depth = MakeDataSetParameter(34491, 0);
    CCamParameter Length = MakeDataSetParameter(34489, 0);
    CCamParameter CuttingWidth = MakeDataSetParameter(34268, 0);
    int CuttingDirection = 0;
    int m_nSideCut = 0;  // set by the replacement with side cuts; not in the file
};
struct CBasicElementAngleCutDataSet {
    CCamVector CutVector_A;
    CCamVector CutVector_B;
    CCamParameter CuttingWidth = MakeDataSetParameter(34268, 0);
};
struct CBasicElementPolylineDataSet {
    CGeoCurve GeoCurve;
    std::string Description;
    double Depth = 0.0;
    double Width = 0.0;
    double CornerRadius = 0.0;
    virtual ~CBasicElementPolylineDataSet() = default;
};
struct CBasicElementLineDataSet {
    CBasicElementLineDataSet();
    virtual ~CBasicElementLineDataSet() = default;
    std::string m_strText;  // not in the file
    CCamVector EndPoint;
    CCamParameter Depth = MakeDataSetParameter(34275, 0);
    CCamParameter Width = MakeDataSetParameter(34277, 0);
};

class CBasicElementDataSet {
public:
    enum Type {
        kNone = 0,
        kCircle = 1,
        kCountersink = 2,
        kArcslot = 3,
        kSlot = 4,
        kRectangle = 5,
        kKeyhole = 6,
        kTappedhole = 7,
        kLine = 8,
        kPolyline = 9,
        kSimpleCut = 10,
        kAngleCut = 11,
        kNotch = 12
    };

    // Type none, with the default records of the host's present texts.
    CBasicElementDataSet();
    CBasicElementDataSet(const CBasicElementDataSet&) = default;
    // Type, serial number and zero-point index, then only the record the
    // source's type selects; the target's other records keep their contents.
    CBasicElementDataSet& operator=(const CBasicElementDataSet& s);

    // Copies type, numbers and all twelve records.
    void AssignAll(const CBasicElementDataSet& s);

    int GetType() const { return m_nType; }
    void SetType(int t) { m_nType = t; }

    // Types 1 to 10: the depth value (the polyline's plain depth); else false.
    bool GetDepth(double& depth) const;
    // Types 1 to 10: sets the depth value (a formula stays); else false.
    bool SetDepth(double depth);
    bool IsFormulaOk() const;
    // Stops at the first formula that fails.
    bool EvaluateFormulas(std::string_view variableScript);
    // Whether a parameter that EvaluateFormulas evaluates has a formula.
    bool HasFormulas() const;
    // Moves the kind's geometry from source into target (through main).
    bool AdjustData(const CCoordinateSystem* source, const CCoordinateSystem* target, const CCoordinateSystem* main);
    // Writes the active kind's parameters into table from index start on.
    bool FillParameterTable(CCamScriptParameterTable& table, int start) const;
    // The variable names (after prefix) and values of the table that
    // FillParameterTable writes, to sink in the table's order, without the
    // table; false, before any, where FillParameterTable fails.
    bool VisitParameterValues(std::string_view prefix, CamVariableSink sink, void* context) const;

    int m_nType = kNone;
    int SerialNumber = -1;
    int Zeropoint_Index = -1;
    krv::SharedCopy<CBasicElementCircleDataSet> Circle;
    krv::SharedCopy<CBasicElementCountersinkDataSet> Countersink;
    krv::SharedCopy<CBasicElementSlotDataSet> Slot;
    krv::SharedCopy<CBasicElementArcslotDataSet> Arcslot;
    krv::SharedCopy<CBasicElementRectangleDataSet> Rectangle;
    krv::SharedCopy<CBasicElementKeyholeDataSet> Keyhole;
    krv::SharedCopy<CBasicElementTapedholeDataSet> Tapedhole;
    krv::SharedCopy<CBasicElementNotchDataSet> Notch;
    krv::SharedCopy<CBasicElementSimpleCutDataSet> SimpleCut;
    krv::SharedCopy<CBasicElementAngleCutDataSet> AngleCut;
    krv::SharedCopy<CBasicElementPolylineDataSet> Polyline;
    krv::SharedCopy<CBasicElementLineDataSet> Line;
};
