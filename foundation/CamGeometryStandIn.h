#pragma once
// What the geometry curves (GeoCurve.h) need of the CAM bar data model, which
// lives above the foundation and may not be included from here:
//
// - CCamVectorStandIn: a point of the CAM data model, three values X, Y, Z,
//   each a double with an optional formula text. The geometry curves read it
//   with GetVector (formulas are not evaluated) and set it with SetVector
//   (values only, formulas emptied). The CAM data model's full vector (with
//   names, axis codes, units and error flags) is to convert to and from it.
// - CMainSystemTransform: a coordinate system (programming plane) that takes
//   a point of its own into the bar's main system. The CAM data model's
//   coordinate system is to implement it.

#include <string>

#include "foundation/Vektor.h"

// One coordinate of a CAM point: its current value and its formula (empty for none).
struct CCamParameterStandIn
{
    double Value = 0.0;
    std::string Formula;
};

class CCamVectorStandIn
{
public:
    CCamParameterStandIn X;
    CCamParameterStandIn Y;
    CCamParameterStandIn Z;

    CCamVectorStandIn() = default;
    explicit CCamVectorStandIn(const CVektor& v) { SetVector(v); }

    // The three current values; formulas are not evaluated.
    CVektor GetVector() const { return CVektor(X.Value, Y.Value, Z.Value); }
    // Sets the three values and empties the three formulas.
    void SetVector(const CVektor& v)
    {
        X = {v.x, {}};
        Y = {v.y, {}};
        Z = {v.z, {}};
    }
    bool HasFormula() const { return !X.Formula.empty() || !Y.Formula.empty() || !Z.Formula.empty(); }
};

class CMainSystemTransform
{
public:
    virtual ~CMainSystemTransform() = default;

    // Takes the point (a direction when `alsPunkt` is false) from this system
    // into the main system, up to but not including the stop system (none:
    // the top of the chain). False when the chain ends without reaching a given
    // stop system.
    virtual bool RelativToMainSystem(CVektor& punkt, bool alsPunkt, const CMainSystemTransform* stopSystem) const = 0;
};
