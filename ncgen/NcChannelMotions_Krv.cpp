#include "ncgen/NcChannelMotions_Krv.h"

#include <typeindex>
#include <typeinfo>
#include <utility>

#include "collision/CollisionCheck.h"
#include "collision/ContourSpindel.h"
#include "frame/GlobalMachineManager.h"
#include "machine/Bearbeitungseinheit.h"
#include "machine/ContourClamp.h"
#include "machine/Machine.h"
#include "machine/MachineData.h"
#include "machine/MachineDataOf.h"
#include "machine/Magazinplatz.h"
#include "machine/PlaceContent.h"
#include "machine/Spanneinheit.h"
#include "machine/ToolData.h"
#include "ncgen/ElementBase.h"
#include "ncgen/NcProgram.h"
#include "profiles/ProfilDaten.h"

namespace {

constexpr double kUnset = CVektor::kUndefiniert;

// The element classes the motions tell apart, as bits.
enum ElementKind : unsigned {
    kIsPath = 1u << 0,
    kIsSwivel = 1u << 1,
    kIsToolChange = 1u << 2,
    kIsMachining = 1u << 3,
    kIsClamp = 1u << 4,
    kIsTable = 1u << 5,
    kIsSupport = 1u << 6,
    kIsSync = 1u << 7,
};

// Which of the classes an element of that dynamic class is, found once per
// class: a program holds thousands of elements of a few classes, and a failed
// cast costs as much as a successful one.
class ElementKinds {
public:
    unsigned Of(const CElementBase* e)
    {
        if (e == nullptr)
            return 0;
        const std::type_index type(typeid(*e));
        for (const auto& [known, kinds] : m_Known)
            if (known == type)
                return kinds;
        unsigned kinds = 0;
        kinds |= dynamic_cast<const CElementAnfahrweg*>(e) != nullptr ? kIsPath : 0u;
        kinds |= dynamic_cast<const CElementKopfschwenken*>(e) != nullptr ? kIsSwivel : 0u;
        kinds |= dynamic_cast<const CElementWerkzeugwechsel*>(e) != nullptr ? kIsToolChange : 0u;
        kinds |= dynamic_cast<const CElementBasisEintrag*>(e) != nullptr ? kIsMachining : 0u;
        kinds |= dynamic_cast<const CElementSpanneinheit*>(e) != nullptr ? kIsClamp : 0u;
        kinds |= dynamic_cast<const CElementSpanntisch*>(e) != nullptr ? kIsTable : 0u;
        kinds |= dynamic_cast<const CElementStuetzpunkt*>(e) != nullptr ? kIsSupport : 0u;
        kinds |= dynamic_cast<const CElementSyncPunkt*>(e) != nullptr ? kIsSync : 0u;
        m_Known.emplace_back(type, kinds);
        return kinds;
    }

private:
    std::vector<std::pair<std::type_index, unsigned>> m_Known;
};

// The element as T when its class is one (the kind bit says so), else null.
template <class T>
T* As(CElementBase* e, unsigned kinds, unsigned bit)
{
    return (kinds & bit) != 0 ? dynamic_cast<T*>(e) : nullptr;
}

// Angles that are the same numbers (an unset angle is a number too).
bool SameAngles(const CSchwenkwinkel& a, const CSchwenkwinkel& b)
{
    return a.A == b.A && a.B == b.B && a.C == b.C;
}

void Fill(CVektor& target, const CVektor& from)
{
    if (target.x == kUnset)
        target.x = from.x;
    if (target.y == kUnset)
        target.y = from.y;
    if (target.z == kUnset)
        target.z = from.z;
}

}  // namespace

