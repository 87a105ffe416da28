#pragma once
// NC elements: the steps of a virtual NC channel. Every kind is creatable by
// its runtime class, so that copies keep the concrete kind (CloneElement).
// The generic kinds are the framework's; this machine derives a kind with the
// suffix _Krv for every element that writes NC text.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/Vektor.h"
#include "machine/ToolPlace.h"
#include "macros/BasisEintrag.h"
#include "ncgen/ElementStoredState.h"
#include "platform/Object.h"

class CAxisBoundaries;
class CListingWriter;
class CMachine;
class CNcFile;

class CElementBase : public CObject {
    DECLARE_DYNCREATE(CElementBase)

public:
    CElementBase() = default;
    ~CElementBase() override = default;

    // Copies the seven base members; when other is of this object's kind,
    // continues with that kind's own members.
    virtual void Copy(const CElementBase& other);
    virtual bool AufMaschineAnwenden(CMachine* machine);
    virtual bool HatMaschinenzustand(CMachine* machine);
    virtual bool MaschinenzustandAnwenden(CMachine* machine);
    // Writes the element's NC blocks; false when the element cannot be written.
    virtual bool WriteNc(CMachine* machine, CNcFile& file, int32_t& blockNumber, int passIndex, bool flag);
    // Sets the element's time and, with a writer, appends its listing line.
    virtual bool WriteListing(CMachine* machine, CListingWriter* writer);
    // The axis-limit record of the unit that serves the channel (active
    // machine data); false without machine, data or record.
    virtual bool GetAxisBoundaries(CMachine* machine, int channel, CAxisBoundaries& out);
    // Times over the axis speeds of this element's channel; 0 without data.
    virtual double GetRapidTime(int machineType, double distance);
    virtual double GetMoveTime(int machineType, const CVektor& move);
    virtual void DumpText(std::string& text) const;

    bool GetText(std::string& out) const
    {
        out = m_strText;
        return !m_strText.empty();
    }

    int32_t m_nKanal = -1;
    int32_t m_nDurchlauf = -1;
    int32_t m_nAuftrag = -1;
    std::string m_strText;
    double m_dZeit = 0.0;
    double m_dWeglaenge = 0.0;
    double m_dTiefe = 0.0;

protected:
    void CopyBase(const CElementBase& other);
    // The kind's own members, when other is of this kind.
    virtual void CopyOwn(const CElementBase& other);
};

// A new element of other's runtime class with other's values.
std::unique_ptr<CElementBase> CloneElement(const CElementBase& other);

// The kind's copy from an element of any kind: CopyElement when other is of
// this kind.
#define KRV_ELEMENT_COPY_OWN(Kind)                                                                                     \
protected:                                                                                                             \
    void CopyOwn(const CElementBase& other) override                                                                   \
    {                                                                                                                  \
        if (auto* same = dynamic_cast<const Kind*>(&other))                                                            \
            CopyElement(*same);                                                                                        \
    }                                                                                                                  \
                                                                                                                       \
public:

#define KRV_ELEMENT_KIND(Kind)                                                                                         \
    DECLARE_DYNCREATE(Kind)                                                                                            \
                                                                                                                       \
public:                                                                                                                \
    void CopyElement(const Kind& other);                                                                               \
    KRV_ELEMENT_COPY_OWN(Kind)

// A kind of this machine that adds no members of its own: its copy is the
// copy of the kind it derives from.
#define KRV_ELEMENT_KIND_OF(Kind, Base)                                                                                \
    DECLARE_DYNCREATE(Kind)                                                                                            \
                                                                                                                       \
public:                                                                                                                \
    void CopyElement(const Kind& other)                                                                                \
    {                                                                                                                  \
        Base::CopyElement(other);                                                                                      \
    }                                                                                                                  \
    KRV_ELEMENT_COPY_OWN(Kind)

class CElementLeereintrag : public CElementBase {
    KRV_ELEMENT_KIND(CElementLeereintrag)
    CElementLeereintrag() { m_nAuftrag = 0; }
    bool WriteNc(CMachine*, CNcFile&, int32_t&, int, bool) override { return true; }
    void DumpText(std::string& text) const override;
    std::string m_strLeertext;
};

