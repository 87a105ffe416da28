#pragma once
// The outcome of an operation that can fail: success, or the record of the
// failure, carried by value from where it happens to where it is reported.
// A failure always has a number: it is made from a named number of the error
// table, never from 0.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/ErrorTable.h"
#include "frame/FehlerDaten.h"

namespace krv {

class [[nodiscard]] Outcome {
public:
    // Success.
    Outcome() = default;
    // A failure with this record; a record without a number is given
    // kErrUnnamed so that it still says that it failed.
    explicit Outcome(CFehlerDaten record);

    static Outcome Fail(ErrorNumber number, int kind, std::string detail = {});
    static Outcome Fail(ErrorNumber number, std::string detail = {});
    // A failure that the user is shown as a message box with this text and
    // style (the box's flags) rather than as an error record.
    static Outcome Box(ErrorNumber number, std::string text, unsigned style);
    // A failure that the caller's own message tells the user of: it carries
    // its record, but Report posts nothing for it.
    static Outcome ToldByCaller(ErrorNumber number, std::string detail = {});

    bool ok() const { return !m_error; }
    explicit operator bool() const { return ok(); }

    // The record of the failure; only valid when !ok().
    const CFehlerDaten& error() const { return *m_error; }
    CFehlerDaten& error() { return *m_error; }
    int number() const { return m_error ? m_error->m_nFehlerNr : 0; }
    // How Report tells the host of the failure: as an error record, as a
    // message box with the record's message in the style boxStyle, or not
    // (the caller's message tells it).
    enum class Told { AsRecord, AsBox, ByCaller };
    Told told() const { return m_told; }
    unsigned boxStyle() const { return m_boxStyle; }

private:
    std::optional<CFehlerDaten> m_error;
    Told m_told = Told::AsRecord;
    unsigned m_boxStyle = 0;
};

// Tells the host of a failure where the module's callers report it: the
// record as message 1060, a box failure as its message box; nothing for
// success.
void Report(const Outcome& outcome);
// Posts the record as message 1060 (CHWQFehlerInfo::FehlerMelden).
void Report(const CFehlerDaten& record);

// What an operation has to tell the host without failing (a warning), kept
// in the order it came, each with its number and words, and carried by the
// operation's result up to where the module's callers report it.
class Notices {
public:
    // A warning box (exclamation icon) with these words.
    void Warn(ErrorNumber number, std::string words);
    // An error record, told as a failure's record is.
    void Add(const CFehlerDaten& record);
    bool empty() const { return m_list.empty(); }
    const std::vector<Outcome>& list() const { return m_list; }
    // The notices, leaving the list empty.
    std::vector<Outcome> Take();

private:
    std::vector<Outcome> m_list;
};

// Tells the host of each notice in the order they came and empties the list.
void Report(Notices& notices);

// How a report names a record's number. A record that arrives without a
// number is taken as kErrUnnamed and names the operation that failed.
// The numbers for support: "(error N, kind K)", "(error 20090, kind K, in <operation>)".
std::string ErrorNumbers(const CFehlerDaten& record, std::string_view operation);
// The host's text of the record's number (UTF-8); empty when the host has none.
std::string ErrorNumberText(const CFehlerDaten& record);
// Both as a person reads them: "<text> (error N, kind K)".
std::string ErrorWords(const CFehlerDaten& record, std::string_view operation);

}  // namespace krv