CNcProgramMotions::CNcProgramMotions(CMachine& startState, CNcProgram& program) : m_Start(startState)
{
    m_Motions.resize(static_cast<std::size_t>(program.GetVirtualNcChannelCount()));
    ElementKinds classes;
    for (int c = 0; c < program.GetVirtualNcChannelCount(); ++c) {
        CWorkGroup* group = program.GetWorkGroup(c, 0);
        if (group == nullptr)
            continue;
        // The unit of a machining channel starts where the start state has it.
        CBearbeitungseinheit* unit = startState.GetUnitByChannel(c);
        CVektor position(kUnset, kUnset, kUnset);
        CSchwenkwinkel angles;
        CToolPlace tool;
        if (unit != nullptr) {
            unit->GetPosition(position, true);
            angles = unit->GetSchwenkwinkel();
            tool = unit->GetToolPlace();
        }
        // The table moves every occupied place's part and the clamps with it.
        const CMachineData* data = krv::GetMachineDataOf(-1);
        bool occupied = false;
        for (const auto& place : startState.m_Magazinplaetze)
            occupied = occupied || (place != nullptr && place->m_nBelegt == 1);
        const double startY = startState.GetReferenzvektor().y;
        double tableShift = 0.0;
        std::vector<CNcElementMotion>& list = m_Motions[static_cast<std::size_t>(c)];
        list.reserve(static_cast<std::size_t>(group->GetSize()));
        for (int i = 0; i < group->GetSize(); ++i) {
            CNcElementMotion m;
            m.angles = m.anglesAfter = angles;
            m.toolPlace = tool;
            CElementBase* e = group->GetAt(i)->Element();
            const unsigned kinds = classes.Of(e);
            if (auto* path = As<CElementAnfahrweg>(e, kinds, kIsPath); path != nullptr && !path->m_Punkte.empty()) {
                m.kind = CNcElementMotion::kMove;
                m.pathKind = path->m_nWegart;
                m.from = position;
                CVektor to = path->m_Punkte.back();
                Fill(to, position);
                m.to = to;
                position = to;
            } else if (auto* swivel = As<CElementKopfschwenken>(e, kinds, kIsSwivel);
                       swivel != nullptr && swivel->m_nAuftrag == 1) {
                m.kind = CNcElementMotion::kSwivel;
                m.from = position;
                CSchwenkwinkel after(swivel->m_dA, swivel->m_dB, swivel->m_dC);
                if (after.A == CSchwenkwinkel::kUnset)
                    after.A = angles.A;
                if (after.B == CSchwenkwinkel::kUnset)
                    after.B = angles.B;
                if (after.C == CSchwenkwinkel::kUnset)
                    after.C = angles.C;
                m.anglesAfter = after;
                CVektor to = swivel->m_bVerfahren ? swivel->m_Zielposition : CVektor(kUnset, kUnset, kUnset);
                Fill(to, position);
                m.to = to;
                position = to;
                angles = after;
            } else if (auto* change = As<CElementWerkzeugwechsel>(e, kinds, kIsToolChange)) {
                tool = change->m_Werkzeugplatz;
                m.toolPlace = tool;
            } else if (auto* machining = As<CElementBasisEintrag>(e, kinds, kIsMachining)) {
                m.kind = CNcElementMotion::kMachining;
                m.entry = &machining->m_BasisEintrag;
                // A machining leaves the unit where it stands; its sweep is
                // the entry's own boxes.
                m.from = m.to = CVektor(kUnset, kUnset, kUnset);
            } else if (auto* clamp = As<CElementSpanneinheit>(e, kinds, kIsClamp);
                       clamp != nullptr && clamp->m_nAuftrag == 1 && !clamp->m_Daten.empty()) {
                m.kind = CNcElementMotion::kClampMove;
                m.clampIndex = clamp->m_Daten.front().m_nIndex;
                m.clampX = clamp->m_Daten.front().m_dPosition;
            } else if (auto* table = As<CElementSpanntisch>(e, kinds, kIsTable);
                       table != nullptr && data != nullptr && data->m_VektorTischpositionen.size() >= 2) {
                m.kind = CNcElementMotion::kTable;
                if (occupied)
                    tableShift = data->m_VektorTischpositionen[table->m_nAuftrag == 0 ? 0 : 1].y - startY;
                m.tableShift = tableShift;
            } else if ((kinds & kIsSupport) != 0) {
                m.supportPoint = true;
            } else if (auto* sync = As<CElementSyncPunkt>(e, kinds, kIsSync); sync != nullptr) {
                m.kind = CNcElementMotion::kSync;
                m.syncKind = sync->m_nAuftrag;
                m.syncMark = sync->m_nNummer;
                m.syncPartner = sync->m_nBezugsKanal;
            }
            list.push_back(m);
        }
    }
}

CNcProgramMotions::~CNcProgramMotions() = default;

int CNcProgramMotions::GetElementCount(int channel) const
{
    if (channel < 0 || channel >= static_cast<int>(m_Motions.size()))
        return 0;
    return static_cast<int>(m_Motions[static_cast<std::size_t>(channel)].size());
}

bool CNcProgramMotions::GetMotion(int channel, int element, CNcElementMotion& out)
{
    if (element < 0 || element >= GetElementCount(channel))
        return false;
    out = m_Motions[static_cast<std::size_t>(channel)][static_cast<std::size_t>(element)];
    return true;
}

int CNcProgramMotions::GetUnitCount() const
{
    return m_Start.m_Bearbeitungseinheiten.GetSize();
}

