#pragma once
// CKollQuaderGruppe: a group of collision boxes with common bounds, the unit
// in which the collision check compares swept spindle boxes, clamp boxes and
// profile boxes. A group either owns its boxes (the default) or refers to
// boxes that live elsewhere.
//
// The free routines below test lists of groups against each other, a contour
// polygon swept along X against a group, and a four-corner face against a
// group; all rest on the box test QuaderKollision.

#include <cstddef>
#include <memory>
#include <vector>

#include "foundation/KollQuader.h"
#include "foundation/Vektor.h"
#include "platform/Object.h"

class CVektorArray;

class CKollQuaderGruppe : public CObject {
    DECLARE_DYNCREATE(CKollQuaderGruppe)

public:
    // An empty group; eigentuemer: the group deletes the boxes it holds.
    explicit CKollQuaderGruppe(bool eigentuemer = true);
    CKollQuaderGruppe(const CKollQuaderGruppe&) = delete;
    CKollQuaderGruppe& operator=(const CKollQuaderGruppe&) = delete;
    ~CKollQuaderGruppe() override;

    bool IstEigentuemer() const { return m_bEigentuemer; }
    int GetSize() const { return static_cast<int>(m_Quader.size()); }
    bool IsEmpty() const { return m_Quader.empty(); }
    // Box i; krv::RangeError outside the group.
    CKollQuader& operator[](int i);
    const CKollQuader& operator[](int i) const;

    // Room for n boxes in all, so that adding them allocates no more.
    void Reservieren(int n);
    // Appends a copy of the box (owning group) and answers it.
    CKollQuader& Add(const CKollQuader& quader);
    // Appends a box that lives elsewhere; only for a group that does not own
    // its boxes (krv::RangeError otherwise, so no box is ever owned twice).
    void AddVerweis(CKollQuader* quader);
    // Removes box i (deleting it when owned); krv::RangeError outside.
    void RemoveAt(int i);
    // Deletes the owned boxes and empties the group.
    void Leeren();
    // Bounds of the boxes into m_Min and m_Max; an empty group keeps its old bounds.
    void MinMaxBerechnen();

    CVektor m_Min;
    CVektor m_Max;

private:
    // A new block holds at least this many boxes, and twice the last block.
    static constexpr std::size_t kErsterBlock = 8;

    bool m_bEigentuemer = true;
    // The group's boxes in order, owned or borrowed.
    std::vector<CKollQuader*> m_Quader;
    // The owned boxes, built in place in blocks that never grow beyond their
    // first capacity, so a box stays where it is while the group lives.
    // Leeren empties the blocks and keeps their room for the next boxes;
    // a box taken out by RemoveAt stays in its block until then.
    std::vector<std::vector<CKollQuader>> m_Bloecke;
    std::size_t m_nBlock = 0;  // the block the next owned box goes into
};

using CKollQuaderGruppePtrArray = std::vector<std::unique_ptr<CKollQuaderGruppe>>;

// Tests every group of list1 against every group of list2 and marks the
// colliding boxes. With nurErster the first hit ends the test. Otherwise a
// pair of boxes is skipped once a hit has been found between their two
// owners (the NC elements the boxes stand for; boxes without an owner are
// always tested). Marks stay on the boxes.
bool GruppenKollision(const CKollQuaderGruppePtrArray& list1, const CKollQuaderGruppePtrArray& list2, bool nurErster);
// The same for lists of groups that live elsewhere.
bool GruppenKollision(const std::vector<CKollQuaderGruppe*>& list1, const std::vector<CKollQuaderGruppe*>& list2,
                      bool nurErster);

// A closed contour polygon (y, z points of a cross-section) placed at ort
// (x' = ort.x, y' = ort.y - y, z' = z + ort.z) and swept by laenge along X,
// face by face, against the boxes of the group. Boxes whose id (QuaderNummer)
// is listed in ausgeschlossen are skipped. punkt receives an intersection.
bool KonturSchneidetGruppe(CKollQuaderGruppe& gruppe, const CVektorArray& polygon, CVektor& punkt, CVektor ort,
                           double laenge, const std::vector<int>* ausgeschlossen);

// The face of exactly four corners (their x is first set to x, in the
// caller's list) against the boxes of the group. ort is not used.
bool FlaecheSchneidetGruppe(CKollQuaderGruppe& gruppe, CVektorArray* ecken, CVektor& punkt, CVektor ort, double x,
                            const std::vector<int>* ausgeschlossen);

// Appends to the group the spindle boxes (type 16) of the array, each grown
// by the margin, moved to the path point and stretched along each segment of
// the path; then computes the group's bounds. Nothing is appended without a
// path or with fewer than two points.
void QuaderEntlangPfad(const std::vector<CKollQuader>& quader, CKollQuaderGruppe& gruppe, const CVektorArray* pfad,
                       double abstand);
