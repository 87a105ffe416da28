#include "module/ModulePlanning_Krv.h"

#include <algorithm>
#include <memory>

#include "frame/GlobalMachineAccess.h"
#include "frame/GlobalMachineManager.h"
#include "frame/MachineIdentifier.h"
#include "jobs/BgDaten.h"
#include "jobs/PartProfile.h"
#include "jobs/Teilabschnitt.h"
#include "machine/AxisBoundaries.h"
#include "machine/Machine.h"
#include "machine/MachineData_Krv.h"
#include "machine/Magazinplatz.h"
#include "machine/PointerSaveMachine.h"
#include "macros/BasisEintrag.h"
#include "ncgen/ElementBase.h"
#include "ncgen/WorkflowData.h"
#include "ncgen/Workflow_Krv.h"
#include "platform/Text.h"

namespace {

constexpr double kExampleMargin = 300.0;

// An example part of length L on the place: machinings with interference
// boxes at fixed fractions of the part, two of them chained; their tools
// come from places 1 and 2 of the stock of machining unit 0.
void PutExamplePart(CMagazinplatz& place, int nr, double length, int stockNr)
{
    CPartProfile profile;
    profile.m_strName = "EXAMPLE.00";
    profile.m_dBreite = length;
    profile.m_dMaxSpannbockabstand = 1200.0;
    profile.m_dMaxProfilueberstand = 400.0;
    auto bg = std::make_unique<CBgDaten>(CMachineIdentifier::kTypeKrv);
    bg->m_Kopfdaten.m_strBgName = krv::Format("BG%06d.01", 900000 + nr);
    bg->SetProfil(&profile);
    const double x0 = place.m_Position.x;
    const double at[] = {0.08, 0.21, 0.37, 0.55, 0.70, 0.86};
    CBasisEintrag* previous = nullptr;
    for (int i = 0; i < 6; ++i) {
        auto entry = std::make_unique<CBasisEintrag>();
        entry->m_pBgDaten = bg.get();
        entry->SetID(krv::Format("M%02d", i + 1));
        entry->m_nSeite = static_cast<short>(1 + i % 3);
        const double x = x0 + at[i] * length;
        entry->m_bStoerbereich = true;
        entry->m_StoerbereichMin = CVektor(x - 20.0, -40.0, -40.0);
        entry->m_StoerbereichMax = CVektor(x + 20.0, 40.0, 40.0);
        entry->m_Start = CVektor(x, 0.0, 0.0);
        entry->m_Ende = entry->m_Start;
        entry->GetToolData().m_AssignedPlace.m_nMaschine = CMachineIdentifier::kTypeKrv;
        entry->GetToolData().m_AssignedPlace.m_nStockNr = stockNr;
        entry->GetToolData().m_AssignedPlace.m_nPlatzNr = 1 + i % 2;
        entry->GetToolData().m_AssignedPlace.m_nArt = CToolPlace::kArtMagazine;
        if (i == 4 && previous != nullptr) {
            previous->m_pNachfolger = entry.get();
            entry->m_pVorgaenger = previous;
        }
        previous = entry.get();
        bg->m_BasisEintraege.Add(std::move(entry));
    }
    auto section = std::make_unique<CTeilabschnitt>();
    section->WerteAusBgDaten(std::move(bg));
    place.m_pTeilabschnitt = std::move(section);
    place.m_nBelegt = 1;
    place.m_dBelegtXMin = x0 - kExampleMargin;
    place.m_dBelegtXMax = x0 + length + kExampleMargin;
}

void Describe(const CMagazinplatz& place, std::vector<std::string>& lines)
{
    const auto* data = dynamic_cast<const CWorkflowData*>(place.m_pWorkflowData.get());
    if (data == nullptr)
        return;
    for (int g = 0; g < CVirtualNcChannel::kMaxWorkGroups; ++g) {
        const CWorkGroup* machining = data->GetChannel(CWorkflowData::kMachiningChannel)->GetWorkGroup(g);
        if (machining == nullptr || machining->GetSize() == 0)
            break;
        std::string clamps;
        const CWorkGroup* clampGroup = data->GetChannel(CWorkflowData::kClampChannel)->GetWorkGroup(g);
        for (int i = 0; clampGroup != nullptr && i < clampGroup->GetSize(); ++i) {
            CElementSpanneinheit* element = nullptr;
            if (clampGroup->GetAt(i)->GetElementSpanneinheit(element) && element->m_nAuftrag == 1 &&
                !element->m_Daten.empty())
                clamps += krv::Format(" %d:%.2f", element->m_Daten[0].m_nIndex + 1, element->m_Daten[0].m_dPosition);
        }
        std::string entries;
        for (int i = 0; i < machining->GetSize(); ++i) {
            CElementBasisEintrag* element = nullptr;
            if (machining->GetAt(i)->GetElementBasisEintrag(element))
                entries += krv::Format(" %s(tool %d, side %d, X %.1f)", element->m_BasisEintrag.GetID().c_str(),
                                       element->m_BasisEintrag.GetWerkzeugplatz().m_nPlatzNr,
                                       element->m_BasisEintrag.GetBearbeitungsseite(),
                                       element->m_BasisEintrag.GetStartPositionRoh().x);
        }
        lines.push_back(krv::Format("  work group %d: clamps%s", g + 1, clamps.c_str()));
        lines.push_back(krv::Format("    entries%s", entries.c_str()));
    }
}

}  // namespace

