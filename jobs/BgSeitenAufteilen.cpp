// Splitting a part's machining data by machining side: one copy per side
// with machinings, holding only that side's calls and converted macros and
// turned so that side is worked from above. Universal notches worked from
// below are cut from the top face instead.

#include <set>
#include <utility>

#include "camdata/TwinCoordinateSystem.h"
#include "foundation/ErrorTable.h"
#include "jobs/BgDaten.h"
#include "macros/UniversalNotchTurn.h"
#include "platform/Text.h"

namespace {

// The side a converted macro works on: that of the plane its system refers
// to, else its call's side.
int MakroSeite(const CConvertMacro& makro)
{
    if (const CCoordinateSystem* ebene = makro.GetOriginCoordinateSystem().GetReferenceSystem())
        for (int s = 1; s <= 6; ++s)
            if (ebene->GetName() == GetWorkSideName(s))
                return s;
    return makro.GetMakroEintrag().m_MakroDaten.m_nSeite;
}

// The quarter turns that bring a side up (side 1); sides 1, 5 and 6 stay.
int DrehungNachOben(int seite)
{
    for (int o = 1; o <= 3; ++o)
        if (seite >= 2 && seite <= 4 && CBgDaten::SeiteDrehen(o, false, seite) == 1)
            return o;
    return 0;
}

}  // namespace

int CBgDaten::ElementSeite(int aufrufIndex) const
{
    CMakroEintrag* aufruf = m_MakroEintraege.GetAt(aufrufIndex);
    if (aufruf == nullptr)
        return -1;
    if (m_MakroEintraege.IstEingebettet(aufrufIndex))
        if (const CConvertMacro* makro = m_ConvertMacros.GetConvertMacroFromMakroEintrag(aufruf))
            return MakroSeite(*makro);
    return aufruf->m_MakroDaten.m_nSeite;
}

krv::Outcome CBgDaten::BearbeitungsseitenAufteilen(std::vector<std::unique_ptr<CBgDaten>>& teile,
                                                   krv::ReadMode leseModus, bool alleDrehungen) const
{
    teile.clear();
    auto fehlschlag = [&teile](krv::Outcome grund) {
        teile.clear();
        return grund;
    };

    // The universal notches worked from below, turned onto the top face on a
    // copy; a notch that cannot be turned stays on its side. Each turned
    // notch stands where its original stood, so the indexes match.
    std::unique_ptr<CBgDaten> gewendet;
    for (int i = GetConvertMacroCount() - 1; i >= 0; --i) {
        const CConvertMacro* makro = GetConvertMacro(i);
        if (makro == nullptr || !makro->IsOldStyle() || makro->GetMakroEintrag().m_MakroDaten.m_nSeite != 3)
            continue;
        if (!gewendet)
            gewendet = std::make_unique<CBgDaten>(*this);
        if (CConvertMacro* kopie = gewendet->GetConvertMacro(i))
            (void)KlinkungUniversalErzeugen(*kopie, *gewendet);
    }
    const CBgDaten& quelle = gewendet ? *gewendet : *this;

    std::set<int> seiten;
    for (int i = 0; i < quelle.m_MakroEintraege.GetSize(); ++i)
        seiten.insert(quelle.ElementSeite(i));
    for (const auto& makro : quelle.m_ConvertMacros)
        if (makro && quelle.m_MakroEintraege.IndexVon(&makro->GetMakroEintrag()) < 0)
            seiten.insert(MakroSeite(*makro));

    for (int seite : seiten) {
        auto teil = std::make_unique<CBgDaten>(quelle);
        teil->AuswertungZuruecksetzen();
        for (int i = teil->m_MakroEintraege.GetSize() - 1; i >= 0; --i)
            if (teil->ElementSeite(i) != seite && teil->MakroEintragLoeschen(i) != 0)
                return fehlschlag(krv::Outcome::Fail(
                    krv::kErrCallEntriesNotRemoved,
                    krv::Format("macro call %d of the part %s, for side %d", i + 1, GetName().c_str(), seite)));
        for (int i = teil->GetConvertMacroCount() - 1; i >= 0; --i) {
            CConvertMacro* makro = teil->GetConvertMacro(i);
            if (makro != nullptr && teil->m_MakroEintraege.IndexVon(&makro->GetMakroEintrag()) < 0 &&
                MakroSeite(*makro) != seite)
                teil->DeleteConvertMacro(i);
        }
        const int o = DrehungNachOben(seite);
        if (o != 0) {
            if (krv::Outcome gedreht = teil->BgDrehen(o, false, leseModus, alleDrehungen); !gedreht)
                return fehlschlag(std::move(gedreht));
        } else {
            (void)teil->BgAuswerten(leseModus, -1, teil->m_nMaschinenTyp);
            krv::Report(teil->m_Hinweise);
        }
        teile.push_back(std::move(teil));
    }
    return {};
}