class CElementBasisEintrag : public CElementBase {
    KRV_ELEMENT_KIND(CElementBasisEintrag)
    CElementBasisEintrag() { m_nAuftrag = 0; }
    bool WriteNc(CMachine*, CNcFile&, int32_t&, int, bool) override { return false; }
    bool HatMaschinenzustand(CMachine*) override { return false; }
    bool MaschinenzustandAnwenden(CMachine*) override { return false; }
    // The time of the entry's machining estimate; its line ("G01" with the
    // tool type, or the sub-program call) is written whatever the time.
    bool WriteListing(CMachine* machine, CListingWriter* writer) override;
    void DumpText(std::string& text) const override;
    int32_t m_nArbeitsgruppe = -1;
    CBasisEintrag m_BasisEintrag;
    // The entry of the part machining data that m_BasisEintrag copies (not owned).
    CBasisEintrag* m_pQuellEintrag = nullptr;
    CStoredUnit m_Einheit;  // the unit before this machine's kind was applied
};

class CElementAnfahrweg : public CElementBase {
    KRV_ELEMENT_KIND(CElementAnfahrweg)
    CElementAnfahrweg() { m_nAuftrag = 0; }
    bool WriteNc(CMachine*, CNcFile&, int32_t&, int, bool) override { return false; }
    // Order code 1 moves the channel's unit to the path's end: per axis the
    // last set coordinate along the path, where the written blocks leave it.
    bool AufMaschineAnwenden(CMachine* machine) override;
    bool HatMaschinenzustand(CMachine* machine) override;
    bool MaschinenzustandAnwenden(CMachine* machine) override;
    // The rapid time along the path from the unit's position; a "G00" line
    // with the running total at each point once it reaches 0.005 s.
    bool WriteListing(CMachine* machine, CListingWriter* writer) override;
    void DumpText(std::string& text) const override;
    uint8_t m_bWert = 0;
    uint8_t m_bTeilekoordinaten = 1;
    uint8_t m_bNullpunkt = 1;
    int32_t m_nWegart = 0;  // 1 approach, 2 retract
    std::vector<CVektor> m_Punkte;
    CStoredUnit m_Einheit;
};

class CElementKopfschwenken : public CElementBase {
    KRV_ELEMENT_KIND(CElementKopfschwenken)
    CElementKopfschwenken() { m_nAuftrag = 0; }
    bool WriteNc(CMachine*, CNcFile&, int32_t&, int, bool) override { return false; }
    // Order code 1 turns the head (and moves in X and Y with the move flag;
    // a set Z is refused); 2 and 3 change nothing.
    bool AufMaschineAnwenden(CMachine* machine) override;
    bool HatMaschinenzustand(CMachine* machine) override;
    bool MaschinenzustandAnwenden(CMachine* machine) override;
    // Order code 1: the longest swivel of the set axes at the head's speeds.
    bool WriteListing(CMachine* machine, CListingWriter* writer) override;
    void DumpText(std::string& text) const override;
    uint8_t m_bWert1 = 1;
    uint8_t m_bWert2 = 0;
    double m_dA = 9999.9;
    double m_dB = 9999.9;
    double m_dC = 9999.9;
    uint8_t m_bVerfahren = 0;
    uint8_t m_bTeilekoordinaten = 1;
    uint8_t m_bNullpunkt = 0;
    CVektor m_Zielposition{0.0, 0.0, 0.0};
    CStoredUnit m_Einheit;
};

class CElementWerkzeugwechsel : public CElementBase {
    KRV_ELEMENT_KIND(CElementWerkzeugwechsel)
    CElementWerkzeugwechsel() { m_nAuftrag = 0; }
    bool WriteNc(CMachine*, CNcFile&, int32_t&, int, bool) override { return false; }
    // The generic tool change cannot be applied.
    bool AufMaschineAnwenden(CMachine*) override { return false; }
    bool HatMaschinenzustand(CMachine* machine) override;
    bool MaschinenzustandAnwenden(CMachine* machine) override;
    // The tool-change time of the machine data unless the unit has the tool.
    bool WriteListing(CMachine* machine, CListingWriter* writer) override;
    void DumpText(std::string& text) const override;
    CToolPlace m_Werkzeugplatz;
    uint8_t m_bWert = 0;
    CStoredUnit m_Einheit;
};

