// What the base-element entries of this module reach above their folder: the
// profile of a part machining and the NC program's approach check. Installed
// when the module is loaded.

#include "jobs/BgDaten.h"
#include "macros/BasisEintrag.h"

namespace {

class BasisEintragDienste_Krv : public krv::BasisEintragDienste {
public:
    bool GetProfilKollisionMaxZ(const CBgDaten* bg, double& z) override
    {
        const CPartProfile* profile = bg != nullptr ? bg->GetProfil() : nullptr;
        if (profile == nullptr)
            return false;
        z = profile->m_dMaxZ;
        return true;
    }
    // Stand-in: the NC program of this model has no approach planning yet, so
    // every approach counts as possible.
    int CheckApproach(CBasisEintrag&, std::string& text) override
    {
        text.clear();
        return 0;
    }
};

BasisEintragDienste_Krv g_Dienste;

struct Installieren {
    Installieren() { krv::SetBasisEintragDienste(&g_Dienste); }
    ~Installieren() { krv::SetBasisEintragDienste(nullptr); }
} g_Installieren;

}  // namespace