bool krv::PlanMagazinePlaces(CGlobalMachineAccess& access, std::vector<std::string>& lines)
{
    CGlobalMachineManager* manager = g_pGlobalMachineManager;
    CMachineData_Krv* data = access.GetMachineData();
    if (manager == nullptr || data == nullptr || access.GetSaveMachine() == nullptr) {
        lines.push_back("the machine is not set up");
        return false;
    }
    const int type = CMachineIdentifier::kTypeKrv;
    std::vector<CMagazinplatz*> places;
    {
        CPointerSaveMachine lock;
        if (!manager->GetPointerSaveMachine(lock, type, "ModulePlanning_Krv", __LINE__) ||
            lock.GetPointerMachine() == nullptr) {
            lines.push_back("the machine is locked");
            return false;
        }
        CMachine& machine = *lock.GetPointerMachine();
        bool anyOccupied = false;
        for (int i = 0; i < machine.m_Magazinplaetze.GetSize(); ++i)
            anyOccupied = anyOccupied || (machine.m_Magazinplaetze[i] != nullptr && machine.m_Magazinplaetze[i]->IsOccupied());
        // The stock of machining unit 0 (the stock number names the unit).
        const int stockNr = 0;
        double xMax = 0.0;
        if (!data->m_AxisBoundariesArray.empty())
            xMax = data->m_AxisBoundariesArray.front().m_X_Max_Pos;
        for (int i = 0; i < machine.m_Magazinplaetze.GetSize(); ++i) {
            CMagazinplatz* place = machine.m_Magazinplaetze[i];
            if (place == nullptr)
                continue;
            if (!anyOccupied) {
                const double length = std::min(4000.0, xMax - place->m_Position.x - 500.0);
                if (length > 500.0) {
                    PutExamplePart(*place, i, length, stockNr);
                    lines.push_back(krv::Format("place %d: example part of %.1f mm put at X %.1f", i + 1, length,
                                                place->m_Position.x));
                }
            }
            if (place->IsOccupied())
                places.push_back(place);
        }
        manager->ReleasePointerSaveMachine(lock);
    }
    if (places.empty()) {
        lines.push_back("no magazine place holds a part");
        return false;
    }
    bool ok = true;
    for (CMagazinplatz* place : places) {
        CWorkflow_Krv workflow;
        std::string message;
        const CTeilabschnitt* section = place->GetTeilabschnitt();
        const std::string name = section != nullptr && section->GetBgDaten() != nullptr ? section->GetBgDaten()->GetName() : "";
        if (!workflow.ComputeWorkflow(*place, false, message)) {
            const CFehlerDaten& error = workflow.m_FehlerInfo.m_FehlerDaten;
            lines.push_back(krv::Format("place %d: part %s not planned (error %d, kind %d)%s%s", place->GetPlaceNr() + 1,
                                        name.c_str(), error.m_nFehlerNr, error.m_nGruppe, message.empty() ? "" : ": ",
                                        message.c_str()));
            ok = false;
            continue;
        }
        lines.push_back(krv::Format("place %d: part %s planned", place->GetPlaceNr() + 1, name.c_str()));
        Describe(*place, lines);
    }
    return ok;
}