class CElementSyncPunkt : public CElementBase {
    KRV_ELEMENT_KIND(CElementSyncPunkt)
    CElementSyncPunkt() { m_nAuftrag = 0; }
    bool WriteNc(CMachine*, CNcFile&, int32_t&, int, bool) override { return false; }
    // True for order codes 1 (set) and 2 (wait) on channels 0 to 4.
    bool AufMaschineAnwenden(CMachine* machine) override;
    void DumpText(std::string& text) const override;
    int32_t m_nTabellenIndex = -1;
    int32_t m_nNummer = -1;
    int32_t m_nBezugsKanal = -1;
};

// One record of a clamp-unit element.
struct CDatenSpanneinheit {
    int32_t m_nIndex = -1;
    double m_dPosition = -9999999.0;
    double m_dWert1 = 0.0;
    double m_dWert2 = 0.0;
    int32_t m_nWert = -1;
    CStoredClamp m_Spanneinheit{};  // the clamp before the record was applied
};

class CElementSpanneinheit : public CElementBase {
    KRV_ELEMENT_KIND(CElementSpanneinheit)
    CElementSpanneinheit() { m_nAuftrag = 0; }
    bool WriteNc(CMachine*, CNcFile&, int32_t&, int, bool) override { return false; }
    // Order code 1 moves the clamps of the records, 10 and 19 close them,
    // 11 opens them, 15 sets the clamps-closed state of the machine.
    bool AufMaschineAnwenden(CMachine* machine) override;
    bool HatMaschinenzustand(CMachine* machine) override;
    bool MaschinenzustandAnwenden(CMachine* machine) override;
    // Checks the planned positions of order code 1 against the travel ranges,
    // the neighbours and (with the ready check) the clamp states; a conflict
    // is posted as a warning and stored in the text; false when one failed.
    virtual bool PositionenPruefen(CMachine* machine);
    // 0 fine, 1 left neighbour too close, 2 right neighbour too close,
    // 3 clamp not ready, 4 outside the travel range.
    virtual int PositionPruefen(CMachine* machine, int record, const std::vector<CDatenSpanneinheit>& records,
                                bool readyCheck);
    void DumpText(std::string& text) const override;
    int32_t m_nArbeitsgruppe = -1;
    int32_t m_nWert = -1;
    uint8_t m_bSchliessen = 0;
    uint8_t m_bBereitPruefen = 1;
    uint8_t m_bWert = 0;
    std::vector<CDatenSpanneinheit> m_Daten;
};

class CElementSpindeldrehzahl : public CElementBase {
    KRV_ELEMENT_KIND(CElementSpindeldrehzahl)
    CElementSpindeldrehzahl() { m_nAuftrag = 0; }
    bool WriteNc(CMachine*, CNcFile&, int32_t&, int, bool) override { return false; }
    // Order code 1: the channel's unit takes the speed.
    bool AufMaschineAnwenden(CMachine* machine) override;
    void DumpText(std::string& text) const override;
    double m_dDrehzahl = 0.0;
};

class CElementStuetzpunkt : public CElementBase {
    KRV_ELEMENT_KIND(CElementStuetzpunkt)
    CElementStuetzpunkt() { m_nAuftrag = 0; }
    bool WriteNc(CMachine*, CNcFile&, int32_t&, int, bool) override { return true; }
    // Order code 1 moves the channel's unit to the point.
    bool AufMaschineAnwenden(CMachine* machine) override;
    bool HatMaschinenzustand(CMachine* machine) override;
    bool MaschinenzustandAnwenden(CMachine* machine) override;
    void DumpText(std::string& text) const override;
    uint8_t m_bTeilekoordinaten = 1;
    uint8_t m_bNullpunkt = 1;
    CVektor m_Punkt;
    CStoredUnit m_Einheit;
};

// One record of a stop element.
struct CDatenAnschlag {
    int32_t m_nIndex = -1;
    CVektor m_Position;
    uint32_t m_nSpanngruppe = 0;
    int32_t m_nModus = 0;  // 2 = relative measurement
    double m_dWert = 0.0;
    uint8_t m_bSchalter1 = 0;
    uint8_t m_bSchalter2 = 1;
};

