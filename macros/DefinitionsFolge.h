#pragma once
// Checking parameters one after another against the definition lines a
// script keeps for them, in one call: most of a base-element script is such
// lines, and the check of each is made where the loop runs.

#include <cstddef>
#include <memory>
#include <string>

#include "macros/DefinitionsForm.h"
#include "macros/ParameterEintrag.h"

namespace krv {

// Checks parameter[i] against line zeilen[i] with its kept form formen[i]
// for i from 0, as CParameterEintrag::ParameterDefinitionPruefen does, until
// a line has no form, anzahl lines are checked or a check fails. Each line is counted in zeilennummer before it is checked; gelesen
// is the number of lines read (a failed one among them). False when a check
// failed (its error record is filled).
bool DefinitionenPruefen(CParameterEintrag* parameter, std::size_t anzahl, const std::string* zeilen,
                         const std::unique_ptr<const DefinitionsForm>* formen, int seite, CHWQFehlerInfo& fehler,
                         int& zeilennummer, std::size_t& gelesen);

}  // namespace krv
