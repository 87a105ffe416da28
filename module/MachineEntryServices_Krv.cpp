// The machine's services for one machine entry: the binding of an entry to a
// magazine place as its machining unit, the speed a unit takes from the
// entry's tool, the direction check and the vector turns of mirrored
// entries. Installed when the module is loaded.

#include <algorithm>

#include "frame/GlobalMachineManager.h"
#include "jobs/BgDaten.h"
#include "machine/Machine.h"
#include "machine/MachineEntryServices.h"
#include "machine/ToolData.h"
#include "macros/BasisEintrag.h"

namespace {

// ---- Direction check and the vector adjustments of mirrored entries ------------

// The first nine base-element parameter values of the entry (its live table)
// and of its persistent copy; null when either holds fewer.
bool NeunParameter(CBasisEintrag& e, CParameterArray*& p, CParameterArray*& q)
{
    p = e.m_Umgebung.m_pTabellen[ParameterTabellen::BT].Schreiben();
    q = &e.m_T[5].Schreiben();
    return p != nullptr && p->size() >= 9 && q->size() >= 9;
}

// Reads three consecutive values from index i as x, y and z, without a size check. The nine values
// NeunParameter guarantees cover the starts 0, 3 and 6 used below.
CVektor Punkt(const CParameterArray& a, size_t i)
{
    return CVektor(a[i].m_dWert, a[i + 1].m_dWert, a[i + 2].m_dWert);
}

class MachineEntryServices_Krv : public krv::MachineEntryServices {
public:
    bool CheckBasisEintragMachine(CMachine& machine, int placeIndex, CBasisEintrag* entry) override
    {
        if (entry == nullptr || g_pGlobalMachineManager == nullptr)
            return false;
        const CBgDaten* bg = entry->GetBgDaten();
        const CProfilDaten* profile = bg != nullptr ? bg->GetProfil() : nullptr;
        CStoerkonturVariableArray* variables = nullptr;
        if (profile == nullptr || !g_pGlobalMachineManager->GetMachineVariables(variables, entry->GetMachineKey()))
            return false;
        CVektor offset = entry->m_Offset;
        if (placeIndex == -1) {
            // No magazine place yet (a part evaluated outside a bar): the machine
            // may give a place offset; without one the entry keeps its offset.
            std::string text;
            CVektor checked = offset;
            if (machine.CheckMagazinePlace(checked, nullptr, -1, -1, variables, text))
                offset = checked;
        } else {
            // A place whose position cannot be had leaves the entry as it was.
            CMagazinePlaceIdent ident;
            if (!machine.GetMagazinePlaceIdent(placeIndex, ident) || !machine.GetMagazinePlacePosition(offset, ident))
                return false;
        }
        // The entry is written only from here on, so every false return above leaves it as it was.
        entry->m_Offset = offset;
        entry->SetBearbeitungseinheit(placeIndex);
        // A collision curve with maximum y 80 and minimum z -5 gives the position y = -80, z = -5;
        // x is not touched.
        entry->m_Position.y = -profile->m_Kenndaten.m_KollisionskurveMax.y;
        entry->m_Position.z = profile->m_Kenndaten.m_KollisionskurveMin.z;
        return true;
    }

    bool TakeEntrySpeed(CMachine& machine, CBasisEintrag* entry) override
    {
        if (entry == nullptr)
            return false;
        // An entry without a unit, index -1, is refused here before the index reaches the unit
        // list.
        const int i = entry->GetEinheit();
        if (i < 0 || i >= machine.m_Bearbeitungseinheiten.GetSize())
            return false;
        CBearbeitungseinheit* unit = machine.GetUnitByIndex(i);
        CToolData tool;
        if (unit == nullptr || !machine.GetToolData(entry->GetWerkzeugplatz(), tool))
            return false;
        // The speed is stored in the unit, not in the entry, so the entry handled last on a unit
        // decides it.
        unit->m_dDrehzahl = tool.m_dDrehzahl;
        return true;
    }

    bool IsDirectionAllowed(CMachine&, const CVektor& vectorA, const CVektor& vectorB, CBasisEintrag* entry) override
    {
        if (entry == nullptr)
            return false;
        // ProfilPunkt changes its argument, so the mirroring works on copies and the caller's
        // vectors stay intact.
        CVektor a = vectorA, b = vectorB;
        const int achse = entry->GetSpiegelachse();
        const bool gespiegelt = entry->IstGespiegelt();
        if (!entry->ProfilPunkt(a, achse, gespiegelt, true, true) ||
            !entry->ProfilPunkt(b, achse, gespiegelt, true, true))
            return false;
        // The sign of (a x b) * direction decides. If mirroring leaves a = (1,0,0) and b =
        // (0,1,0), the product is (0,0,1); a direction of (0,0,-1) then gives d = -1, which passes
        // only when IstWerkzeugGeeignet is true. Parallel vectors give 0 and fail in both cases.
        a.Kreuzprodukt(b);
        const double d = a.Skalarprodukt(entry->GetRichtungsvektor());
        // Conventional milling wants the turn against the side's direction.
        return entry->IstWerkzeugGeeignet() ? d < 0.0 : d > 0.0;
    }

