#pragma once
// CPLC_Daten: the generic PLC data record: the link word (byte 0 connected,
// byte 1 a request in flight), and the virtual interface through which the
// machine, the NC generation, the task coordination and the views read the
// machine's state as the PLC last reported it. The generic answers are
// neutral; this machine's record is CPLC_Daten_Krv.
//
// The record is shared by several threads: reach it only through its locked
// proxy (CSavePLC_Daten).

#include <map>

#include "foundation/Schwenkwinkel.h"
#include "foundation/Vektor.h"
#include "machine/ToolPlace.h"
#include "platform/Object.h"

class CClampPositionArray;
class CErrorEntryArray;

class CPLC_Daten : public CObject {
    DECLARE_DYNCREATE(CPLC_Daten)

public:
    // The clamp map of a magazine place: clamp position (0..7) -> clamp number.
    using ClampMap = std::map<int, int>;

    CPLC_Daten() = default;
    CPLC_Daten(const CPLC_Daten&) = default;
    CPLC_Daten& operator=(const CPLC_Daten&) = default;
    ~CPLC_Daten() override = default;

    // ---- Virtual operations, in slot order ----
    // Copies the link word.
    virtual void Copy(const CPLC_Daten& other) { m_nLinkWort = other.m_nLinkWort; }
    virtual void SetConnectState(int linkWort) { m_nLinkWort = linkWort; }
    // Byte 0 of the link word.
    virtual bool GetConnectState() const { return (m_nLinkWort & 0xFF) != 0; }
    // True unless this is an office installation.
    virtual bool IsProgramActive() const;
    virtual void ResetPlatzbelegung(int slot) { (void)slot; }
    // The clamp positions that the part on magazine-place slot 0..3 uses.
    virtual void SetPlatzbelegung(int slot, const ClampMap& clampMap)
    {
        (void)slot;
        (void)clampMap;
    }
    virtual int GetPlatzbelegung(int slot) const
    {
        (void)slot;
        return -1;
    }
    virtual bool KonstantFalsch(int argument) const
    {
        (void)argument;
        return false;
    }
    virtual int GetMagazinStatus() const { return -1; }
    virtual void SetMagazinStatus(int wort) { (void)wort; }
    virtual int GetWerkzeugNr() const { return -1; }
    virtual CToolPlace GetWerkzeugplatz() const { return CToolPlace(); }
    virtual CVektor GetIstPosition() const;
    virtual CSchwenkwinkel GetIstSchwenkwinkel() const { return CSchwenkwinkel(); }
    virtual CVektor GetIstPosition2() const { return GetIstPosition(); }
    virtual CSchwenkwinkel GetIstSchwenkwinkel2() const { return CSchwenkwinkel(); }
    virtual int KonstantNull() const { return 0; }
    virtual int GetValue775() const { return -1; }
    virtual double GetSpannbockPosition(int i) const
    {
        (void)i;
        return 0.0;
    }
    virtual void GetSpannbockPositionen(CClampPositionArray& positionen) const { (void)positionen; }
    // Appends the messages that came and went since the last call.
    virtual void UpdateErrorEntries(CErrorEntryArray& aenderungen) { (void)aenderungen; }
    virtual bool KonstantWahr(int argument) const
    {
        (void)argument;
        return true;
    }
    virtual void SetDefaultSpannbockPositionen() {}

    int m_nLinkWort = 0;
};
