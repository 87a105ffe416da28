// The converted macros of a BG: adding, inserting and removing them so that
// their IDs, their embedded macro calls and the machine entries stay
// consistent with the BG, and the deep copy of them with the BG.

#include <algorithm>
#include <unordered_map>

#include "camdata/NewBasicElement.h"
#include "jobs/BgDaten.h"

namespace {

// Whether every machine entry of the basic elements is a set entry of this
// part's kind (a copy of such an entry is never refused).
bool NurBasisEintraege(const std::vector<CNewBasicElement*>& elemente)
{
    for (const CNewBasicElement* element : elemente)
        for (int j = 0; j < element->GetBasisEintragCount(); ++j)
            if (dynamic_cast<const CBasisEintrag*>(element->GetBasisEintrag(j)) == nullptr)
                return false;
    return true;
}

}  // namespace

bool CBgDaten::AddConvertMacro(std::unique_ptr<CConvertMacro> makro)
{
    return InsertConvertMacro(m_ConvertMacros.GetSize(), std::move(makro));
}

bool CBgDaten::InsertConvertMacro(int index, std::unique_ptr<CConvertMacro> makro)
{
    if (!makro)
        return false;
    makro->SetParent(CCamElementPointer());
    makro->m_nMachineTyp = m_nMaschinenTyp;
    makro->GetMakroEintrag().m_pTeilbearbeitung = this;
    const bool anhaengen = index < 0 || index >= m_ConvertMacros.GetSize();
    CConvertMacro* m = makro.get();
    if (anhaengen)
        m_ConvertMacros.push_back(std::move(makro));
    else
        m_ConvertMacros.insert(m_ConvertMacros.begin() + index, std::move(makro));
    // The entries of the call's steps are reached through the macro's own
    // list while the IDs are renewed (inserted ones only for old macros).
    if (anhaengen || m->IsOldStyle())
        m->RebuildBasisEintragList(*this);
    const int vorher = m_ConvertMacros.GetSize() - 1;
    if (anhaengen && m_nNummerierteIDs == vorher && m_strNummerierteIDsBg == m_ElementId.GetID()) {
        // The macros before it keep their positions and so their IDs.
        const CCamElementPointer parent(static_cast<CCamBgLink*>(this));
        m->SetID(m_ElementId.GetID(), vorher + 1, &parent);
        m_nNummerierteIDs = vorher + 1;
    } else {
        ConvertMacroIDsErneuern();
    }
    m->RemoveAllBasisEintraege();
    m->SetParent(CCamElementPointer(static_cast<CCamBgLink*>(this)));
    return true;
}

bool CBgDaten::DeleteConvertMacro(int index)
{
    CConvertMacro* makro = GetConvertMacro(index);
    if (makro == nullptr)
        return false;
    const CMakroEintrag* eingebettet = &makro->GetMakroEintrag();
    for (CMakroEintrag& aufruf : m_MakroEintraege)
        if (aufruf.m_pPartner == eingebettet)
            aufruf.m_pPartner = nullptr;
    // The BG's list must not keep pointing at the embedded call.
    const int position = m_MakroEintraege.IndexVon(eingebettet);
    if (position >= 0)
        m_MakroEintraege.Entfernen(position);
    const std::string id = makro->GetID();
    for (CPresetting& gruppe : m_Kopfdaten.m_Presettings) {
        auto& liste = gruppe.m_Machinings;
        liste.erase(std::remove_if(liste.begin(), liste.end(),
                                   [&](const CMachiningSetting& s) { return SettingBelongsToElement(s.m_strID, id); }),
                    liste.end());
    }
    m_ConvertMacros.RemoveAt(index);
    m_nNummerierteIDs = 0;  // the macros after it now stand one place further up
    return true;
}

CConvertMacro* CBgDaten::GetConvertMacro(int index) const
{
    return index >= 0 && index < m_ConvertMacros.GetSize() ? m_ConvertMacros.GetAt(index) : nullptr;
}

int CBgDaten::GetMakroEintragIndex(const CConvertMacro& makro) const
{
    return m_MakroEintraege.IndexVon(&makro.GetMakroEintrag());
}

void CBgDaten::TrennschnittMakrosEntfernen()
{
    for (int i = m_ConvertMacros.GetSize() - 1; i >= 0; --i) {
        CConvertMacro* makro = GetConvertMacro(i);
        if (makro == nullptr || !makro->IsOldStyle() || !makro->GetOldMacroData()->Cross_Cut_Macro)
            continue;
        const int position = GetMakroEintragIndex(*makro);
        if (position >= 0)
            (void)MakroEintragLoeschen(position);
        else
            DeleteConvertMacro(i);  // a separating cut whose call the BG never listed
    }
}

