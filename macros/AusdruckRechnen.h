#pragma once
// The arithmetic of script expressions, shared by the evaluator that walks
// the text and the program that runs a text read once: the finish of an
// operand, the functions and the operators, with their unit rules and
// faults. W is a value with a double `wert` and a short `einheit`.

#include <cmath>
#include <string>

#include "macros/AusdruckLesen.h"
#include "macros/ParameterEintrag.h"
#include "platform/Text.h"

namespace krv::ausdruck::lesen {

// Where a fault goes: the error record, with the line as its fourth text.
struct Fehlerziel {
    CHWQFehlerInfo& fehler;
    const std::string& zeile;
    int operator()(krv::ErrorNumber nummer, int art, const std::string& text2, const std::string& text3) const
    {
        ParameterFehlerSetzen(fehler, nummer, art, zeile, text2, text3);
        return 1;
    }
};

// The fault of an operand in no unit 1..5; kept out of line, so the finish
// below stays small enough to be inlined into every operand step.
[[gnu::cold, gnu::noinline]] inline int OperandEinheitFalsch(short einheit, const Fehlerziel& fehler)
{
    return fehler(krv::kErrExpressionOperandUnitBad, 6, krv::Format("%d", einheit), std::string());
}

// Sign, snapping to zero and the unit check of an operand.
template <class W>
int OperandAbschliessen(W& w, bool negativ, const Fehlerziel& fehler)
{
    if (negativ)
        w.wert = -w.wert;
    if (std::fabs(w.wert) <= kNull)
        w.wert = 0.0;
    if (w.einheit < 1 || w.einheit > 5)
        return OperandEinheitFalsch(w.einheit, fehler);
    return 0;
}

// The function f of the argument arg into w; erwartet is the unit the
// operand is expected in.
template <class W>
int FunktionRechnen(Funktion f, const W arg, W& w, short erwartet, const Fehlerziel& fehler)
{
    switch (f) {
    case Funktion::Sin:
    case Funktion::Cos:
    case Funktion::Tan: {
        if (erwartet == 3)
            return fehler(krv::kErrExpressionAngleFunctionMisplaced, 6, std::string("3"), std::string());
        const double rad = arg.wert * kGradZuRad;
        w.wert = f == Funktion::Sin ? std::sin(rad) : f == Funktion::Cos ? std::cos(rad) : std::tan(rad);
        w.einheit = erwartet;
        return 0;
    }
    case Funktion::Ars:
    case Funktion::Arc:
    case Funktion::Art:
        if (f != Funktion::Art && (arg.wert < -1.0 || arg.wert > 1.0))
            return fehler(krv::kErrExpressionArcArgumentOutOfRange, 101, std::string(), std::string());
        if (erwartet != 3)
            return fehler(krv::kErrExpressionArcFunctionMisplaced, 6, krv::Format("%d", erwartet), std::string());
        w.wert = (f == Funktion::Ars   ? std::asin(arg.wert)
                  : f == Funktion::Arc ? std::acos(arg.wert)
                                       : std::atan(arg.wert)) *
                 kRadZuGrad;
        if (w.wert < 0.0)
            w.wert += 360.0;
        w.einheit = 3;
        return 0;
    case Funktion::Srt:
        if (arg.wert < 0.0)
            return fehler(krv::kErrExpressionNegativeRoot, 101, std::string(), std::string());
        w.wert = std::sqrt(arg.wert);
        break;
    case Funktion::Sqr: w.wert = arg.wert * arg.wert; break;
    case Funktion::Fra: w.wert = arg.wert - std::trunc(arg.wert); break;
    case Funktion::Int: w.wert = std::trunc(arg.wert); break;
    default: w.wert = std::fabs(arg.wert); break;
    }
    w.einheit = arg.einheit;
    return 0;
}

// links op rechts into links, with the units made to agree first.
template <class W>
int Verknuepfen(Op op, W& links, W rechts, const Fehlerziel& fehler)
{
    if (links.einheit == 4)
        links.einheit = rechts.einheit;
    else if (rechts.einheit == 4)
        rechts.einheit = links.einheit;
    else if (links.einheit != rechts.einheit)
        return fehler(krv::kErrExpressionUnitsDiffer, 3, krv::Format("%d", links.einheit),
                      krv::Format("%d", rechts.einheit));
    auto vergleich = [&links](bool b) {
        links.wert = b ? 1.0 : 0.0;
        links.einheit = 4;
    };
    switch (op) {
    case Op::Mal: links.wert *= rechts.wert; break;
    case Op::Durch:
        if (rechts.wert == 0.0)
            return fehler(krv::kErrExpressionDivisionByZero, 17, std::string(), std::string());
        links.wert /= rechts.wert;
        break;
    case Op::Plus: links.wert += rechts.wert; break;
    case Op::Minus: links.wert -= rechts.wert; break;
    case Op::Kleiner: vergleich(links.wert < rechts.wert); break;
    case Op::Groesser: vergleich(links.wert > rechts.wert); break;
    case Op::KleinerGleich: vergleich(links.wert <= rechts.wert); break;
    case Op::GroesserGleich: vergleich(links.wert >= rechts.wert); break;
    case Op::Gleich: vergleich(links.wert == rechts.wert); break;
    case Op::Ungleich: vergleich(links.wert != rechts.wert); break;
    default: break;
    }
    return 0;
}

}  // namespace krv::ausdruck::lesen
