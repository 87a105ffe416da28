/*
 * Plans the occupied magazine places and reports the outcome as text: PlanMagazinePlaces gathers
 * the places under the machine lock, then runs a CWorkflow_Krv on each and appends either a
 * failure line or a success line followed by what Describe adds. Describe reads the workflow data
 * held by the place itself, so it is called only after ComputeWorkflow has succeeded for that
 * place. A place that fails makes the overall result false, but the places after it are still
 * planned and reported.
 */
#include "module/ModulePlanning_Krv.h"

#include "frame/ErrorResult.h"
#include "frame/GlobalMachineAccess.h"
#include "frame/GlobalMachineManager.h"
#include "frame/MachineIdentifier.h"
#include "jobs/BgDaten.h"
#include "jobs/Teilabschnitt.h"
#include "machine/Machine.h"
#include "machine/MachineData_Krv.h"
#include "machine/Magazinplatz.h"
#include "machine/PointerSaveMachine.h"
#include "macros/BasisEintrag.h"
#include "ncgen/ElementBase.h"
#include "ncgen/WorkflowData.h"
#include "ncgen/Workflow_Krv.h"
#include "platform/Text.h"
#include "profiles/ProfilDaten.h"

namespace {

// Appends one line with the position and the profile extent, then two lines for each work group
// listed. A place whose workflow data is missing or of another class adds nothing.
void Describe(const CMagazinplatz& place, std::vector<std::string>& lines)
{
    const auto* data = dynamic_cast<const CWorkflowData*>(place.m_pWorkflowData.get());
    if (data == nullptr)
        return;
    // Where the part lies: a reader of the program needs it to find the
    // part's machinings on the machine.
    const CVektor r = place.GetReferencePosition();
    const CTeilabschnitt* section = place.GetTeilabschnitt();
    const CProfilDaten* profile = place.GetProfile();
    // A missing section or profile is written as 0.000, so a zero here can mean absent data as
    // well as a measured zero.
    lines.push_back(krv::Format("  reference position X %.3f Y %.3f Z %.3f, part length %.3f, profile Y %.3f to %.3f, "
                                "Z %.3f to %.3f",
                                r.x, r.y, r.z, section != nullptr ? section->GetLaenge() : 0.0,
                                profile != nullptr ? profile->m_Kenndaten.m_KollisionskurveMin.y : 0.0,
                                profile != nullptr ? profile->m_Kenndaten.m_KollisionskurveMax.y : 0.0,
                                profile != nullptr ? profile->m_Kenndaten.m_KollisionskurveMin.z : 0.0,
                                profile != nullptr ? profile->m_Kenndaten.m_KollisionskurveMax.z : 0.0));
    // The machining channel decides how many groups are listed: the first missing or empty
    // machining group ends the loop, whatever the clamp channel holds for that number.
    for (int g = 0; g < CVirtualNcChannel::kMaxWorkGroups; ++g) {
        const CWorkGroup* machining = data->GetChannel(CWorkflowData::kMachiningChannel)->GetWorkGroup(g);
        if (machining == nullptr || machining->GetSize() == 0)
            break;
        std::string clamps;
        const CWorkGroup* clampGroup = data->GetChannel(CWorkflowData::kClampChannel)->GetWorkGroup(g);
        for (int i = 0; clampGroup != nullptr && i < clampGroup->GetSize(); ++i) {
            CElementSpanneinheit* element = nullptr;
            // Only elements with m_nAuftrag equal to 1 and at least one data record are shown, and
            // of those records only the first. The index is written counting from one: m_nIndex 0
            // at position 812.5 gives " 1:812.50".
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

// Answers true only when at least one place is occupied and every occupied place was planned.
// Whenever the answer is false, lines has gained at least one line with the reason.
bool krv::PlanMagazinePlaces(CGlobalMachineAccess& access, std::vector<std::string>& lines)
{
    CGlobalMachineManager* manager = g_pGlobalMachineManager;
    CMachineData_Krv* data = access.GetMachineData();
    // The machine data and the save machine are only tested here, as signs that set-up has run;
    // the lock itself is taken through the manager.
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
        // Walking the array by index gives the order in which the places are planned and reported.
        // Null slots are passed over.
        for (int i = 0; i < machine.m_Magazinplaetze.GetSize(); ++i) {
            CMagazinplatz* place = machine.m_Magazinplaetze[i];
            if (place != nullptr && place->IsOccupied())
                places.push_back(place);
        }
        manager->ReleasePointerSaveMachine(lock);
    }
    if (places.empty()) {
        lines.push_back(
            "no magazine place holds a part: the job's parts are laid on the places when the job is loaded");
        return false;
    }
    bool ok = true;
    for (CMagazinplatz* place : places) {
        // The workflow is made anew for each place, so the error record read below belongs to this
        // place alone.
        CWorkflow_Krv workflow;
        std::string message;
        const CTeilabschnitt* section = place->GetTeilabschnitt();
        const std::string name =
            section != nullptr && section->GetBgDaten() != nullptr ? section->GetBgDaten()->GetName() : "";
        if (const krv::Outcome planned = workflow.ComputeWorkflow(*place, false, message); !planned) {
            // The failure's own report first, then the line that names the place.
            krv::Report(planned);
            const CFehlerDaten& error = workflow.m_FehlerInfo.m_FehlerDaten;
            // What the error record says in detail (the clamp positioning:
            // the part and why the clamps cannot hold it), with the place.
            std::string details = message;
            // A text is added only when the details so far do not already contain it, so a message
            // that repeats the record is not written twice. With the message "part too short" and
            // the record texts "part too short", "" and "length 300", the details become "part too
            // short; length 300".
            for (const std::string* t : {&error.m_strMeldung, &error.m_strText1, &error.m_strText2, &error.m_strText3})
                if (!t->empty() && details.find(*t) == std::string::npos)
                    details += (details.empty() ? "" : "; ") + *t;
            // The numbers first (the record posted before it has the same
            // number), then what the record says, or where it says nothing
            // itself, its number's text.
            if (details.empty())
                details = krv::ErrorNumberText(error);
            // Places are numbered from one for the reader, so GetPlaceNr() 0 appears as "place 1".
            // The colon is written only when details follow it.
            lines.push_back(krv::Format("place %d: part %s not planned %s%s%s", place->GetPlaceNr() + 1, name.c_str(),
                                        krv::ErrorNumbers(error, "planning the workflow").c_str(),
                                        details.empty() ? "" : ": ", details.c_str()));
            ok = false;
            continue;
        }
        lines.push_back(krv::Format("place %d: part %s planned", place->GetPlaceNr() + 1, name.c_str()));
        Describe(*place, lines);
    }
    return ok;
}
