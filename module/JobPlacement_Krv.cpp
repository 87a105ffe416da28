#include "module/JobPlacement_Krv.h"

#include <memory>
#include <string>
#include <vector>

#include "camdata/TwinCoordinateSystem.h"
#include "foundation/ErrorTable.h"
#include "frame/GlobalMachineManager.h"
#include "frame/MachineIdentifier.h"
#include "frame/StoerkonturVariable.h"
#include "jobs/BgDaten.h"
#include "machine/Machine_Krv.h"
#include "machine/Magazinplatz.h"
#include "machine/PointerSaveMachine.h"
#include "macros/BasisEintrag.h"
#include "platform/Text.h"

namespace {

constexpr int kType = CMachineIdentifier::kTypeKrv;

// The lock's source name, made once: it is longer than a string holds in
// place, and every look for a free place takes the lock.
const std::string& LockSource()
{
    static const std::string source = "JobPlacement_Krv";
    return source;
}

// Holds the real machine for one step; the machine is null when it could
// not be had.
class MachineLock {
public:
    explicit MachineLock(CGlobalMachineManager& manager) : manager_(manager)
    {
        if (manager_.GetPointerSaveMachine(lock_, kType, LockSource(), __LINE__))
            machine_ = dynamic_cast<CMachine_Krv*>(lock_.GetPointerMachine());
    }
    ~MachineLock() { manager_.ReleasePointerSaveMachine(lock_); }
    MachineLock(const MachineLock&) = delete;
    MachineLock& operator=(const MachineLock&) = delete;

    CMachine_Krv* Machine() const { return machine_; }

private:
    CGlobalMachineManager& manager_;
    CPointerSaveMachine lock_;
    CMachine_Krv* machine_ = nullptr;
};

}  // namespace

krv::PartPlacement krv::PutPartOnFreePlace(CGlobalMachineManager& manager, CBgDaten& part)
{
    PartPlacement result;
    CStoerkonturVariableArray* variables = nullptr;
    if (!manager.GetMachineVariables(variables, kType))
        variables = nullptr;

    // The places take machining from the top and the right side only; the
    // other long sides and the end faces cannot be machined whatever tool an
    // entry found. Such an entry is named with its side before its tool is
    // looked at, since its missing tool is only a consequence of the side.
    CBasisEintragListe& entries = part.GetBasisEintraege();
    for (int i = 0; i < entries.EntryCount(); ++i) {
        const CBasisEintrag* e = entries.EntryAt(i);
        const int side = e != nullptr ? e->GetBearbeitungsseite() : 1;
        if (side != 1 && side != 2) {
            const std::string name = GetWorkSideName(side);
            result.reason = krv::Format("entry %s machines side %d (\"%s\"), the places take sides 1 and 2 only",
                                        e->GetID().c_str(), side, name.empty() ? "unknown" : name.c_str());
            return result;
        }
    }

    // An entry that found no tool cannot be machined: the part stays off the
    // places, named with the entry and its error, rather than failing later
    // in the program generation.
    for (int i = 0; i < entries.EntryCount(); ++i) {
        const CBasisEintrag* e = entries.EntryAt(i);
        if (e != nullptr && e->GetStatus() >= 2 && !e->GetWerkzeugplatz().IsValid()) {
            // An entry whose tool search left no number reads as unnamed.
            const int number = e->m_FehlerInfo.m_FehlerDaten.m_nFehlerNr;
            result.reason = krv::Format("entry %s on side %d has no tool (error %d%s)", e->GetID().c_str(),
                                        e->GetBearbeitungsseite(), number != 0 ? number : krv::kErrUnnamed,
                                        number != 0 ? "" : ", in the tool search");
            return result;
        }
    }

    // The free place and an empty place of its definition at the part's
    // reference position.
    std::unique_ptr<CMagazinplatz> content;
    CMagazinePlaceIdent ident;
    {
        MachineLock lock(manager);
        CMachine_Krv* machine = lock.Machine();
        if (machine == nullptr) {
            result.reason = "the machine is not set up or locked";
            return result;
        }
        std::vector<CMagazinePlaceIdent> free;
        if (!machine->FindFreePlacesForPart(free, &part, 0)) {
            result.reason = "the machine cannot look for a free place";
            return result;
        }
        if (free.empty()) {
            result.reason = "no free magazine place takes it";
            return result;
        }
        ident = free.front();
        const CMagazinplatz* place = machine->m_Magazinplaetze[ident.m_nPlatzNr];
        content = krv::NewPlaceLike(*place);
        if (!content) {
            result.reason = "the place makes no copy of itself";
            return result;
        }
        content->CopyPlaceRecord(*place);
        CVektor reference;
        std::string message;
        if (!machine->GetPlaceReferencePosition(reference, &part, ident.m_nPlatzNr, 0, variables, message)) {
            result.reason = "no reference position on place " + std::to_string(ident.m_nPlatzNr + 1) +
                            (message.empty() ? "" : " (" + message + ")");
            return result;
        }
        content->m_Position = reference;
    }
    // Placing the entries checks each one through the locked proxy, so the
    // machine is not held meanwhile.
    if (!content->PutPart(&part, 0)) {
        result.reason = "its entries cannot be placed on place " + std::to_string(ident.m_nPlatzNr + 1);
        return result;
    }
    MachineLock lock(manager);
    CMachine_Krv* machine = lock.Machine();
    if (machine == nullptr || !machine->OccupyPlace(ident, *content)) {
        result.reason = "place " + std::to_string(ident.m_nPlatzNr + 1) + " cannot be occupied";
        return result;
    }
    result.placed = true;
    result.placeIndex = ident.m_nPlatzNr;
    result.x = machine->m_Magazinplaetze[ident.m_nPlatzNr]->m_Position.x;
    return result;
}