class CElementAnschlag : public CElementBase {
    KRV_ELEMENT_KIND(CElementAnschlag)
    CElementAnschlag() { m_nAuftrag = 0; }
    bool WriteNc(CMachine*, CNcFile&, int32_t&, int, bool) override { return false; }
    // Order codes 1 and 2 set the state of the records' stops, 4 marks the
    // clamps under the parts of the places of a stop.
    bool AufMaschineAnwenden(CMachine* machine) override;
    bool HatMaschinenzustand(CMachine*) override { return false; }
    bool MaschinenzustandAnwenden(CMachine*) override { return false; }
    void DumpText(std::string& text) const override;
    // Every free occupied place whose stop is `key` gets state 2, and the
    // clamps lying under its part get all four state marks.
    virtual bool SpanneinheitenMarkieren(CMachine* machine, int key);
    std::vector<CDatenAnschlag> m_Daten;
    CStoredUnit m_Einheit;  // not copied with the element
};

class CElementSpanntisch : public CElementBase {
    KRV_ELEMENT_KIND(CElementSpanntisch)
    CElementSpanntisch() { m_nAuftrag = 0; }
    bool WriteNc(CMachine*, CNcFile&, int32_t&, int, bool) override { return false; }
    bool HatMaschinenzustand(CMachine*) override { return false; }
    bool MaschinenzustandAnwenden(CMachine*) override { return false; }
    void DumpText(std::string& text) const override;
    int32_t m_nTischZustand = 1;
};

class CElementComment : public CElementBase {
    KRV_ELEMENT_KIND(CElementComment)
    CElementComment() = default;
    explicit CElementComment(std::string comment) : m_strKommentar(std::move(comment)) {}
    // The comment as one block; a comment with a control character is refused.
    bool WriteNc(CMachine*, CNcFile& file, int32_t& blockNumber, int, bool) override;
    std::string m_strKommentar;
};

// This machine's kinds.
class CElementLeereintrag_Krv : public CElementLeereintrag {
    KRV_ELEMENT_KIND_OF(CElementLeereintrag_Krv, CElementLeereintrag)
};

class CElementSyncPunkt_Krv : public CElementSyncPunkt {
    KRV_ELEMENT_KIND_OF(CElementSyncPunkt_Krv, CElementSyncPunkt)
    bool WriteNc(CMachine*, CNcFile&, int32_t&, int, bool) override { return true; }
    bool HatMaschinenzustand(CMachine*) override { return true; }
};

class CElementSpindeldrehzahl_Krv : public CElementSpindeldrehzahl {
    KRV_ELEMENT_KIND_OF(CElementSpindeldrehzahl_Krv, CElementSpindeldrehzahl)
    bool WriteNc(CMachine*, CNcFile& file, int32_t& blockNumber, int, bool) override;
};

class CElementSpanntisch_Krv : public CElementSpanntisch {
    KRV_ELEMENT_KIND(CElementSpanntisch_Krv)
    bool WriteNc(CMachine*, CNcFile& file, int32_t& blockNumber, int, bool) override;
    // Moves the occupied places to table position 1 (order code 0) or 2 and
    // keeps the place Y for the restore.
    bool AufMaschineAnwenden(CMachine* machine) override;
    bool HatMaschinenzustand(CMachine*) override { return true; }
    bool MaschinenzustandAnwenden(CMachine* machine) override;
    double m_dGespeichertePlatzY = 0.0;
};

class CElementSpanneinheit_Krv : public CElementSpanneinheit {
    KRV_ELEMENT_KIND_OF(CElementSpanneinheit_Krv, CElementSpanneinheit)
    // Order code 1 moves the clamps of its records (every clamp index must lie
    // in the machine's clamp list), 10 closes, 11 opens, 15 opens or closes
    // all, 18 closes all; other codes write nothing.
    bool WriteNc(CMachine* machine, CNcFile& file, int32_t& blockNumber, int, bool) override;
    // After the clamp actions, order code 1 moves the unit to the last clamp.
    bool AufMaschineAnwenden(CMachine* machine) override;
    bool HatMaschinenzustand(CMachine*) override { return true; }
};

// Order code 3 probes (its first record; none: false), order code 6 sets the
// four clamp groups (exactly four records, else false).
class CElementAnschlag_Krv : public CElementAnschlag {
    KRV_ELEMENT_KIND_OF(CElementAnschlag_Krv, CElementAnschlag)
    bool WriteNc(CMachine*, CNcFile& file, int32_t& blockNumber, int, bool) override;
    // Measuring stop out (1) or in (2), probe (3: the unit's position and
    // zero point become unknown), clamp marking (4); 5 and 6 change nothing.
    bool AufMaschineAnwenden(CMachine* machine) override;
    bool HatMaschinenzustand(CMachine*) override { return true; }
    bool MaschinenzustandAnwenden(CMachine* machine) override;
};

