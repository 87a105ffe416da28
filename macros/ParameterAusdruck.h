#pragma once
// The script expression evaluator on plain values: what
// CParameterEintrag::AusdruckAuswerten runs, without building parameter
// records for the operands (scripts evaluate many expressions).

#include <cstddef>
#include <string>
#include <string_view>

class CHWQFehlerInfo;
struct ParameterTabellen;

namespace krv::ausdruck {

struct Wert {
    double wert = 0.0;
    short einheit = 4;
};

// Evaluates the expression that starts at pos; wert.einheit is the unit the
// context expects on entry, value and unit of the result on exit. ebene is 0
// from outside. 0 on success (pos behind the expression), 1 with the error
// record filled (zeile as its fourth text).
int Auswerten(std::string_view text, std::size_t& pos, Wert& wert, const ParameterTabellen& tabellen, int ebene,
              const std::string& zeile, CHWQFehlerInfo& fehler);

}  // namespace krv::ausdruck
