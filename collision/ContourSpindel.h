#pragma once
// CContourSpindel: the spindle interference contour of one machining unit: the
// boxes of the unit's spindle box file, turned to the unit's swivel angles,
// with the boxes of the mounted tool hung on the tool-holder box and the
// measuring-stop box placed from machine variables. The contour works in the
// unit's own frame: after every rebuild its reference position is (0, 0, 0);
// moving the contour moves the boxes along their enabled axes.
//
// It is the unit contour (CUnitContour, machine/) that units and machine
// entries own: the moves, the box-file answers and the unit's state fields
// are that class's. The base class builds nothing (KonturErzeugen answers
// false); this model's contour is CContourSpindel_Krv. Beside the build, the
// class offers the swept spindle boxes of a machining region (BuildQuaderGruppe,
// CollidesWithBox, SaegeblattQuader; ContourSpindelGruppe.cpp) and the tool
// boxes (WerkzeugQuaderAnhaengen; ContourSpindelWerkzeug.cpp).
//
// m_nId (the box counter of the base) is the number of boxes in use: a build
// sets it to the number of boxes read and every tool box raises it by one.

#include <memory>
#include <vector>

#include "foundation/Schwenkwinkel.h"
#include "foundation/Vektor.h"
#include "machine/ToolPlace.h"
#include "machine/UnitContour.h"

class CMachine;
class CToolData;
class CBasisEintrag;
class CStoerkonturDatei;
class CStoerkonturVariableArray;
class CKollQuaderGruppe;
class CBasisStoerbereich;
class CContourClamp;
class CProfilDaten;
class CMachine_Krv;

// The 3-D display record of a tool as the tool boxes read it: whether it holds
// data and its display kind (0 counts as 2; 8 prismatic).
struct ToolDisplayInfo {
    bool hasData = false;
    int kind = 2;
};

class CContourSpindel : public CUnitContour {
    DECLARE_DYNCREATE(CContourSpindel)

public:
    // Results of BuildQuaderGruppe.
    static constexpr int kGruppeFertig = 0;
    static constexpr int kGruppeEntarteterQuader = 1;
    static constexpr int kGruppeFalscherModus = 2;
    static constexpr int kGruppeSaegeblattFehlt = 3;  // the saw-blade box could not be built

    // One default box, unset angles, position (0, 0, 0), machine type 0, unit -1.
    CContourSpindel();
    CContourSpindel(const CContourSpindel& other) = default;
    // The unit contour's assignment: boxes and the unit's state fields.
    CContourSpindel& operator=(const CContourSpindel& other) = default;
    ~CContourSpindel() override = default;

    // ---- Virtual operations ----
    // Rebuilds the boxes for the machine (may be null), tool, angles and the
    // leave-out-neutral flag. The base answers false.
    bool KonturErzeugen(CMachine* machine, const CToolData& tool, const CSchwenkwinkel& angles,
                        int ohneNeutrale) override;
    // Rebuilds the contour for a machine entry (angles and tool place of the
    // entry) or, without one, for the unit's current state; v is not used.
    bool KonturAktualisieren(CMachine* machine, CBasisEintrag* entry, int ohneNeutrale, const CVektor& v) override;

    // The rebuild for given angles and tool place, as for an entry: nothing is
    // rebuilt when both equal the contour's.
    bool KonturAktualisieren(CMachine* machine, const CSchwenkwinkel& angles, const CToolPlace& place,
                             int ohneNeutrale);
    // True when the contour stands at the angles and tool place, so that the
    // rebuild above keeps it as it is.
    bool StehtBei(const CSchwenkwinkel& angles, const CToolPlace& place) const;

    // A new contour of the source's runtime class with the source's data, or
    // null when that class is not a spindle contour.
    static std::unique_ptr<CContourSpindel> CreateCopy(const CContourSpindel& source);
    // A copy to be rebuilt for the entry (KonturAktualisieren with the
    // entry): the boxes are left out when that rebuild builds them anew,
    // as it does unless the source already stands at the entry's angles and
    // tool place (then the copy is whole).
    static std::unique_ptr<CContourSpindel> CreateCopyForRebuild(const CContourSpindel& source,
                                                                 const CBasisEintrag& entry);

