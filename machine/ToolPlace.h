#pragma once
// CToolPlace: where a tool is - machine key, tool stock, place number, or for a
// tool without a place of its own its ident inside the stock (sub-number) -
// together with the place kind and four state flags.
//
// A place is a small value: copied and compared by value. Equality and order
// look at machine key, stock number, place number and sub-number only; kind,
// the additional value and the flags are ignored.
//
// Archive record (schema 11): class tag, place number, stock number, machine
// key, kind (int32 each), empty, locked, third and fourth flag (one byte each).
// Sub-number and additional value are not stored; the tool record restores the
// sub-number of a kind-4 place from its ident. Older records: kind and the
// first three flags from schema 4 on, the fourth flag from schema 8 on.

#include <array>
#include <string>
#include <vector>

#include "platform/Object.h"

class CToolPlace : public CObject {
    DECLARE_SERIAL(CToolPlace)

public:
    // Place kinds.
    enum Art {
        kArtNone = 0,
        kArtMagazine = 1,  // magazine place
        kArtStorage = 2,   // storage place
        kArtNoPlace = 3,   // a tool of the stock without a place
        kArtMounted = 4,   // a tool mounted on a carrier tool, found by its ident
    };

    CToolPlace() = default;
    CToolPlace(const CToolPlace&) = default;
    CToolPlace& operator=(const CToolPlace&) = default;
    // Sets the additional value 0 and the flags to their defaults.
    CToolPlace(int platzNr, int stockNr, int maschine, int subNr, int art);
    ~CToolPlace() override = default;

    bool operator==(const CToolPlace& other) const;
    bool operator!=(const CToolPlace& other) const { return !(*this == other); }
    // Machine key, stock number, place number, sub-number, each ascending.
    bool operator<(const CToolPlace& other) const;
    bool IsGreater(const CToolPlace& other) const { return other < *this; }
    // Equal machine key, stock number and place number (sub-number ignored).
    bool IsSamePlace(const CToolPlace& other) const;

    bool IsValid() const;
    // Not locked, place number not 0, kind 1 or 2.
    bool IsUsablePlace() const;
    // Kinds 1, 2 and 3.
    bool IsStockPlaceKind() const;
    // Sets the locked flag for kinds 1, 2 and 4; false when the value is the
    // current one or the kind takes no lock.
    bool SetLocked(bool value);
    // The same operation under the name some callers use.
    bool SetAvailable(bool value) { return SetLocked(value); }
    // Back to the defaults of the default constructor.
    void Reset() { *this = CToolPlace(); }

    // Kind 1: the place number; kind 2: host text 33034; kind 3: host text 33032;
    // otherwise empty.
    std::string GetPlaceText() const;
    // The magazine place number that holds the tool; -1 when none. A mounted
    // tool (kind 4) asks the machine of its key for its carrier.
    int GetStockPlaceNr() const;

    // The place as six doubles: machine key, stock number, place number, kind,
    // sub-number, additional value. Reading truncates each value toward zero
    // (values outside the int range give INT_MIN, as the x86 conversion does).
    void ToIdentRecord(double out[6]) const;
    void FromIdentRecord(const double in[6]);
    std::array<double, 6> GetIdentRecord() const;
    void GetIdentRecord(double out[6]) const { ToIdentRecord(out); }

    void Serialize(CArchive& ar) override;

    int m_nPlatzNr = -1;      // place number inside the stock (1 ...); -1 none
    int m_nStockNr = -1;      // tool stock number; -1 none
    int m_nMaschine = 0;      // machine key; 0 none
    int m_nSubNr = 0;         // ident of a tool without a place of its own (not archived)
    int m_nZusatz = 0;        // additional value of the ident record (not archived)
    int m_nArt = kArtNone;    // place kind
    bool m_bLeer = true;      // the place holds no tool
    bool m_bGesperrt = true;  // locked: tool searches skip it
    bool m_bExtraFlag1 = false;
    bool m_bExtraFlag2 = false;
};

// Whether the two places agree in every field, the unarchived ones too (the
// place order and == look at the identity fields only).
bool SameToolPlace(const CToolPlace& a, const CToolPlace& b);

using CToolPlaceArray = std::vector<CToolPlace>;

namespace krv {
// Array form of a place array: the count, then each place's record.
void SerializeToolPlaces(CArchive& ar, CToolPlaceArray& places);
// A double truncated toward zero into an int; NaN and values outside the int
// range give INT_MIN (what the x86 conversion instruction answers).
int TruncateToInt(double value);
}  // namespace krv
