#pragma once
// What a macro call needs of the part machining (BG) that owns it: the machine
// entries it appends its steps to and removes them from again, the profile,
// the header's wall-detection switch, the section index and the converted
// macro of the CAM model that embeds the call. The part machining data of the
// jobs subsystem implements it; the macro code never sees that class.

#include <string>

class CBasisEintragListe;
class CBgDaten;
class CMakroEintrag;
class CProfilDaten;

class CMakroTeilbearbeitung {
public:
    virtual ~CMakroTeilbearbeitung() = default;

    // The part machining data itself, as the entries link to it (may be null
    // in tests that have no BG object).
    virtual CBgDaten* GetBgDaten() = 0;
    // Machine key of the part machining (-1 = the manager's current machine).
    virtual int GetMaschinenTyp() const = 0;
    // The part machining's machine entries (owned by it).
    virtual CBasisEintragListe& GetBasisEintraege() = 0;
    // Removes machine entry index from the list (and deletes it when loeschen
    // is set) and tells every macro call of the part machining
    // (CMakroEintrag::SchrittIndexEntfernen). False for an index outside the list.
    virtual bool BasisEintragLoeschen(int index, bool loeschen) = 0;
    // The profile of the part machining, null when it has none.
    virtual const CProfilDaten* GetProfilDaten() const = 0;
    // The header's wall-detection switch.
    virtual bool IstWandungserkennungEin() const = 0;
    // Index of the bar section the part machining belongs to (-1 none).
    virtual int GetTeilabschnittIndex() const = 0;

    // The converted CAM macro that embeds the call: its identifier text;
    // false when there is none.
    virtual bool GetKonvertiertesMakroID(const CMakroEintrag& aufruf, std::string& id) = 0;
    // True when that converted macro carries old-macro data.
    virtual bool HatAltmakroDaten(const CMakroEintrag& aufruf) = 0;
    // Sets the converted macro's machinability (when there is one).
    virtual void SetKonvertiertesMakroStatus(const CMakroEintrag& aufruf, int status) = 0;
    // Sets the converted macro's identifier again from its own text (base
    // before the last ".", number after it), with a part-machining parent.
    virtual void KonvertiertesMakroIDErneuern(const CMakroEintrag& aufruf) = 0;
};