    // Turns the entry end for end: the start moves along the vector in values 6 to 8, and that
    // vector is negated. True also covers an entry left alone because the direction check said no;
    // false means another element, too few values or a failed mapping.
    bool AdjustEntryB24(CMachine& machine, CBasisEintrag* entry) override
    {
        CParameterArray *p = nullptr, *q = nullptr;
        if (entry == nullptr || entry->GetBasiselementName() != "B000024" || !NeunParameter(*entry, p, q))
            return false;
        if (!machine.IsDirectionAllowed(Punkt(*p, 3), Punkt(*p, 6), entry))
            return true;
        // The entry's position moves by the mapped vector, while the parameter values below move
        // by the unmapped one.
        CVektor b = Punkt(*p, 6);
        if (!entry->ProfilPunkt(b, entry->GetSpiegelachse(), entry->IstGespiegelt(), true, true))
            return false;
        entry->m_dPosX += b.x;
        entry->m_dPosY += b.y;
        entry->m_dPosZ += b.z;
        // This must run before the signs are flipped, or the start would move the wrong way. A
        // start x of 10 with a vector x of 50 becomes 60 with -50. Both tables shift by the live
        // value.
        for (size_t i = 0; i < 3; ++i) {
            const double v = (*p)[6 + i].m_dWert;
            (*p)[i].m_dWert += v;
            (*q)[i].m_dWert += v;
        }
        for (size_t i = 6; i < 9; ++i) {
            (*p)[i].m_dWert = -(*p)[i].m_dWert;
            (*q)[i].m_dWert = -(*q)[i].m_dWert;
        }
        return true;
    }

    bool AdjustEntryVectors(CMachine& machine, CBasisEintrag* entry) override
    {
        if (entry == nullptr)
            return false;
        const int nr = entry->GetBasiselementNummer();
        static constexpr int kIds[] = {3, 17, 20, 22, 27, 32, 33};
        const std::string& name = entry->GetBasiselementName();
        // Both tests must hold: the number is in the list and the name is 'B' plus six characters,
        // as in B000017.
        if (std::find(std::begin(kIds), std::end(kIds), nr) == std::end(kIds) || name.size() != 7 || name[0] != 'B')
            return false;
        CParameterArray *p = nullptr, *q = nullptr;
        CToolData tool;
        if (!entry->GetToolData().GetToolData(tool) || !NeunParameter(*entry, p, q))
            return false;
        // The flag selects which axis the length in value 3 runs along. With value 3 = 400, b
        // becomes (0,400,0) when the flag is set and (400,0,0) after the swap.
        const bool flag = nr == 32 || nr == 33 || (*p)[8].m_dWert == 0.0;
        CVektor a(1.0, 0.0, 0.0), b(0.0, 1.0, 0.0);
        if (!flag)
            std::swap(a, b);
        if (!machine.IsDirectionAllowed(a, b, entry))
            return true;
        const int m = entry->GetSpiegelachse();
        const bool gespiegelt = entry->IstGespiegelt();
        b = b * (*p)[3].m_dWert;
        CVektor c = Punkt(*p, 0);
        if (!entry->ProfilPunkt(b, m, gespiegelt, true, true) || !entry->ProfilPunkt(c, m, gespiegelt, true, false))
            return false;
        // The axis indexes the four-element tables below, so it is checked before that and before
        // the entry's first change.
        if (m < 0 || m > 3)
            return false;
        // For axes 0 and 2 flag2 is set when flag and mirroring differ, for 1 and 3 when they are
        // equal. With flag set and no mirroring, axis 0 goes to 3 and axis 1 to 0. Neither table
        // maps an axis to itself.
        const bool flag2 = (m == 0 || m == 2) ? flag != gespiegelt : flag != !gespiegelt;
        static constexpr int kGedreht[] = {3, 2, 1, 0};
        static constexpr int kGetauscht[] = {1, 0, 3, 2};
        const int neu = flag2 ? kGedreht[m] : kGetauscht[m];
        entry->SetSpiegelachse(static_cast<short>(neu));
        entry->SetGespiegelt(!gespiegelt);
        entry->ParameterZuordnungAnwenden();
        // c was mapped with the old axis and mirroring; shifted by b, it goes through ProfilPunkt
        // again with the new ones, and the result becomes the start values in both tables.
        c += b;
        entry->m_dPosX += b.x;
        entry->m_dPosY += b.y;
        entry->m_dPosZ += b.z;
        if (!entry->ProfilPunkt(c, neu, !gespiegelt, false, false))
            return false;
        const double werte[3] = {c.x, c.y, c.z};
        for (size_t i = 0; i < 3; ++i) {
            (*p)[i].m_dWert = werte[i];
            (*q)[i].m_dWert = werte[i];
        }
        return true;
    }
};

// Defined before g_Installieren, so it is destroyed after it: the registration is withdrawn while
// the object still exists.
MachineEntryServices_Krv g_Dienste;

struct Installieren {
    Installieren() { krv::SetMachineEntryServices(&g_Dienste); }
    ~Installieren() { krv::SetMachineEntryServices(nullptr); }
} g_Installieren;

}  // namespace
