/*
 * Keeps part headers sorted by name, finds them by binary search and carries the result of a part
 * check back into them. Sorting and lookup share one order, empty slots first and then names byte
 * by byte, so a lookup can be relied on only once the list is sorted after an addition. The check
 * of a part also compares its profile type with the bars that carry it, through a lookup function
 * shared by the whole process.
 */
#include "jobs/BgKopfdatenPtrArray.h"

#include <algorithm>
#include <atomic>

#include "foundation/ErrorTable.h"
#include "frame/GlobalMachineManager.h"
#include "jobs/BgDaten.h"
#include "platform/Text.h"

namespace {

std::atomic<krv::BarProfileLookup> g_BarLookup{nullptr};

// Two empty slots count as equal, which keeps this the strict ordering that the sort requires.
bool Kleiner(const std::unique_ptr<CBgKopfdaten>& a, const std::unique_ptr<CBgKopfdaten>& b)
{
    if (!a || !b)
        return !a && b;  // empty slots first
    return CBgKopfdaten::NameKleiner(*a, *b);
}

std::string HostText(unsigned id)
{
    return g_pGlobalMachineManager != nullptr ? g_pGlobalMachineManager->LoadText(id) : std::string();
}

}  // namespace

void krv::SetBarProfileLookup(BarProfileLookup lookup)
{
    g_BarLookup.store(lookup);
}

CBgKopfdaten* CBgKopfdatenPtrArray::GetBgKopfDatenPtr(const std::string& bgName) const
{
    // Empty slots count as smaller than any name, as in Kleiner. The search stops at the first
    // entry not below the name, so equality still has to be tested.
    auto it =
        std::lower_bound(begin(), end(), bgName, [](const std::unique_ptr<CBgKopfdaten>& k, const std::string& n) {
            return !k || k->m_strBgName < n;
        });
    if (it != end() && *it && (*it)->m_strBgName == bgName)
        return it->get();
    return nullptr;
}

std::unique_ptr<CBgKopfdaten> CBgKopfdatenPtrArray::GetBgKopfDatenCopy(const std::string& bgName) const
{
    const CBgKopfdaten* kopf = GetBgKopfDatenPtr(bgName);
    return kopf ? std::make_unique<CBgKopfdaten>(*kopf) : nullptr;
}

int CBgKopfdatenPtrArray::GruppenKennungSetzen(const std::string& praefix, std::vector<CBgKopfdaten*>& out)
{
    const int n = GetSize();
    auto hatPraefix = [&](int i) {
        const CBgKopfdaten* k = GetAt(i);
        // compare clips to the shorter text, so without the size tests a name "BG12" would match a
        // prefix "BG12".
        return k != nullptr && k->m_strBgName.compare(0, 8, praefix, 0, 8) == 0 && k->m_strBgName.size() >= 8 &&
               praefix.size() >= 8;
    };
    for (int i = 0; i < n; ++i) {
        // Headers outside the prefix keep the flag they had.
        if (!hatPraefix(i))
            continue;
        // Neighbours wrap round: with n = 4, index 0 looks at 3 and 1. Adding n keeps the left
        // index from going negative. A single header would be its own neighbour, which the tests
        // against i rule out.
        const int vor = (i - 1 + n) % n;
        const int nach = (i + 1) % n;
        const bool gruppe = (vor != i && hatPraefix(vor)) || (nach != i && hatPraefix(nach));
        CBgKopfdaten* k = GetAt(i);
        const int32_t flag = gruppe ? 1 : 0;
        if (k->m_nGruppenMitglied != flag)
            k->m_nGruppenMitglied = flag;
        if (gruppe)
            out.push_back(k);
    }
    return static_cast<int>(out.size());
}

std::string CBgKopfdatenPtrArray::DateiNameAusPfad(const std::string& pfad)
{
    const auto pos = pfad.find_last_of("\\/");
    return pos == std::string::npos ? pfad : pfad.substr(pos + 1);
}

