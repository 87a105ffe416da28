/*
 * Moves a unit's interference contour together with its reference position and answers angle and
 * offset questions about its tool. The angles come from the spindle box file, looked up on each
 * call by machine type and unit, or from a holder box of the contour itself. Where that data is
 * absent, the queries answer false, -1 or null.
 */
#include "machine/UnitContour.h"

#include "frame/GlobalMachineManager.h"
#include "frame/StoerkonturDatei.h"
#include "machine/ToolData.h"

IMPLEMENT_DYNAMIC(CUnitContour, CStoerkontur)

CUnitContour& CUnitContour::operator=(const CUnitContour& other)
{
    CStoerkontur::operator=(other);
    m_nMaschinenTyp = other.m_nMaschinenTyp;
    m_nWerkzeugQuader = other.m_nWerkzeugQuader;
    m_nEinheit = other.m_nEinheit;
    m_Schwenkwinkel = other.m_Schwenkwinkel;
    m_Werkzeugplatz = other.m_Werkzeugplatz;
    m_Position = other.m_Position;
    return *this;
}

// This class is abstract, so the copy is created through the derived object's runtime class and
// then filled by the assignment above.
std::unique_ptr<CUnitContour> CUnitContour::Clone() const
{
    std::unique_ptr<CObject> obj = GetRuntimeClass()->CreateObject();
    auto* contour = dynamic_cast<CUnitContour*>(obj.get());
    if (contour == nullptr)
        return nullptr;
    // Ownership passes only after the cast has succeeded; until then obj deletes an object of the
    // wrong class.
    obj.release();
    std::unique_ptr<CUnitContour> copy(contour);
    *copy = *this;
    return copy;
}

const CStoerkonturDatei* CUnitContour::BoxFile() const
{
    if (g_pGlobalMachineManager == nullptr)
        return nullptr;
    return g_pGlobalMachineManager->GetStoerkonturDatei(m_nMaschinenTyp, m_nEinheit);
}

bool CUnitContour::SetPosition(const CVektor& p)
{
    CVektor target(p);
    // With the position at (10, 20, 5) and p at (15, unset, 5), target becomes (15, 20, 5) and the
    // move is (5, 0, 0).
    target.UndefinierteErsetzen(m_Position);
    return Verschieben(target - m_Position);
}

bool CUnitContour::Verschieben(const CVektor& d)
{
    m_Position.DefiniertAddieren(d);
    // The boxes get 0 for unset coordinates. The answer is that of the box move alone; the
    // position has changed by then either way.
    CVektor move(d);
    move.UndefinierteNullen();
    return CStoerkontur::Verschieben(move);
}

int CUnitContour::GetSpindelTyp() const
{
    const CStoerkonturDatei* file = BoxFile();
    return file ? file->GetSpindelTyp() : -1;
}

bool CUnitContour::GetEinheitSchwenkwinkel(double& a, double& b, double& c) const
{
    const CStoerkonturDatei* file = BoxFile();
    if (file == nullptr)
        return false;
    a = file->m_dWzDrehungA;
    b = file->m_dWzDrehungB;
    c = file->m_dWzDrehungC;
    return true;
}

bool CUnitContour::GetWerkzeugSchwenkwinkel(const CToolData& tool, double& a, double& b, double& c) const
{
    const CStoerkonturDatei* file = BoxFile();
    if (file == nullptr)
        return false;
    const int s = file->GetSpindelTyp();
    if (s == 6 || s < 1 || s > 14)
        return false;
    if (s == 8) {
        if (tool.m_ToolPlace.m_nArt == CToolPlace::kArtMounted)
            return false;
        const int h = GetQuadergruppeWerkzeugplatz(tool.m_ToolPlace);
        if (h < 0)
            return false;
        const CKollQuader& box = Quader(h);
        a = box.Einfuegdrehung.A;
        b = box.Einfuegdrehung.B;
        c = box.Einfuegdrehung.C;
        return true;
    }
    // These are written even when a mounted tool makes the answer false, so callers must look at
    // the result first.
    a = file->m_dWzDrehungA;
    b = file->m_dWzDrehungB;
    c = file->m_dWzDrehungC;
    // A mounted tool takes its angles from its own box file, found through the
    // holder number of its place within that file; this machine gives no such
    // number, so the angles cannot be had.
    return tool.m_ToolPlace.m_nArt != CToolPlace::kArtMounted;
}

int CUnitContour::GetQuadergruppeWerkzeugplatz(const CToolPlace&) const
{
    if (g_pGlobalMachineManager == nullptr)
        return -1;
    // This machine carries every tool in holder 0.
    const int holder = 0;
    if (holder >= static_cast<int>(m_AufnahmeQuader.size()))
        return -1;
    return m_AufnahmeQuader[static_cast<std::size_t>(holder)];
}

bool CUnitContour::GetQuaderOffset(CVektor& offset) const
{
    const int n = static_cast<int>(m_Quader.size());
    const int h = m_nWerkzeugQuader;
    if (h < 0 || h >= n)
        return false;
    int r = h;
    // Follow the chain to its root; a chain longer than the array loops.
    for (int steps = 0; steps <= n; ++steps) {
        // A loop-free chain over n boxes has at most n - 1 links, so a further link at step n
        // proves a loop. With two boxes that refer to each other, steps 0 and 1 follow the links
        // and step 2 answers false.
        const int next = m_Quader[static_cast<std::size_t>(r)].IndexBezugsquader;
        if (next < 0)
            break;
        if (next >= n || steps == n)
            return false;
        r = next;
    }
    offset = m_Quader[static_cast<std::size_t>(h)].Einfuegvektor - m_Quader[static_cast<std::size_t>(r)].Einfuegvektor;
    return true;
}
