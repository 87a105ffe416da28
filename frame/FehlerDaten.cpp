/*
 * Fills error records, converts them to and from the plain ErrorReport, and posts them to the
 * host's main window. Both SetFehler overloads write into the embedded record and then go through
 * FehlerMelden, which sends a copy.
 */
#include "frame/FehlerDaten.h"

#include "foundation/ErrorTable.h"
#include "foundation/Helpers.h"
#include "foundation/HostLink.h"
#include "frame/GlobalMachineManager.h"

void CFehlerDaten::Reset()
{
    *this = CFehlerDaten();
}

// FromReport mirrors this list field by field; a field added to only one of them is lost on the
// way there and back.
krv::ErrorReport CFehlerDaten::ToReport() const
{
    krv::ErrorReport r;
    r.number = m_nFehlerNr;
    r.group = m_nGruppe;
    r.messageText = m_strMeldung;
    r.line = m_nZeile;
    r.detail1 = m_strText1;
    r.detail2 = m_strText2;
    r.detail3 = m_strText3;
    r.value = m_nWert;
    return r;
}

CFehlerDaten CFehlerDaten::FromReport(const krv::ErrorReport& r)
{
    CFehlerDaten d;
    d.m_nFehlerNr = r.number;
    d.m_nGruppe = r.group;
    d.m_strMeldung = r.messageText;
    d.m_nZeile = r.line;
    d.m_strText1 = r.detail1;
    d.m_strText2 = r.detail2;
    d.m_strText3 = r.detail3;
    d.m_nWert = r.value;
    return d;
}

// Message, line, details 2 and 3 and value keep what they held before and are posted too; Reset
// clears them.
void CHWQFehlerInfo::SetFehler(int nFehlerNr, int nGruppe, unsigned textNr, const std::string& extraText)
{
    m_FehlerDaten.m_nFehlerNr = nFehlerNr;
    m_FehlerDaten.m_nGruppe = nGruppe;
    m_FehlerDaten.m_strText1 = LoadHostText(textNr) + extraText;
    FehlerMelden();
}

void CHWQFehlerInfo::SetFehler(int nFehlerNr, int nGruppe, const std::string& text)
{
    m_FehlerDaten.m_nFehlerNr = nFehlerNr;
    m_FehlerDaten.m_nGruppe = nGruppe;
    m_FehlerDaten.m_strText1 = text;
    FehlerMelden();
}

bool CHWQFehlerInfo::FehlerMelden()
{
    // Counted before the window checks, so a notice that reaches no window counts as well.
    krv::CountNotice();
    krv::HostLink* link = krv::GetHostLink();
    if (link == nullptr)
        return false;
    krv::IHostWindow* window = link->MainWindow();
    if (window == nullptr || !window->IsAlive())
        return false;
    // The copy travels with the message; a window that refuses the post
    // destroys it, so nothing is left behind either way. A record that
    // reached the host without a number still says that something failed.
    auto payload = std::make_unique<krv::ErrorRecordPayload>(m_FehlerDaten);
    // The number is replaced in the copy only; m_FehlerDaten keeps its 0.
    if (payload->record.m_nFehlerNr == 0)
        payload->record.m_nFehlerNr = krv::kErrUnnamed;
    return window->Post(kFehlerMeldungMessage, 0, std::move(payload));
}