std::string CBgKopfdatenPtrArray::NameOhneXml(const std::string& name)
{
    if (name.size() >= 4 && krv::EqualsNoCase(std::string_view(name).substr(name.size() - 4), ".xml"))
        return name.substr(0, name.size() - 4);
    return name;
}

int CBgKopfdatenPtrArray::IndexVonName(const std::string& bgName) const
{
    for (int i = 0; i < GetSize(); ++i)
        if (GetAt(i) != nullptr && GetAt(i)->m_strBgName == bgName)
            return i;
    return -1;
}

void CBgKopfdatenPtrArray::NachNameSortieren()
{
    std::stable_sort(begin(), end(), Kleiner);
}

void CBgKopfdatenPtrArray::Hinzufuegen(std::unique_ptr<CBgKopfdaten> kopf)
{
    Add(std::move(kopf));
    NachNameSortieren();
}

bool CBgKopfdatenPtrArray::FreienBgNamenFinden(const CBgKopfdaten& kopf, int start, std::string& name) const
{
    const auto punkt = kopf.m_strBgName.rfind('.');
    if (punkt != std::string::npos) {
        const std::string basis = kopf.m_strBgName.substr(0, punkt);
        // A negative start counts as 0, and one above 99 leaves no candidate. For "BG000001.05"
        // with start 3 the first try is "BG000001.03".
        for (int k = std::max(start, 0); k <= 99; ++k) {
            const std::string kandidat = krv::Format("%s.%02d", basis.c_str(), k);
            if (GetBgKopfDatenPtr(kandidat) == nullptr) {
                name = kandidat;
                return true;
            }
        }
    }
    name.clear();
    return false;
}

bool CBgKopfdatenPtrArray::StabZuordnungPruefen(const CBgKopfdaten& kopf, CBgDaten& bg)
{
    // Loaded once, so that the null test and the calls use the same function even if another
    // thread installs a different one meanwhile.
    const krv::BarProfileLookup lookup = g_BarLookup.load();
    bool ok = true;
    for (uint32_t nummer : kopf.m_StabNummern) {
        krv::BarProfileInfo stab;
        if (lookup == nullptr || !lookup(nummer, stab))
            continue;
        // The state 3 set below makes later bars pass here, so the error record keeps the first
        // mismatching bar.
        if (stab.profilTyp == kopf.m_strProfiltyp || bg.m_nStatus >= 3)
            continue;
        CFehlerDaten& f = bg.m_FehlerInfo.GetFehlerDaten();
        f.m_nFehlerNr = krv::kErrPartOfOtherProfile;
        f.m_nGruppe = 32;
        f.m_nZeile = 0;
        f.m_strText3.clear();
        f.m_strText1 = krv::Format("%s = %s", HostText(33779).c_str(), kopf.m_strProfiltyp.c_str());
        f.m_strText2 = krv::Format("%s %s = %s", HostText(33781).c_str(), stab.name.c_str(), stab.profilTyp.c_str());
        bg.m_nStatus = 3;
        ok = false;
    }
    return ok;
}

int CBgKopfdatenPtrArray::AusBgDatenAktualisieren(CBgDaten& bg, bool& geaendert)
{
    int r = bg.BearbeitbarkeitPruefen();
    geaendert = false;
    CBgKopfdaten* kopf = GetBgKopfDatenPtr(bg.GetName());
    if (kopf == nullptr)
        return 3;
    // A mismatch has just set the state to 3, which then replaces the result of the machinability
    // check.
    if (!StabZuordnungPruefen(*kopf, bg))
        r = bg.m_nStatus;
    const CBgKopfdaten& neu = bg.m_Kopfdaten;
    if (kopf->m_nNichtBearbeitbar != neu.m_nNichtBearbeitbar || kopf->m_nWarnung != neu.m_nWarnung ||
        kopf->m_nGesperrteMakros != neu.m_nGesperrteMakros)
        geaendert = true;
    kopf->m_nNichtBearbeitbar = neu.m_nNichtBearbeitbar;
    kopf->m_nWarnung = neu.m_nWarnung;
    kopf->m_nGesperrteMakros = neu.m_nGesperrteMakros;
    return r;
}
