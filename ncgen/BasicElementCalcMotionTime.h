#pragma once
// The machining-time estimate of a machining element: for the NC
// sub-programs "1100", "1140", "1141" (circles), "1120", "1121", "2120",
// "2121" (rectangles) and "1150" (profile cylinder) a model of the tool path
// is evaluated from the entry's NC parameters; an entry without sub-program
// times the straight moves its NC parameters describe. The element keeps the
// time (s), the feed path length and the depth (mm). Feeds given in mm/min
// are turned into mm/s.
//
// Where the formulas have no value (no tool, a feed or infeed of 0, a
// negative product of the read values, a missing parameter, an arc sine out
// of its range) the estimate is unavailable: the time stays 0 and the answer
// is false.

#include <string>

#include "foundation/Vektor.h"
#include "platform/Object.h"

class CBasisEintrag;
class CElementBasisEintrag;
class CMachine;

class CBasicElementCalcMotionTime : public CObject {
public:
    explicit CBasicElementCalcMotionTime(CElementBasisEintrag* element = nullptr) : m_pElement(element) {}
    ~CBasicElementCalcMotionTime() override = default;

    // Sets the element's time to 0, then estimates it; true when no model applies.
    virtual bool CalcTime(CMachine* machine);
    // Times the straight moves from start (feed: parameter 1001; targets:
    // parameters 1005, 1006, 1007), plus 10 per cent. Always true.
    virtual bool CalcNcMoves(const CVektor& start);

    CElementBasisEintrag* m_pElement = nullptr;  // not owned
};

// The shared values of the path models.
class CCalcMotion {
public:
    virtual ~CCalcMotion() = default;
    // R, S, E and P0 from the element's entry; false without tool data.
    virtual bool Prepare(const CElementBasisEintrag& element);

    double m_dR = 0.0;  // tool radius
    CVektor m_S;        // raw start position
    CVektor m_E;        // raw end position
    CVektor m_P0;       // reference point
};

class CCalcCircleMotion : public CCalcMotion {
public:
    virtual bool CalcTime1100(CElementBasisEintrag& element);
    virtual bool CalcTime1141(CElementBasisEintrag& element);
    virtual bool CalcTime1140(CElementBasisEintrag& element);
    virtual bool ReadParameters(const CBasisEintrag& entry, bool only1100);

    double m_dF1 = 0.0, m_dF2 = 0.0, m_da = 0.0, m_dD = 0.0, m_dRc = 0.0;
    int m_nPasses = 0;
    double m_dr = 0.0;  // path radius
};

class CCalcRectangleMotion : public CCalcMotion {
public:
    virtual bool CalcTime1121(CElementBasisEintrag& element);
    virtual bool CalcTime1120(CElementBasisEintrag& element);
    virtual bool ReadParameters(const CBasisEintrag& entry, bool secondSet);

    double m_dF1 = 0.0, m_dF2 = 0.0, m_da = 0.0, m_dD = 0.0, m_dW = 0.0, m_dH = 0.0, m_dRk = 0.0;
    int m_nPasses = 0;
};

class CCalcProfileCylindreMotion : public CCalcMotion {
public:
    virtual bool CalcTime1150(CElementBasisEintrag& element);
    virtual bool ReadParameters(const CBasisEintrag& entry);

    double m_dF1 = -1.0, m_dF2 = -1.0, m_da = -1.0, m_dD = -1.0;
    double m_dG = -1.0, m_dK = -1.0, m_dL = -1.0, m_dM = -1.0;
    int m_nPasses = 0;
};
