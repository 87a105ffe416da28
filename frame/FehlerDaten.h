#pragma once
// Error records: CFehlerDaten is one numbered error record, CHWQFehlerInfo the
// holder that a class embeds, fills when something goes wrong and asks to post.
// Posting hands a copy of the record to the host's main window as message 1060;
// the host shows it with the texts of its string table.

#include <memory>
#include <string>

#include "platform/HostWindow.h"
#include "platform/Object.h"

namespace krv {
struct ErrorReport;  // foundation/HostLink.h
}

// Window message of an error record: wParam 0, payload an ErrorRecordPayload.
inline constexpr unsigned kFehlerMeldungMessage = 0x0400 + 36;  // 1060

class CFehlerDaten : public CObject {
public:
    CFehlerDaten() = default;
    CFehlerDaten(const CFehlerDaten&) = default;
    CFehlerDaten& operator=(const CFehlerDaten&) = default;
    ~CFehlerDaten() override = default;

    // Numbers, line and value back to 0, all texts emptied.
    void Reset();

    // The same fields as the foundation's plain record, and back.
    krv::ErrorReport ToReport() const;
    static CFehlerDaten FromReport(const krv::ErrorReport& report);

    int m_nFehlerNr = 0;       // error number, grouped by area (1101, 3021, 19000, ...)
    int m_nGruppe = 0;         // kind or group code chosen by the caller
    std::string m_strMeldung;  // message text, usually a host text loaded by number
    int m_nZeile = 0;          // line of the faulty input, 0 when not applicable
    std::string m_strText1;    // first detail; SetFehler writes its text here
    std::string m_strText2;    // second detail
    std::string m_strText3;    // third detail
    int m_nWert = 0;           // a further integer, 0 unless the caller sets it
};

namespace krv {
// The payload of message 1060: the host's own copy of the record, freed with
// the message whether or not the host shows it.
struct ErrorRecordPayload : MessagePayload {
    explicit ErrorRecordPayload(const CFehlerDaten& daten) : record(daten) {}
    CFehlerDaten record;
};
}  // namespace krv

class CHWQFehlerInfo : public CObject {
public:
    CHWQFehlerInfo() = default;
    CHWQFehlerInfo(const CHWQFehlerInfo&) = default;
    CHWQFehlerInfo& operator=(const CHWQFehlerInfo&) = default;
    ~CHWQFehlerInfo() override = default;

    // Stores number and group, sets detail text 1 to the host text of textNr
    // followed by extraText, then posts the record.
    void SetFehler(int nFehlerNr, int nGruppe, unsigned textNr, const std::string& extraText);
    // Stores number and group, sets detail text 1 to text, then posts the record.
    void SetFehler(int nFehlerNr, int nGruppe, const std::string& text);
    // Posts a copy of the record to the host's main window (message 1060). Without
    // a main window nothing is posted. The holder keeps its record either way.
    // Returns whether a window took the message (the original ignored it).
    bool FehlerMelden();

    CFehlerDaten& GetFehlerDaten() { return m_FehlerDaten; }
    const CFehlerDaten& GetFehlerDaten() const { return m_FehlerDaten; }
    void Reset() { m_FehlerDaten.Reset(); }

    CFehlerDaten m_FehlerDaten;
};
