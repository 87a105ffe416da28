#include "module/PlacePart_Krv.h"

#include <algorithm>

#include "camdata/NewBasicElement.h"
#include "frame/GlobalMachineAccess.h"
#include "jobs/BgDaten.h"
#include "jobs/Stab.h"
#include "jobs/Teilabschnitt.h"
#include "machine/Machine.h"
#include "machine/Magazinplatz.h"
#include "machine/PointerSaveMachine.h"
#include "machine/SaveMachine.h"
#include "macros/BasisEintrag.h"
#include "macros/ConvertMacro.h"
#include "module/DialogLibraryLoader.h"
#include "platform/Text.h"
#include "profiles/ProfilDaten.h"
#include "profiles/Profile.h"

namespace krv {

namespace {

// The part on a magazine place: that of its bar or of its section.
CBgDaten* PartOnPlace(const CMagazinplatz& place)
{
    if (const CStab* bar = place.GetStab())
        return bar->GetBgDaten();
    if (const CTeilabschnitt* section = place.GetTeilabschnitt())
        return section->GetBgDaten();
    return nullptr;
}

constexpr int kTypeDrawing = 1;  // contour type of the drawing lines
constexpr int kStateFailed = 3;  // evaluation state of a failed entry

// An entry as the user finds it in the list: its number, its base element
// and where it lies along the bar.
std::string EntryText(int number, const CBasisEintrag& entry)
{
    const std::string& element = entry.GetBasiselementName();
    return Format("%3d  %s  %s  at X %.1f mm", number, entry.GetID().c_str(),
                  element.empty() ? "(no base element)" : element.c_str(), entry.GetCamPositionX());
}

// A basic element of a macro with the number of its entries.
std::string ElementText(const CNewBasicElement& element)
{
    const int count = element.GetBasisEintragCount();
    return Format("%s  %s  (%d %s)", element.m_strTypeName.c_str(), element.GetID().c_str(), count,
                  count == 1 ? "entry" : "entries");
}

class PlacePart_Krv : public PlacePart {
public:
    explicit PlacePart_Krv(std::unique_ptr<CMagazinplatzPointer> place) : m_pPlace(std::move(place))
    {
        CBgDaten* part = GetBgDaten();
        if (part == nullptr)
            return;
        for (int i = 0; i < part->m_BasisEintraege.GetSize(); ++i)
            if (CBasisEintrag* entry = part->m_BasisEintraege[i])
                GivePathElements(*entry);
        for (int i = 0; i < part->m_BasisEintraege.GetSize(); ++i)
            if (CBasisEintrag* entry = part->m_BasisEintraege[i])
                m_Entries.push_back({entry, EntryText(i + 1, *entry)});
        for (int i = 0; i < part->GetConvertMacroCount(); ++i) {
            CConvertMacro* macro = part->GetConvertMacro(i);
            if (macro == nullptr)
                continue;
            Macro row{macro, macro->m_strName.empty() ? Format("macro %d", i + 1) : macro->m_strName, {}};
            std::vector<CNewBasicElement*> elements;
            macro->CollectBasicElements(elements);
            for (CNewBasicElement* element : elements)
                if (element != nullptr)
                    row.elements.push_back({element, ElementText(*element)});
            m_Macros.push_back(std::move(row));
        }
        // The lines of the part's profile drawing, as the contour view shows them.
        m_Drawing.PolygoneAusDxf(part->m_ProfilDxf, kTypeDrawing);
        // And the contours of its profile data, which the views show the
        // part by (the contour view loads them again over these).
        if (const CProfilDaten* profile = part->GetProfilDaten())
            profile->ErzeugeProfilKontur(m_Drawing);
        m_Drawing.SetTyp(CProfile::kAlleTypen);
        m_Drawing.GrenzenNeuBerechnen();
    }

