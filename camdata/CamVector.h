#pragma once
// CCamVector: a point or direction of the CAM bar model, three CCamParameter
// values X, Y and Z, each of which may carry a formula.

#include <string_view>

#include "camdata/CamParameter.h"
#include "foundation/Vektor.h"

class CCoordinateSystem;

class CCamVector {
public:
    CCamParameter X;
    CCamParameter Y;
    CCamParameter Z;

    // Values 0, names "X", "Y", "Z", axes 0, 2, 4, unit 0 (length).
    CCamVector();
    // The same with the values of v.
    explicit CCamVector(const CVektor& v);
    CCamVector(double x, double y, double z) : CCamVector(CVektor(x, y, z)) {}
    CCamVector(const CCamVector& v) : X(v.X), Y(v.Y), Z(v.Z) {}
    CCamVector& operator=(const CCamVector& v);
    ~CCamVector() = default;

    CCamParameter GetX() const { return X; }
    CCamParameter GetY() const { return Y; }
    CCamParameter GetZ() const { return Z; }
    CVektor GetVector() const { return CVektor(X.Value, Y.Value, Z.Value); }
    // Values from v, axes 0, 2, 4, all three formulas emptied.
    void SetVector(const CVektor& v);
    // Values from v and the axes; a formula is emptied only where the value
    // moves by more than 1e-5.
    void SetVectorCheckFormula(const CVektor& v);
    bool HasFormula() const { return X.HasFormula() || Y.HasFormula() || Z.HasFormula(); }

    // Sum per coordinate; where either operand has a formula the result's
    // formula is "a + b" of their formula-or-value texts.
    CCamVector operator+(const CCamVector& b) const;

    // Evaluates X, Y and Z (always all three); true when all succeed.
    bool EvaluateFormulas(std::string_view variableScript);
    bool IsFormulaOk() const { return X.IsFormulaOk() && Y.IsFormulaOk() && Z.IsFormulaOk(); }

    // Brings the values from source (none: they are in main already) into
    // main, then from main into target; on success stores them with
    // SetVector. False (vector unchanged) when a transform fails.
    bool TransformToSystem(const CCoordinateSystem* source, const CCoordinateSystem* target,
                           const CCoordinateSystem* main, bool isPoint);
};
