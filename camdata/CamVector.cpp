/*
 * Builds, assigns, adds and evaluates vectors whose coordinates each pair a number with an
 * optional formula. The number is what geometry code reads through GetVector, so each setter has
 * to decide whether the formula beside it still holds. SetVector drops all formulas, and
 * SetVectorCheckFormula keeps those whose value hardly moved.
 */
#include "camdata/CamVector.h"

#include <cmath>

namespace {
// Every vector's coordinates share the three names, which are never freed:
// copying them costs no atomic count.
struct CoordinateNames {
    krv::SharedText x = krv::SharedText::Permanent("X"), y = krv::SharedText::Permanent("Y"),
                    z = krv::SharedText::Permanent("Z");
};
[[gnu::always_inline]] inline const CoordinateNames& Names()
{
    // Built on first use, so a vector that is a static object of another source file also finds
    // the names ready.
    static const CoordinateNames names;
    return names;
}
}  // namespace

CCamVector::CCamVector()
    : X(Names().x, CCamParameter::kAxisX, CCamParameter::kUnitLength, 0.0),
      Y(Names().y, CCamParameter::kAxisY, CCamParameter::kUnitLength, 0.0),
      Z(Names().z, CCamParameter::kAxisZ, CCamParameter::kUnitLength, 0.0)
{}

CCamVector::CCamVector(const CVektor& v) : CCamVector()
{
    X.Value = v.x;
    Y.Value = v.y;
    Z.Value = v.z;
}

CCamVector& CCamVector::operator=(const CCamVector& v)
{
    if (this != &v) {
        X = v.X;
        Y = v.Y;
        Z = v.Z;
    }
    return *this;
}

void CCamVector::SetVector(const CVektor& v)
{
    X.Value = v.x;
    Y.Value = v.y;
    Z.Value = v.z;
    X.Axis = CCamParameter::kAxisX;
    Y.Axis = CCamParameter::kAxisY;
    Z.Axis = CCamParameter::kAxisZ;
    X.Formula.clear();
    Y.Formula.clear();
    Z.Formula.clear();
}

void CCamVector::SetVectorCheckFormula(const CVektor& v)
{
    auto set = [](CCamParameter& p, double value, int axis) {
        // A value going from 100 to 100.000001 keeps its formula, one going to 100.1 loses it. The
        // new number is stored in both cases.
        if (std::fabs(p.Value - value) > 1e-5)
            p.Formula.clear();
        p.Value = value;
        p.Axis = axis;
    };
    set(X, v.x, CCamParameter::kAxisX);
    set(Y, v.y, CCamParameter::kAxisY);
    set(Z, v.z, CCamParameter::kAxisZ);
}

CCamVector CCamVector::operator+(const CCamVector& b) const
{
    CCamVector r;
    auto add = [](CCamParameter& out, const CCamParameter& p, const CCamParameter& q) {
        out.Value = p.Value + q.Value;
        // With no formula on either side the result's formula stays empty, so a plain sum remains
        // a plain number.
        if (p.HasFormula() || q.HasFormula())
            out.Formula = p.GetFormulaString(true) + " + " + q.GetFormulaString(true);
    };
    add(r.X, X, b.X);
    add(r.Y, Y, b.Y);
    add(r.Z, Z, b.Z);
    return r;
}

bool CCamVector::EvaluateFormulas(std::string_view variableScript)
{
    // The results are collected first because && on the calls themselves would skip Y and Z once X
    // had failed.
    const bool x = X.EvaluateFormula(variableScript);
    const bool y = Y.EvaluateFormula(variableScript);
    const bool z = Z.EvaluateFormula(variableScript);
    return x && y && z;
}