class CElementAnfahrweg_Krv : public CElementAnfahrweg {
    KRV_ELEMENT_KIND(CElementAnfahrweg_Krv)
    // The zero-point frame when it changes, then one G00 block per point that
    // moves the unit by more than 0.05 from the point before.
    bool WriteNc(CMachine* machine, CNcFile& file, int32_t& blockNumber, int, bool) override;
    // The move, then the unit takes the element's zero-point register.
    bool AufMaschineAnwenden(CMachine* machine) override;
    bool HatMaschinenzustand(CMachine*) override { return true; }
    int32_t m_nNullpunktRegister = -1;  // R-parameter 660 + n
};

// Order code 1 swivels the head (the frame of the tool reference box of the
// unit's rebuilt contour, the A axis, the optional move), 2 switches the frame
// off, 3 back on; other codes write nothing.
class CElementKopfschwenken_Krv : public CElementKopfschwenken {
    KRV_ELEMENT_KIND_OF(CElementKopfschwenken_Krv, CElementKopfschwenken)
    bool WriteNc(CMachine* machine, CNcFile& file, int32_t& blockNumber, int, bool) override;
    // The swivel, then the unit's zero-point register follows its frame.
    bool AufMaschineAnwenden(CMachine* machine) override;
    bool HatMaschinenzustand(CMachine*) override { return true; }
};

// The tool-change call and the frame of the new tool. The tool record comes
// from the machine copy that is written (never the shared machine).
class CElementWerkzeugwechsel_Krv : public CElementWerkzeugwechsel {
    KRV_ELEMENT_KIND_OF(CElementWerkzeugwechsel_Krv, CElementWerkzeugwechsel)
    bool WriteNc(CMachine* machine, CNcFile& file, int32_t& blockNumber, int, bool) override;
    // Order code 1 on channel 3: the first unit takes the tool at the Y middle
    // and just below the Z maximum of its axis limits; Y and Z are unknown
    // afterwards, the zero-point register stays.
    bool AufMaschineAnwenden(CMachine* machine) override;
    bool HatMaschinenzustand(CMachine*) override { return true; }
};

// Coolant, plane, the motion blocks of the entry's NC parameters and its
// sub-program call. A sub-program name that is not a safe NC name fails.
class CElementBasisEintrag_Krv : public CElementBasisEintrag {
    KRV_ELEMENT_KIND_OF(CElementBasisEintrag_Krv, CElementBasisEintrag)
    bool WriteNc(CMachine* machine, CNcFile& file, int32_t& blockNumber, int, bool) override;
    // Order code 1. An entry made by a macro is checked against the unit
    // (zero-point register, spindle speed) and may set the part length.
    bool AufMaschineAnwenden(CMachine* machine) override;
    bool HatMaschinenzustand(CMachine* machine) override;
    bool MaschinenzustandAnwenden(CMachine* machine) override;
    // Why the last WriteNc failed when its NC parameters gave a motion
    // error; number 0 otherwise.
    CHWQFehlerInfo m_WriteError;
};

class CBearbeitungseinheit_Krv;
// "G59 X=R392+R<660+n> Y=R393 Z=R394" when the unit is enabled and has a
// zero-point register, else the frame without it.
class NcDialect;
void WriteUnitFrame(NcDialect& nc, const CBearbeitungseinheit_Krv& unit);
// The machine's first machining unit when it is this machine's kind, else null.
CBearbeitungseinheit_Krv* FirstUnitKrv(CMachine* machine);

// Helpers of the element blocks (ElementBlocks_Krv.cpp).
bool WriteClampPositioning(const CElementSpanneinheit& element, CMachine* machine, CNcFile& file, int32_t& blockNumber);
bool WriteHeadSwivel(const CElementKopfschwenken& element, CMachine* machine, CNcFile& file, int32_t& blockNumber);

// Speed values converted to the controller's 32-bit integers: truncation
// toward zero; NaN and values outside the 32-bit range give INT32_MIN, as the
// original's processor did.
int32_t TruncateToInt32(double value);
