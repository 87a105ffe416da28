#pragma once
// The interference region of a machine entry for one tool and swivel state:
// its key (for which situation it was computed), the spindle envelopes per
// kind, the status of the interference tests, a lower and an upper point, and
// one clamp-position record per clamp contour (plus one), indexed by the record
// index the machine assigns to an axis. The computation fills it; this class
// holds, copies, compares, moves and answers range queries. Positions are
// machine coordinates in millimetres.

#include <vector>

#include "foundation/Vektor.h"
#include "machine/ToolPlace.h"
#include "platform/Object.h"

class CBasisEintrag;
class CMachine;

// The key: machine, tool place, clamping-table index, machining unit, two
// profile points, unit offset, first range, traverse range (without unit
// offset) and the swivel angles (9999.9 = not set).
class CBasisStoerbereich_IdentData : public CObject {
public:
    CBasisStoerbereich_IdentData() = default;
    CBasisStoerbereich_IdentData(const CBasisStoerbereich_IdentData&) = default;
    CBasisStoerbereich_IdentData& operator=(const CBasisStoerbereich_IdentData&) = default;
    ~CBasisStoerbereich_IdentData() override = default;

    // Equal machine, tool place, clamping-table index and unit; profile points
    // and ranges equal as vectors (1e-5 per coordinate); Y and Z of the unit
    // offset and the three angles within 1e-5. The X of the unit offset is not
    // compared (the region moves with it).
    bool operator==(const CBasisStoerbereich_IdentData& other) const;

    // Fills every field from the entry and the machine's key (0 without a
    // machine); false, key unchanged, when the entry is missing or belongs to
    // no part machining data.
    bool AusEintrag(const CBasisEintrag* eintrag, const CMachine* maschine);

    int m_nMaschine = 0;  // machine key
    CToolPlace m_Werkzeugplatz;
    int m_nAufspanntischIndex = 0;  // index into the machine data's table positions
    int m_nBearbeitungseinheit = -1;
    CVektor m_ProfilPunkt1;
    CVektor m_ProfilPunkt2;
    CVektor m_EinheitOffset;
    CVektor m_BereichMin;
    CVektor m_BereichMax;
    CVektor m_VerfahrbereichMin;
    CVektor m_VerfahrbereichMax;
    double m_dSchwenkA = 9999.9;
    double m_dSchwenkB = 9999.9;
    double m_dSchwenkC = 9999.9;
};

// The envelope vectors E1 to E4 of one kind, with their valid flag.
class CBasisStoeroffsets : public CObject {
public:
    CBasisStoeroffsets() = default;
    CBasisStoeroffsets(const CBasisStoeroffsets&) = default;
    CBasisStoeroffsets& operator=(const CBasisStoeroffsets&) = default;
    ~CBasisStoeroffsets() override = default;

    bool m_bGueltig = false;
    CVektor m_E1, m_E2, m_E3, m_E4;
};

// One clamp-position record: lowest and highest X of the range it covers, the
// clamp width (below -0.1: the record is not set) and two further values.
class CStoerDaten_SpannbockPos : public CObject {
public:
    CStoerDaten_SpannbockPos() = default;
    CStoerDaten_SpannbockPos(double min, double max, double breite, double w4 = 0.0, double w5 = 0.0)
        : m_dMin(min), m_dMax(max), m_dBreite(breite), m_dWert4(w4), m_dWert5(w5)
    {}
    CStoerDaten_SpannbockPos(const CStoerDaten_SpannbockPos&) = default;
    CStoerDaten_SpannbockPos& operator=(const CStoerDaten_SpannbockPos&) = default;
    ~CStoerDaten_SpannbockPos() override = default;

    bool IstGesetzt() const { return !(m_dBreite < -0.1); }

    double m_dMin = 0.0;
    double m_dMax = 0.0;
    double m_dBreite = -1.0;
    double m_dWert4 = 0.0;
    double m_dWert5 = 0.0;
};

class CBasisStoerbereich : public CObject {
public:
    // Status values.
    static constexpr int kKeineStoerung = 0;
    static constexpr int kKeinBereich = 2;
    static constexpr int kKollisionSpindel = 3;
    static constexpr int kKollisionProfil = 4;
    // What the range queries answer without a record.
    static constexpr double kKeinMinimum = -999999.0;
    static constexpr double kKeinMaximum = 999999.0;
    static constexpr int kArtAnzahl = 3;

    CBasisStoerbereich();
    CBasisStoerbereich(const CBasisStoerbereich&) = default;
    CBasisStoerbereich& operator=(const CBasisStoerbereich&) = default;
    ~CBasisStoerbereich() override = default;

    // Fills the key from the entry (tool place, table index, unit, unit
    // offset, ranges without unit offset, profile points of its profile,
    // swivel angles) and the machine's key. False, key unchanged, when the
    // entry is missing or belongs to no part machining data.
    bool Initialisieren(const CBasisEintrag* eintrag, const CMachine* maschine);

    // The unit offset at which the region was computed (the key's unit offset).
    CVektor GetBezugsOffset() const { return m_Ident.m_EinheitOffset; }

    // Adds dx to the X of the key's ranges, of both points and to the first
    // two values of every clamp-position record.
    void VerschiebenX(double dx);
    // Adds dx to the X of the key's unit offset, of both points and to the
    // first two values of every clamp-position record.
    void OffsetVerschieben(double dx);

    // The lowest X of the record the machine assigns to the axis; -999999
    // when there is no machine, no such record or the record is not set.
    double GetMinPosition(CMachine* maschine, int achse) const;
    // The same for the highest X; 999999 without a record.
    double GetMaxPosition(CMachine* maschine, int achse) const;
    // True when [position - halbeBreite, position + halbeBreite] overlaps the
    // record's range (tolerance 1e-5); always true without a record.
    bool UeberschneidetBereich(CMachine* maschine, int achse, double position, double halbeBreite) const;

    // The four envelope vectors of kind 0..2; false, outputs untouched, for
    // another kind or a record that is not valid.
    bool GetSeitenOffsets(int art, CVektor& e1, CVektor& e2, CVektor& e3, CVektor& e4) const;
    // Stores the four vectors of kind 0..2 and marks them valid; false for
    // another kind. krv::RangeError when the array has no element for a kind.
    bool SetSeitenVektoren(int art, const CVektor& e1, const CVektor& e2, const CVektor& e3, const CVektor& e4);

    CBasisStoerbereich_IdentData m_Ident;
    std::vector<CBasisStoeroffsets> m_Offsets;  // by kind 0..2
    int m_nStatus = kKeineStoerung;
    CVektor m_PunktUnten;
    CVektor m_PunktOben;
    std::vector<CStoerDaten_SpannbockPos> m_SpannbockPos;
    int m_nStatus2 = 0;
    // Set when clamp contours were tested and no clamp box was hit.
    bool m_bSpannbockFrei = false;

private:
    // The record for the axis, null when none or not set.
    const CStoerDaten_SpannbockPos* Datensatz(CMachine* maschine, int achse) const;
};
