/*
 * Builds the box contour of the spindle unit for one tool and one set of swivel angles.
 * KonturErzeugen wraps Erzeugen and turns a range error into a plain false. The build has a fixed
 * order: boxes are read from the file, the measuring stop is placed, the tool is hung on the
 * holder, corner points are computed and the swivel comes last. The measuring-stop query is shared
 * by all contours, so it has to be registered before a build that should see an extended stop.
 */
#include "collision/ContourSpindel_Krv.h"

#include "frame/GlobalMachineManager.h"
#include "frame/StoerkonturDatei.h"
#include "frame/StoerkonturVariable.h"
#include "machine/Bearbeitungseinheit.h"
#include "machine/Machine.h"
#include "machine/MachineData_Krv.h"
#include "machine/ToolData.h"
#include "platform/Errors.h"

IMPLEMENT_DYNCREATE(CContourSpindel_Krv, CContourSpindel)

namespace {
CContourSpindel_Krv::MeasuringStopQuery g_MeasuringStopQuery = nullptr;
constexpr int kSpindelAAchse = 4;
}  // namespace

void CContourSpindel_Krv::SetMeasuringStopQuery(MeasuringStopQuery query)
{
    g_MeasuringStopQuery = query;
}

CContourSpindel_Krv::CContourSpindel_Krv()
{
    if (g_pGlobalMachineManager != nullptr)
        m_nMaschinenTyp = g_pGlobalMachineManager->GetTypRealMachine();
    m_nEinheit = 0;
    SetPosition(CVektor(300.0, 0.0, 400.0));
}

bool CContourSpindel_Krv::KonturErzeugen(CMachine* machine, const CToolData& tool, const CSchwenkwinkel& angles,
                                         int ohneNeutrale)
{
    try {
        return Erzeugen(machine, tool, angles, ohneNeutrale);
    } catch (const krv::RangeError&) {
        // A box file whose indexes name no box, or machine data without the
        // second table position: the contour cannot be built.
        return false;
    }
}

// A false return can leave m_Quader cleared or partly built, because the list is refilled before
// the later checks run.
bool CContourSpindel_Krv::Erzeugen(CMachine* machine, const CToolData& tool, const CSchwenkwinkel& angles,
                                   int ohneNeutrale)
{
    if (g_pGlobalMachineManager == nullptr)
        return false;
    CStoerkonturVariableArray* variables = nullptr;
    if (!g_pGlobalMachineManager->GetMachineVariables(variables, m_nMaschinenTyp) || variables == nullptr)
        return false;
    const CStoerkonturDatei* file = BoxFile();
    if (file == nullptr || !file->IstGelesen())
        return false;

    m_Quader.clear();
    if (!file->GetQuaderListe(m_Quader, &m_AufnahmeQuader, &m_SonderQuader, ohneNeutrale != 0))
        return false;
    // Pads a short list with -1, the index that names no box, so the stop's entry can be read even
    // when the file lists fewer special boxes.
    m_SonderQuader.resize(kSonderQuaderAnzahl, -1);
    m_nId = static_cast<int>(m_Quader.size());

    // The measuring stop.
    CKollQuader& stop = Quader(m_SonderQuader[kSonderMessanschlag]);
    double x = 0.0, y = 0.0, z = 0.0;
    if (!variables->GetWert(&x, "X_Offset_Messanschlag", 0) || !variables->GetWert(&y, "Y_Offset_Messanschlag", 0) ||
        !variables->GetWert(&z, "Z_Offset_Messanschlag", 0))
        return false;
    stop.Einfuegvektor = CVektor(x, y, z);
    bool stopOut = false;
    if (machine != nullptr) {
        // With a machine the X from the variable is replaced, yet the variable must still exist,
        // since a failed read has already ended the build.
        stop.Einfuegvektor.x = 12.5;
        const CBearbeitungseinheit* unit = machine->GetUnitByIndex(0);
        stopOut = unit != nullptr && g_MeasuringStopQuery != nullptr && g_MeasuringStopQuery(*unit);
    }
    // A stop that is not out is lifted clear: a Z offset of 50 becomes 850.
    if (!stopOut)
        stop.Einfuegvektor.z += 800.0;
    // Machine data overrides the Y variable: a second table position at y 1000 gives 845.
    if (const CMachineData_Krv* data = g_pGlobalMachineManager->GetMachineData(-1))
        stop.Einfuegvektor.y = krv::At(data->m_VektorTischpositionen, 1, "table positions").y - 155.0;

    if (file->GetSpindelTyp() != kSpindelAAchse)
        return false;
    const int holder = krv::At(m_AufnahmeQuader, 0, "holder boxes");
    // An empty tool place leaves the holder box itself as the tool box.
    m_nWerkzeugQuader = holder;
    if (tool.m_ToolPlace.IsValid() && !tool.m_ToolPlace.m_bLeer) {
        const int last = WerkzeugQuaderAnhaengen(machine, &tool, holder, variables, file->m_dWzDrehungA,
                                                 file->m_dWzDrehungB, file->m_dWzDrehungC);
        if (last == -1)
            return false;
        m_nWerkzeugQuader = last;
    }
    // Runs after the stop's insertion vector and the tool's boxes are settled, so the corners
    // include both.
    for (CKollQuader& q : m_Quader)
        q.EckpunkteBerechnen();
    return SchwenkwinkelSetzen(angles);
}