const CContourSpindel* CNcProgramMotions::GetSpindleContour(int unit, const CSchwenkwinkel& angles,
                                                            const CToolPlace& place)
{
    for (const BuiltContour& built : m_Contours)
        if (built.unit == unit && SameAngles(built.angles, angles) && SameToolPlace(built.place, place))
            return built.contour.get();
    CBearbeitungseinheit* u = m_Start.GetUnitByIndex(unit);
    const CContourSpindel* own = u != nullptr ? krv::SpindleContour(u->GetKontur()) : nullptr;
    if (own == nullptr)
        return nullptr;
    std::unique_ptr<CContourSpindel> contour = CContourSpindel::CreateCopy(*own);
    CToolData tool;
    m_Start.GetToolData(place, tool);
    if (!contour || !contour->KonturErzeugen(&m_Start, tool, angles, 0))
        return nullptr;
    contour->SetPosition(CVektor(0.0, 0.0, 0.0));
    m_Contours.push_back(BuiltContour{unit, angles, place, std::move(contour)});
    return m_Contours.back().contour.get();
}

double CNcProgramMotions::ClampingX(int clampIndex, double startX) const
{
    double x = startX;
    for (const std::vector<CNcElementMotion>& channel : m_Motions)
        for (const CNcElementMotion& m : channel)
            if (m.kind == CNcElementMotion::kClampMove && m.clampIndex == clampIndex)
                x = m.clampX;
    return x;
}

bool CNcProgramMotions::GetClampContours(std::vector<std::unique_ptr<CContourClamp>>& contours,
                                         std::vector<double>& clampX)
{
    contours.clear();
    clampX.clear();
    for (int i = 0; i < m_Start.m_Spanneinheiten.GetSize(); ++i) {
        CSpanneinheit* clamp = m_Start.m_Spanneinheiten.GetAt(i);
        std::unique_ptr<CContourClamp> contour;
        m_Start.GetClampContourObject(contour, i);  // a clamp without contour checks as none
        // Built for the profiles over the clamp and the table where the
        // program starts, as the table moves count from there (the kept
        // contour may stem from another table position). The profile is the
        // part's own, as the entries' interference regions size the clamps
        // with it: without it the hold-down and the horizontal clamp stand
        // where they would for the largest profile, in front of the part's
        // faces. The parts over the clamp are those where the program has
        // the clamp hold them (its last move), not those over its start: a
        // clamp moved under a part holds it with its hold-down on the part.
        // A contour that its class cannot build from the clamp's data is
        // taken as it is kept.
        std::unique_ptr<CContourClamp> built;
        if (contour && clamp != nullptr && m_Start.GetClampContourObject(built, i) && built) {
            const double startX = clamp->m_dSpannposition;
            clamp->m_dSpannposition = ClampingX(i, startX);
            CContourClampProfile profiles;
            for (const auto& place : m_Start.m_Magazinplaetze) {
                if (place == nullptr || !m_Start.PlaceReachesClamp(i, *place))
                    continue;
                const CPlaceContent* part = place->GetPartContent();
                if (const CProfilDaten* profile = part ? part->GetPartProfile() : nullptr)
                    profiles.push_back(profile);
            }
            clamp->m_dSpannposition = startX;
            if (built->KonturAusDatenErzeugen(*clamp, i, profiles, m_Start.GetReferenceVector(), nullptr,
                                              m_Start.GetClampContourCache()))
                contour = std::move(built);
        }
        contours.push_back(std::move(contour));
        clampX.push_back(clamp != nullptr ? clamp->m_dSpannposition : 0.0);
    }
    return true;
}

bool CNcProgramMotions::GetProfileBoxes(std::vector<CKollQuader>& boxes)
{
    boxes.clear();
    for (int i = 0; i < m_Start.m_Magazinplaetze.GetSize(); ++i) {
        CMagazinplatz* place = m_Start.m_Magazinplaetze.GetAt(i);
        const CPlaceContent* content = place ? place->GetPartContent() : nullptr;
        const CProfilDaten* profile = content ? content->GetProfilDaten() : nullptr;
        if (place == nullptr || place->m_nBelegt != 1 || profile == nullptr)
            continue;
        CKollQuader box;
        ProfilQuader(box, *profile, place->GetProfileWidth());
        box.Verschieben(place->GetReferencePosition());
        boxes.push_back(box);
    }
    return true;
}

const CStoerkonturVariableArray* CNcProgramMotions::GetMachineVariables()
{
    CStoerkonturVariableArray* variables = nullptr;
    if (g_pGlobalMachineManager == nullptr || !g_pGlobalMachineManager->GetMachineVariables(variables, 8))
        return nullptr;
    return variables;
}