    // Turns the boxes by their insertion rotations and the swivel angles
    // (alternative: the cardanic angles of spindle type 14); position (0, 0, 0).
    bool SchwenkwinkelSetzen(const CSchwenkwinkel& angles, const CSchwenkwinkel* alternative = nullptr);

    // True when a spindle box (type 16) meets the box at the angles A, B, C.
    bool SchwenkenPruefen(const CKollQuader& box, double a, double b, double c) const;
    // Axis-parallel extent of all boxes (only spindle boxes with nurSpindel),
    // rebuilt first for the entry or machine when one is given. Without boxes
    // or when the rebuild fails min = (99999, ...), max = (-99999, ...).
    void GetAusdehnung(CBasisEintrag* entry, CVektor& min, CVektor& max, bool nurSpindel, CMachine* machine);

    // ---- Swept spindle boxes (ContourSpindelGruppe.cpp) ----
    // Appends to the group the spindle boxes swept over the entry's region:
    // modes 1 and 2 the machining range with unit offset, 3 and 4 the
    // traverse range (mode 1 widened by the unit value). Answers a kGruppe... code.
    int BuildQuaderGruppe(CBasisEintrag& entry, CKollQuaderGruppe& group, const CToolData* tool, double zWert,
                          bool xFlach, bool saege, int modus, double abstand) const;
    // The code BuildQuaderGruppe answers without the saw blade, found
    // without building the group: it asks the entry as the build does, and
    // the mode and the spindle boxes of the tool's group decide.
    int QuaderGruppeAntwort(CBasisEintrag& entry, int modus) const;
    // The tool box i cut to the part of the saw blade that dips below the
    // z limit, turned into the direction p; a copy of box i when the blade
    // does not dip. False when the blade cannot be oriented.
    bool SaegeblattQuader(const CVektor& p, CKollQuader& out, int i, const CToolData& tool, double zGrenze,
                          double zWert) const;
    // True when the swept spindle (or only its tool, or the spindle without
    // the tool) meets the box.
    bool CollidesWithBox(CBasisEintrag& entry, CKollQuader& box, bool modus2, bool ohneWerkzeug,
                         bool nurWerkzeug) const;

