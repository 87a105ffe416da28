#pragma once
// A part machining for macro calls without a machine: no part data, profile
// or wall detection, a list of basic entries of its own, and a fixed
// converted-macro id. An entry it removes is taken out of the step indices of
// the calls it knows.

#include <string>
#include <utility>

#include "macros/MakroTeilbearbeitung.h"
#include "macros/tests/EntryListPart.h"

namespace macrotest {

class PartWithoutBg : public EntryListPart<CMakroTeilbearbeitung> {
public:
    explicit PartWithoutBg(std::string convertedId) : EntryListPart(std::move(convertedId)) {}

    CBgDaten* GetBgDaten() override { return nullptr; }
    const CProfilDaten* GetProfilDaten() const override { return nullptr; }
    bool IstWandungserkennungEin() const override { return false; }
};

}  // namespace macrotest