    CBgDaten* GetBgDaten() const override
    {
        const CMagazinplatz* place = m_pPlace ? m_pPlace->GetPlatz() : nullptr;
        return place != nullptr ? PartOnPlace(*place) : nullptr;
    }
    std::string PartName() const override
    {
        const CBgDaten* part = GetBgDaten();
        return part != nullptr ? part->GetKopfdaten().m_strBgName : std::string();
    }
    const std::vector<Entry>& Entries() const override { return m_Entries; }
    const std::vector<Macro>& Macros() const override { return m_Macros; }
    CProfilDaten* GetProfilDaten() const override
    {
        const CBgDaten* part = GetBgDaten();
        return part != nullptr ? part->GetProfilDaten() : nullptr;
    }
    double PartLength() const override
    {
        const CBgDaten* part = GetBgDaten();
        return part != nullptr ? krv::Atof(part->GetKopfdaten().m_strProfillaenge) : 0.0;
    }
    std::string ProfileName() const override
    {
        const CProfilDaten* profile = GetProfilDaten();
        return profile != nullptr ? profile->m_strName : std::string();
    }
    bool ProfileSize(double& across, double& high) const override
    {
        const CProfilDaten* profile = GetProfilDaten();
        if (profile == nullptr)
            return false;
        double ymin = 1e300, ymax = -1e300, zmin = 1e300, zmax = -1e300;
        for (const CVektorArray& contour : profile->GetKonturPolygone().m_KonturPolygone)
            for (const CVektor& p : contour) {
                ymin = std::min(ymin, p.y);
                ymax = std::max(ymax, p.y);
                zmin = std::min(zmin, p.z);
                zmax = std::max(zmax, p.z);
            }
        if (!(ymax > ymin && zmax > zmin))
            return false;
        across = ymax - ymin;
        high = zmax - zmin;
        return true;
    }
    CObject* GetProfileDrawing() override { return &m_Drawing; }
    CObject* GetFixtureDrawing() override { return &m_Fixture; }

private:
    // An entry converted with wall detection keeps no path elements of its
    // own (its basic element's template has them), so the machining view
    // would draw no tool for it. This copy only serves the views: such an
    // entry gets the path elements of a fresh graphics pass, run on a probe
    // so that a failing pass leaves the entry as it was.
    static void GivePathElements(CBasisEintrag& entry)
    {
        if (!entry.m_GraphikElemente.empty() || entry.GetStatus() >= kStateFailed)
            return;
        CBasisEintrag probe(entry);
        if (!probe.GraphikNeuAuswerten())
            return;
        entry.m_GraphikElemente = std::move(probe.m_GraphikElemente);
        for (CGraphikElement& element : entry.m_GraphikElemente)
            element.m_pEintrag = &entry;
    }

    std::unique_ptr<CMagazinplatzPointer> m_pPlace;
    std::vector<Entry> m_Entries;
    std::vector<Macro> m_Macros;
    CProfile m_Drawing;
    CProfile m_Fixture;
};

}  // namespace

std::unique_ptr<PlacePart> CopyPartOfPlace(CGlobalMachineAccess& access, int placeIndex)
{
    // The host makes the machining view by its runtime class: the dialog
    // library, which registers it, is loaded with the part handed out for it.
    static_cast<void>(OpenDialogLibrary());
    CSaveMachine* proxy = access.GetSaveMachine();
    if (proxy == nullptr)
        return nullptr;
    auto copy = std::make_unique<CMagazinplatzPointer>();
    {
        CPointerSaveMachine handle;
        if (!proxy->LockMachine(handle, "PlacePart_Krv", __LINE__))
            return nullptr;
        const CMachine* machine = handle.GetPointerMachine();
        const CMagazinplatz* place =
            machine != nullptr && placeIndex >= 0 && placeIndex < machine->m_Magazinplaetze.GetSize()
                ? machine->m_Magazinplaetze[placeIndex]
                : nullptr;
        const bool copied = place != nullptr && copy->SetCopy(*place);
        proxy->ReleasePointer(handle);
        if (!copied || copy->GetPlatz() == nullptr || PartOnPlace(*copy->GetPlatz()) == nullptr)
            return nullptr;
    }
    return std::make_unique<PlacePart_Krv>(std::move(copy));
}

}  // namespace krv
