#pragma once
// Chained local coordinate systems of the CAM bar model.
//
// A CCoordinateSystem stores its placement relative to its reference system
// (reference position, direction of its -Z axis, direction of its +X axis),
// derives the rotation angles A, B, C from them, and transforms points and
// directions between itself and any system higher up its chain. The chain
// ends in the bar's base system "Profil_Basis"; below it hang the programming
// planes (one per work side), below a plane the systems of macros and basic
// elements. A programming plane is a rectangle whose four corners are its
// zero points; a system placed on a plane is positioned relative to one.

#include <string>

#include "camdata/CamVector.h"

class CEbene;

class CCoordinateSystemIdentifer {
public:
    static constexpr int kLocal = 1;       // system of a macro or basic element
    static constexpr int kBase = 2;        // the bar's base system
    static constexpr int kSidePlane = 4;   // side programming plane of the bar
    static constexpr int kFilePlane = 8;   // plane a CAM file defines itself
    static constexpr int kPlaneMask = 12;  // types that count as programming planes

    int Type = 0;
    int Identifer = -1;
    std::string Name;

    bool operator==(const CCoordinateSystemIdentifer& o) const
    {
        return Type == o.Type && Identifer == o.Identifer && Name == o.Name;
    }
    bool operator!=(const CCoordinateSystemIdentifer& o) const { return !(*this == o); }
};

class CCoordinateSystem : public CObject {
public:
    // Identifier {0, -1, ""}, then SetDefault; the angles are not valid.
    CCoordinateSystem();
    CCoordinateSystem(int type, const std::string& name, bool rightHanded, const CVektor& referencePosition,
                      const CVektor& direction, const CVektor& reference, const CVektor& expansion,
                      const CCoordinateSystem* referenceSystem);
    // Copies every field, the reference-system pointer included.
    CCoordinateSystem(const CCoordinateSystem& s) : CObject() { *this = s; }
    CCoordinateSystem& operator=(const CCoordinateSystem& s);
    ~CCoordinateSystem() override = default;

    // Zero-point index 0, no reference system, right-handed, type 1, position
    // (0,0,0), direction (0,0,-1), reference (1,0,0), expansion (0,0,0),
    // angles computed. Name and number stay.
    void SetDefault();

    // The stored position; on a programming plane plus the plane's zero point
    // at this system's index.
    CCamVector GetReferenceposition() const;
    CCamVector GetDirectionvector() const { return DirectionVector; }
    CCamVector GetReferencevector() const { return ReferenceVector; }
    CCamVector GetExpansionvector() const { return ExpansionVector; }
    // Stores the index; on a plane the position becomes (0,0,0).
    void SetZeroPointIndex(int index);
    int GetZeroPointIndex() const { return Zero_Point_Index; }
    // Corner index of a plane: 0 (0,0,0), 1 (E.x,0,0), 2 (E.x,E.y,0), 3 (0,E.y,0);
    // (0,0,0) for a system that is not a plane.
    CCamVector GetZeroPointVektor(int index) const;
    // Zero-point index of the first system up the chain that sits on a plane; 0 without.
    int GetPlaneZeroPointIndex() const;

    static CVektor GetDirectionvectorFromIndexWorkSide(int side);
    // The work side whose direction is within 1e-5 degrees of v (the last
    // match of sides 1 to 6); false and -1 when none.
    static bool GetIndexWorkSideFromDirectionvector(int& side, const CVektor& v);

    void ComputeRotationAngle();
    // V from target's coordinates (none: the top of the chain) into this system.
    bool MainToRelativSystem(CVektor& v, bool isPoint, const CCoordinateSystem* target) const;
    // V from this system into target's coordinates (none: the top of the chain).
    bool RelativToMainSystem(CVektor& v, bool isPoint, const CCoordinateSystem* target) const;
    // Places the system in newReference without moving it in main.
    bool AdjustCoordinateSystem(const CCoordinateSystem* newReference, const CCoordinateSystem* main,
                                int zeroPointIndex, bool rightHanded);
    // Moves a local system on a plane to another corner (steps, mirrored).
    bool RotateZeroPoint(int steps, bool mirror);
    // The plane through the reference position perpendicular to the direction.
    void GetPlane(CEbene& plane) const;

    bool IsProgrammingPlane() const { return (m_Identifer.Type & CCoordinateSystemIdentifer::kPlaneMask) != 0; }
    bool IsRightHanded() const { return m_bRighthand; }
    void SetRightHanded(bool r) { m_bRighthand = r; }
    const CCoordinateSystem* GetReferenceSystem() const { return m_pReferenceSystem; }
    void SetReferenceSystem(const CCoordinateSystem* s) { m_pReferenceSystem = s; }
    const CCoordinateSystemIdentifer& GetIdentifer() const { return m_Identifer; }
    CCoordinateSystemIdentifer& Identifer() { return m_Identifer; }
    void SetIdentifer(const CCoordinateSystemIdentifer& id) { m_Identifer = id; }
    const std::string& GetName() const { return m_Identifer.Name; }
    double GetA() const { return m_dA; }
    double GetB() const { return m_dB; }
    double GetC() const { return m_dC; }
    bool AnglesValid() const { return m_bAnglesValid; }

    // Stored vectors (the file and the element classes read and write them).
    CCamVector ReferencePosition;
    CCamVector DirectionVector;
    CCamVector ReferenceVector;
    CCamVector ExpansionVector;
    int Zero_Point_Index = 0;

    // GetReferenceposition().GetVector() without making the CAM vector and
    // its formula texts.
    CVektor ReferencePositionVector() const;

private:
    // Right-handed flag of the reference system (true without one).
    bool ReferenceHandedness() const { return m_pReferenceSystem == nullptr || m_pReferenceSystem->m_bRighthand; }

    bool m_bAnglesValid = false;
    double m_dA = 0.0;
    double m_dB = 0.0;
    double m_dC = 0.0;
    bool m_bRighthand = true;
    const CCoordinateSystem* m_pReferenceSystem = nullptr;
    CCoordinateSystemIdentifer m_Identifer;
};

// The angles A, B, C (each in [0, 360)) for which the direction D and the
// reference R (unit vectors) are turned into (0,0,-1) and (1,0,0).
void ComputeRotationAnglesFromVectors(const CVektor& direction, const CVektor& reference, double& a, double& b,
                                      double& c);
