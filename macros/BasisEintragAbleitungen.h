#pragma once
// A machine entry made again for another machining unit of the machine.

#include <memory>

class CBasisEintrag;
class CBgDaten;

// What the unit copy needs of the bar whose section the entry belongs to
// (the bar of the jobs subsystem implements it).
class CEinheitKopieStab {
public:
    virtual ~CEinheitKopieStab() = default;
    // The part machining data of the entry's bar section.
    virtual CBgDaten* GetBgDesTeilabschnitts(const CBasisEintrag& entry) = 0;
    // Whether the bar takes the entry for its section index.
    virtual bool BasisEintragPruefen(CBasisEintrag& entry, int sectionIndex) = 0;
    // Whether the entry's part machining data has a profile type beginning
    // with "TRS" or "TRE".
    virtual bool IstSonderprofil(const CBasisEintrag& entry) = 0;
};

// A new entry for machining unit `unit` (-1: the source's tool-search unit),
// evaluated again for it; null when the unit cannot take it. bar may be null.
std::unique_ptr<CBasisEintrag> BasisEintragFuerEinheitErzeugen(int unit, const CBasisEintrag& source,
                                                               CEinheitKopieStab* bar, bool allowDiscCutterVariant);
