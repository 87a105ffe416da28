/*
 * Turns failures into records and records into messages for the host. The factories of Outcome
 * fill a CFehlerDaten and mark how it is to be told; Report reads that mark and posts the record,
 * shows a box or stays silent. Notices collects warnings as Outcomes, so they leave through the
 * same Report. The text functions at the end word a record for a reader.
 */
#include "frame/ErrorResult.h"

#include "foundation/Helpers.h"
#include "frame/GlobalMachineManager.h"
#include "platform/Text.h"

namespace krv {

Outcome::Outcome(CFehlerDaten record) : m_error(std::move(record))
{
    if (m_error->m_nFehlerNr == 0)
        m_error->m_nFehlerNr = kErrUnnamed;
}

Outcome Outcome::Fail(ErrorNumber number, int kind, std::string detail)
{
    CFehlerDaten record;
    record.m_nFehlerNr = number;
    record.m_nGruppe = kind;
    record.m_strText1 = std::move(detail);
    return Outcome(std::move(record));
}

Outcome Outcome::Fail(ErrorNumber number, std::string detail)
{
    // The error table supplies the kind; a number it does not list gets kind 0.
    const ErrorEntry* entry = FindError(number);
    return Fail(number, entry ? entry->kind : 0, std::move(detail));
}

Outcome Outcome::Box(ErrorNumber number, std::string text, unsigned style)
{
    const ErrorEntry* entry = FindError(number);
    CFehlerDaten record;
    record.m_nFehlerNr = number;
    record.m_nGruppe = entry ? entry->kind : 0;
    record.m_strMeldung = std::move(text);
    Outcome outcome(std::move(record));
    // With this mark Report uses only m_strMeldung and the style; number and kind remain readable
    // through error().
    outcome.m_told = Told::AsBox;
    outcome.m_boxStyle = style;
    return outcome;
}

Outcome Outcome::ToldByCaller(ErrorNumber number, std::string detail)
{
    Outcome outcome = Fail(number, std::move(detail));
    outcome.m_told = Told::ByCaller;
    return outcome;
}

void Report(const Outcome& outcome)
{
    // A success carries the default mark AsRecord, so without this return the switch would
    // dereference an empty optional.
    if (outcome.ok())
        return;
    switch (outcome.told()) {
    case Outcome::Told::AsRecord: Report(outcome.error()); break;
    case Outcome::Told::AsBox:
        static_cast<void>(PostAfxMessageBox(outcome.error().m_strMeldung, outcome.boxStyle()));
        break;
    case Outcome::Told::ByCaller: break;
    }
}

void Report(const CFehlerDaten& record)
{
    CHWQFehlerInfo info;
    info.m_FehlerDaten = record;
    info.FehlerMelden();
}

namespace {

constexpr unsigned kWarningIcon = 0x30;  // exclamation mark

}  // namespace

void Notices::Warn(ErrorNumber number, std::string words)
{
    m_list.push_back(Outcome::Box(number, std::move(words), kWarningIcon));
}

void Notices::Add(const CFehlerDaten& record)
{
    // Building the element runs the Outcome constructor, which replaces a number 0 by kErrUnnamed.
    m_list.emplace_back(record);
}

std::vector<Outcome> Notices::Take()
{
    std::vector<Outcome> taken;
    taken.swap(m_list);
    return taken;
}

void Report(Notices& notices)
{
    // Take empties the list before the first notice goes out, so one added during the loop waits
    // for the next call.
    for (const Outcome& notice : notices.Take())
        Report(notice);
}

namespace {

int NumberOf(const CFehlerDaten& record)
{
    return record.m_nFehlerNr != 0 ? record.m_nFehlerNr : static_cast<int>(kErrUnnamed);
}

}  // namespace

std::string ErrorNumbers(const CFehlerDaten& record, std::string_view operation)
{
    std::string numbers = Format("(error %d, kind %d", NumberOf(record), record.m_nGruppe);
    // The operation is named only for number 0: kind 2 in "Load" gives "(error 20090, kind 2, in
    // Load)", while number 1101 gives "(error 1101, kind 2)".
    if (record.m_nFehlerNr == 0 && !operation.empty())
        numbers += ", in " + std::string(operation);
    return numbers + ")";
}

std::string ErrorNumberText(const CFehlerDaten& record)
{
    if (g_pGlobalMachineManager == nullptr)
        return {};
    return Cp1252ToUtf8(g_pGlobalMachineManager->LoadText(static_cast<unsigned>(NumberOf(record))));
}

std::string ErrorWords(const CFehlerDaten& record, std::string_view operation)
{
    const std::string text = ErrorNumberText(record);
    return (text.empty() ? std::string() : text + " ") + ErrorNumbers(record, operation);
}

}  // namespace krv