bool CBgDaten::KannReferenzenHalten() const
{
    for (const CPresetting& gruppe : m_Kopfdaten.m_Presettings)
        if (!gruppe.m_Machinings.empty())
            return true;
    for (const auto& makro : m_ConvertMacros)
        if (makro && !makro->IsOldStyle())
            return true;
    return false;
}

void CBgDaten::ConvertMacroIDsErneuern()
{
    const CCamElementPointer parent(static_cast<CCamBgLink*>(this));
    // Numbering changes no reference, so whether the BG can hold one is the
    // same before and after every macro's new ID.
    struct OhneReferenzen {
        bool& flag;
        const bool vorher;
        OhneReferenzen(bool& f, bool jetzt) : flag(f), vorher(f) { flag = jetzt; }
        ~OhneReferenzen() { flag = vorher; }
    } ohne(m_bOhneReferenzen, m_bOhneReferenzen || !KannReferenzenHalten());
    for (int i = 0; i < m_ConvertMacros.GetSize(); ++i)
        if (CConvertMacro* makro = m_ConvertMacros.GetAt(i))
            makro->SetID(m_ElementId.GetID(), i + 1, &parent);
    m_nNummerierteIDs = m_ConvertMacros.GetSize();
    m_strNummerierteIDsBg = m_ElementId.GetID();
}

void CBgDaten::ModifiedFlagsLoeschen()
{
    m_bModified = 0;
    for (const auto& makro : m_ConvertMacros)
        if (makro)
            makro->ClearModifiedFlags();
}

void CBgDaten::KonvertierteMakrosKopieren(const CBgDaten& quelle)
{
    m_ConvertMacros.DeleteAll();
    m_nNummerierteIDs = 0;  // the copies keep the source's IDs
    const CCamElementPointer selbst(static_cast<CCamBgLink*>(this));
    // Where each of the source's entries stands in its list: the copy's
    // basic elements point at the copy's entries of the same position.
    std::unordered_map<const CBasisEintrag*, int> positionen;
    for (int i = 0; i < quelle.m_BasisEintraege.GetSize(); ++i)
        positionen.emplace(quelle.m_BasisEintraege.GetAt(i), i);
    for (const auto& q : quelle.m_ConvertMacros) {
        if (!q)
            continue;
        auto kopie = std::make_unique<CConvertMacro>(q->m_nMachineTyp);
        // Each entry slot of the copy's basic elements is set below to the
        // copy's entry of the same position; when every entry of the source
        // is one of this part's kind, the copy leaves empty slots rather than
        // making copies of the entries that would go again at once.
        std::vector<CNewBasicElement*> qe;
        q->CollectBasicElements(qe);
        if (NurBasisEintraege(qe))
            kopie->CopyMacroWithEntrySlots(*q);
        else
            kopie->CopyMacro(*q);
        kopie->GetMakroEintrag() = q->GetMakroEintrag();
        kopie->GetMakroEintrag().m_pTeilbearbeitung = this;
        kopie->GetMakroEintrag().m_pPartner = nullptr;
        CConvertMacro* k = kopie.get();
        m_ConvertMacros.push_back(std::move(kopie));
        k->SetParent(selbst);
        // A macro placed on a plane of the source goes onto the copy's plane
        // of the same identifier.
        if (const CCoordinateSystem* ebene = q->GetOriginCoordinateSystem().GetReferenceSystem())
            if (CCoordinateSystem* eigene = m_ProgrammingPlanes.GetCoordinateSystemFromIdentifer(ebene->GetIdentifer()))
                k->OriginSystem().SetReferenceSystem(eigene);

        // The copies of the entries that the macro copy made go again at
        // once (only where both sides have the same shape), so that no more
        // than one macro's copies exist at a time.
        std::vector<CNewBasicElement*> ke;
        k->CollectBasicElements(ke);
        if (qe.size() != ke.size())
            continue;
        for (std::size_t i = 0; i < qe.size(); ++i) {
            if (qe[i]->GetBasisEintragCount() != ke[i]->GetBasisEintragCount())
                continue;
            for (int j = 0; j < qe[i]->GetBasisEintragCount(); ++j) {
                const auto* eintrag = dynamic_cast<const CBasisEintrag*>(qe[i]->GetBasisEintrag(j));
                const auto position = eintrag != nullptr ? positionen.find(eintrag) : positionen.end();
                ke[i]->SetBasisEintrag(j, position != positionen.end() ? m_BasisEintraege.GetAt(position->second)
                                                                       : nullptr);
            }
        }
    }
}