    // ---- Interference region of a machine entry (ContourSpindelStoerbereich.cpp) ----
    // Computes (or finds) the entry's interference region for its current
    // tool and swivel state, stores it in the entry and answers its status:
    // 0 no interference, 2 no region (data missing, rebuild failed), 3 the
    // spindle meets the machine or a sweep failed, 4 it meets the profile.
    // region: the stored region, null unless one was found or stored. The
    // paths are the approach computation's (null for every other caller).
    int GetStoerbereich(CBasisEintrag& entry, CBasisStoerbereich*& region, const std::vector<CVektor>* p,
                        const std::vector<CVektor>* q, int machineType) override;
    // What GetStoerbereich answers without computing: true, with region and
    // status, when the entry's region kind has no region or the entry holds
    // its region for the machine type; false when it is to be computed. The
    // caller then needs no contour of its own to change.
    static bool GespeicherterStoerbereich(CBasisEintrag& entry, int machineType, CBasisStoerbereich*& region,
                                          int& status);
    // The region computation once the machine has given its clamp contours
    // (null entries are not allowed); the machine's part of GetStoerbereich
    // ends here. Rebuilds the contour through KonturAktualisieren.
    int StoerbereichBerechnen(CBasisEintrag& entry, CBasisStoerbereich*& region, const std::vector<CVektor>* p,
                              const std::vector<CVektor>* q, int machineType,
                              const std::vector<const CContourClamp*>& clamps);
    // The profiles that stand at the clamps while the entry is machined, as
    // the machine's clamp contours take them: the entry's own profile when it
    // is bound to no magazine place; otherwise the profiles of the places that
    // share the stop of its place, in place order, with the entry's profile on
    // its own place and an empty entry for an empty place (owned: the copies
    // that list points into). False when the machine gives no ident or no
    // list for the entry's place: the region cannot be evaluated then.
    // The caller holds the machine's lock.
    static bool StoerbereichProfile(CMachine_Krv& machine, const CBasisEintrag& entry,
                                    std::vector<std::unique_ptr<CProfilDaten>>& owned,
                                    std::vector<const CProfilDaten*>& list);
    // The entry's clearance boxes: cut-end boxes for special tools, the boxes
    // of the linked entries and its own free-cut box. False when the chain
    // link points back to the entry.
    bool GetEntryCollisionBoxes(const CBasisEintrag& entry, std::vector<CKollQuader>& boxes, bool absolut) const;
    // The entry's traverse range widened by 2 as a box.
    static bool VerfahrbereichQuader(const CBasisEintrag& entry, CKollQuader& box);
    // 0, or 3 when a spindle box meets a machine box of the contour over the
    // traverse range.
    int MaschinenquaderPruefen(CBasisEintrag& entry);
    // Widens lo/hi by the swept tool and the swept spindle boxes that meet
    // the clamp contour (all swept boxes without one); marks the clamp boxes
    // in the way. 0, 2 without tool data, 3 when the sweep fails.
    int SpannbockStoerbereich(CBasisEintrag& entry, CContourClamp* clamp, CVektor& lo, CVektor& hi);
    // Envelopes E1..E4 of kind 0 (traverse range), 1 (start) or 2 (end):
    // distances from the tool box's insertion point; cached in the region.
    bool ComputeSafePositions(int kind, CBasisEintrag& entry, CVektor& e1, CVektor& e2, CVektor& e3, CVektor& e4,
                              bool noCache);
    // ---- Profile interference test (ContourSpindelProfil.cpp) ----
    // 0 the sweep misses the profile (or hits only inside clearance boxes),
    // 2 no tool data / no tool box, 3 the sweep failed, 4 profile hit or
    // profile data missing.
    int ProfilStoerbereich(CBasisEintrag& entry, const std::vector<CKollQuader>& clearance, bool ownLength,
                           const CVektor& start, double length, const std::vector<CVektor>* p,
                           const std::vector<CVektor>* q);
    // Cylinder boxes (9 slices) standing in for the listed spindle boxes,
    // turned to the entry's machining axes.
    void SonderquaderEntlangPfad(const std::vector<int>& list, std::vector<CKollQuader>& out,
                                 const CBasisEintrag& entry) const;

    // ---- Tool boxes (ContourSpindelWerkzeug.cpp) ----
    // Hangs the boxes of the tool below the holder box; answers the index of
    // the last box (the cutting part). machine and variables are not used.
    int WerkzeugQuaderAnhaengen(CMachine* machine, const CToolData* tool, int holder,
                                const CStoerkonturVariableArray* variables, double a, double b, double c,
                                const ToolDisplayInfo* display = nullptr);
    int WerkzeugQuaderErzeugen(const CToolData& tool, int holder, const CStoerkonturVariableArray* variables, double a,
                               double b, double c, const ToolDisplayInfo* display = nullptr);

protected:
    // The number of boxes in use; krv::RangeError when the counter exceeds the list.
    int BoxesInUse() const;
};

namespace krv {
// The spindle contour that a unit or a machine entry owns as its unit
// contour; null without one or when it is of another kind.
inline CContourSpindel* SpindleContour(CUnitContour* contour)
{
    return dynamic_cast<CContourSpindel*>(contour);
}
inline const CContourSpindel* SpindleContour(const CUnitContour* contour)
{
    return dynamic_cast<const CContourSpindel*>(contour);
}
}  // namespace krv
