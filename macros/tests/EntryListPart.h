#pragma once
// The part machining of this model (type 8) as the macro tests need it: one
// section, a list of basic entries of its own, a fixed converted-macro id and
// no old macro data. An entry it removes is taken out of the step indices of
// the calls it knows. Base is the part-machining interface to implement.

#include <string>
#include <utility>
#include <vector>

#include "macros/BasisEintragListe.h"
#include "macros/MakroEintrag.h"
#include "macros/MakroTeilbearbeitung.h"

namespace macrotest {

template <class Base>
class EntryListPart : public Base {
public:
    explicit EntryListPart(std::string convertedId) : convertedId_(std::move(convertedId)) {}

    int GetMaschinenTyp() const override { return 8; }
    CBasisEintragListe& GetBasisEintraege() override { return entries; }
    bool BasisEintragLoeschen(int index, bool) override
    {
        if (index < 0 || index >= entries.GetSize())
            return false;
        entries.RemoveAt(index);
        for (CMakroEintrag* c : calls)
            c->SchrittIndexEntfernen(index);
        return true;
    }
    int GetTeilabschnittIndex() const override { return 0; }
    bool GetKonvertiertesMakroID(const CMakroEintrag&, std::string& id) override
    {
        id = convertedId_;
        return true;
    }
    bool HatAltmakroDaten(const CMakroEintrag&) override { return false; }
    void SetKonvertiertesMakroStatus(const CMakroEintrag&, int) override {}
    void KonvertiertesMakroIDErneuern(const CMakroEintrag&) override {}

    CBasisEintragListe entries;
    std::vector<CMakroEintrag*> calls;  // whose steps follow a removed entry

private:
    std::string convertedId_;
};

}  // namespace macrotest
