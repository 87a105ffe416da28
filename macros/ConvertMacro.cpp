/*
 * Turns a macro of the bar model into machine entries of a BG, and builds such a macro back from a
 * machine-side call record. Convert fixes the working side and takes one of two routes: a
 * new-style macro is walked recursively, sub-macros before its own elements, while an old-style
 * one is run by the macro interpreter on its parameter header. Both routes fill the one call
 * record m_MakroEintrag, whose step list holds indices into the BG's entry list. Steps of an
 * earlier conversion are removed before new ones are made. The list class at the end finds macros
 * by call record or ID.
 */
#include "macros/ConvertMacro.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "camdata/NewBasicElement.h"
#include "frame/GlobalMachineManager.h"
#include "macros/BasisEintrag.h"
#include "macros/BasisEintragListe.h"
#include "macros/CamVariablenEbene.h"
#include "macros/ConvertBasicElement.h"
#include "macros/NotchAnalysis.h"
#include "macros/NotchCurve.h"

IMPLEMENT_DYNCREATE(CConvertMacro, CNewMacro)

namespace {

// Zero-point index of a twin on its plane: its own index when it sits on a
// programming plane, else that of the first system up the chain on one.
int ZeroPointIndexOnPlane(const CCoordinateSystem& origin)
{
    // Only the direct reference system is tested here; the step further up the chain is left to
    // GetPlaneZeroPointIndex. Without a reference system the index is 0.
    const CCoordinateSystem* r = origin.GetReferenceSystem();
    if (r == nullptr)
        return 0;
    if (r->IsProgrammingPlane())
        return origin.GetZeroPointIndex();
    return r->GetPlaneZeroPointIndex();
}

// The number of a macro file name after its first character ("M000950" -> 950).
int MacroNumber(const std::string& name)
{
    // A name of fewer than two characters gives 0, and so does one with no digit after the first
    // character, because atoi stops at the first non-digit.
    return name.size() > 1 ? std::atoi(name.c_str() + 1) : 0;
}

// Folds the axis codes of a macro header to the three axis values 0, 2 and 4, which
// FillNotchPoints uses for X, Y and Z. Code 13 becomes 2, for example, while 21 is in no group and
// gives -1.
int CamAxisFromRelation(int code)
{
    switch (code) {
    case 0:
    case 1:
    case 10:
    case 11:
    case 20: return 0;
    case 2:
    case 3:
    case 12:
    case 13:
    case 22: return 2;
    case 4:
    case 5:
    case 14:
    case 15:
    case 24: return 4;
    default: return -1;
    }
}

// Null for a null pointer as well as for an entry of another class, so callers test the result
// before they link entries.
CBasisEintrag* AsEntry(CCamMachineEntry* e)
{
    return dynamic_cast<CBasisEintrag*>(e);
}

// The parameter block of a notch step: the entry keeps the parameters of its
// one block as its base-element parameter copy.
CParameterArray* NotchParameterBlock(CBasisEintrag& entry)
{
    // The pointer leads into the entry itself, so parameters appended through it become part of
    // the entry.
    return entry.m_T[5].empty() ? nullptr : &entry.m_T[5].Schreiben();
}

}  // namespace

CConvertMacro::CConvertMacro() : CConvertMacro(-1) {}

// The key -1 stands for the machine active at the moment; without a machine manager the type is
// then 0. Other keys are taken as they are.
CConvertMacro::CConvertMacro(int machineKey)
{
    if (machineKey == -1)
        m_nMachineTyp = g_pGlobalMachineManager != nullptr ? g_pGlobalMachineManager->GetTypCurrentActivMachine() : 0;
    else
        m_nMachineTyp = machineKey;
    m_MakroEintrag.m_nGelesen = 1;
}

// Only the CNewMacro part comes from the source. The call record is not taken over, so the steps
// made for the source are not steps of this macro.
CConvertMacro::CConvertMacro(const CNewMacro& macro)
{
    CNewMacro::operator=(macro);
    m_MakroEintrag.m_nGelesen = 1;
}

CConvertMacro::CConvertMacro(CNewMacro&& macro)
{
    TakeTree(macro);
    m_MakroEintrag.m_nGelesen = 1;
}

// Wraps a copy of one element in a macro of its own. The element's orientation moves up into
// m_Origin and the element becomes neutral below it, giving the chain reference system, m_Origin,
// m_ZeroPoint, element. The passed element is not changed.
CConvertMacro::CConvertMacro(const CNewBasicElement& element)
{
    m_MakroEintrag.m_nGelesen = 1;
    m_nMachineTyp = element.GetMachineTyp();
    auto copy = std::make_unique<CNewBasicElement>(element);
    // The raw pointer is taken first because the unique_ptr is empty after the move into
    // AddBasicElement.
    CNewBasicElement* c = copy.get();
    AddBasicElement(std::move(copy), false, false);
    m_strName = c->m_strTypeName;

    CCoordinateSystem& cOrigin = c->OriginSystem();
    // The index and the reference must be read before the element is hung below m_ZeroPoint;
    // afterwards its chain would lead through this macro's own systems.
    const int z = ZeroPointIndexOnPlane(cOrigin);
    const CCoordinateSystem* cReference = cOrigin.GetReferenceSystem();

    m_Origin.SetDefault();
    m_ZeroPoint.SetDefault();
    m_Origin.SetReferenceSystem(cReference);
    m_ZeroPoint.SetReferenceSystem(&m_Origin);
    cOrigin.SetReferenceSystem(&m_ZeroPoint);

    // The handedness is compared before the vectors are copied, so that they are taken over
    // between systems of the same kind.
    if (cOrigin.IsRightHanded() != m_Origin.IsRightHanded())
        ChangeCoordinateSystem();

    m_Origin.RotateZeroPoint(z, false);
    m_Origin.DirectionVector.SetVector(cOrigin.DirectionVector.GetVector());
    m_Origin.ComputeRotationAngle();
    m_Origin.ReferenceVector.SetVector(cOrigin.ReferenceVector.GetVector());
    m_Origin.ComputeRotationAngle();

    // m_Origin now carries the direction and reference vectors. The element's own are set to the
    // neutral pair, since the rotation would otherwise count twice along the chain.
    cOrigin.DirectionVector.SetVector(CVektor(0.0, 0.0, -1.0));
    cOrigin.ComputeRotationAngle();
    cOrigin.ReferenceVector.SetVector(CVektor(1.0, 0.0, 0.0));
    cOrigin.ComputeRotationAngle();
    cOrigin.ReferencePosition.SetVector(CVektor(0.0, 0.0, 0.0));
    cOrigin.Zero_Point_Index = 0;

    m_PlaneIdentifer = element.m_PlaneIdentifer;
    m_bSingleElement = true;
}

CConvertMacro::~CConvertMacro()
{
    m_BasisEintraege.RemoveAll();
}

bool CConvertMacro::HeldByBg() const
{
    return GetParent().GetType() == CCamElementPointer::kBgDaten;
}

// The argument is a position in the call's step list, not an index into the BG's entry list.
// Callers allow for a null result.
CBasisEintrag* CConvertMacro::StepEntry(int step) const
{
    return m_MakroEintrag.GetSchrittEintrag(step);
}

// ---- Conversion ---------------------------------------------------------------

bool CConvertMacro::Convert(CConvertMacroBg& bg, int level)
{
    const CCoordinateSystem* plane = FindReferenceSystem(CCoordinateSystemIdentifer::kSidePlane);
    if (plane == nullptr)
        return false;

    // The state must be cleared first: ConvertNewStyle reports success as m_nState == 0, so a 3
    // left from an earlier run would read as a new failure.
    m_nState = 0;
    for (const auto& s : SubMacros())
        s->m_nState = 0;

    CMakroEintrag& call = m_MakroEintrag;
    call.m_nGesperrt = m_bMacroDisabled ? 1 : 0;
    call.m_nStatus = 0;
    call.m_nInterpretiert = 1;
    call.m_nGelesen = 1;
    call.m_pTeilbearbeitung = &bg;

    int side = -1;
    // The side follows from the direction vector of the side plane. It is stored before the routes
    // part because the old-style route reads it from the call.
    if (!CCoordinateSystem::GetIndexWorkSideFromDirectionvector(side, plane->GetDirectionvector().GetVector()))
        return false;
    call.m_MakroDaten.m_nSeite = side;

    // The old-style route sets rotation, mirroring and table number itself and therefore leaves
    // before the resets below. Here the macro takes its name from the call, while a new-style
    // macro gives its name to the call.
    if (IsOldStyle()) {
        const bool ok = ConvertOldStyle(bg, level);
        m_strName = call.m_MakroDaten.m_strMakroName;
        return ok;
    }

    call.m_MakroDaten.m_nDrehung = 0;
    call.m_MakroDaten.m_nSpiegelachsen = 0;
    call.m_MakroDaten.m_nDrehungKopie = 0;
    call.m_MakroDaten.m_nSpiegelUmkehr = 0;
    call.m_MakroDaten.m_strMakroName = m_strName;
    call.m_MakroDaten.m_strTabellenNr.clear();
    call.m_MakroParameter.clear();
    // A failed new-style conversion shows in state 3, not in the return value, which is still
    // true. False means that the side plane or its side index was not found, or that the old-style
    // route gave up.
    if (!ConvertNewStyle(*this, bg, level)) {
        m_nState = 3;
        call.m_nStatus = 3;
        call.m_nInterpretiert = 0;
    }
    // The status is copied after CheckState, so the call gets the state as that check leaves it.
    CheckState(true);
    call.m_nStatus = m_nState;
    return true;
}

// Converts one macro of the tree and calls itself for the sub-macros. Level 0 makes machine
// entries and level 3 divides elements; at other levels only old entries are deleted and formulas
// evaluated. A failure sets state 3 but does not stop the walk, and it passes to the parent
// through the return value.
bool CConvertMacro::ConvertNewStyle(CNewMacro& macro, CConvertMacroBg& bg, int level)
{
    CCamBgLink* link = &bg.GetCamBgLink();
    // This comes before the test for a disabled macro, so disabling a macro also removes the
    // entries its elements had. It also ensures that the linking below meets only entries of the
    // current run.
    for (const auto& e : macro.BasicElements())
        e->DeleteGeneratedEntries(link);

    const bool wallWise = macro.m_nWallMode == 0 || macro.m_nWallMode == 2;
    if (macro.m_bMacroDisabled)
        return macro.m_nState == 0;

    std::string script;
    const CCamElementPointer self(CCamElementPointer::kMacro, &macro);
    const bool lists = macro.HasFormulas() ? WriteCamVariableScript(self, script) : CamVariableListsReadable(self);
    // When the variable lists cannot be read, the formulas are not evaluated. The elements are
    // still processed, with the values they hold.
    if (!lists || !macro.EvaluateFormulas(script))
        macro.m_nState = 3;

    for (const auto& s : macro.SubMacros())
        if (!ConvertNewStyle(*s, bg, level))
            macro.m_nState = 3;

    // A snapshot: division replaces elements of the macro while this runs.
    std::vector<CNewBasicElement*> elements;
    for (const auto& e : macro.BasicElements())
        elements.push_back(e.get());

    for (CNewBasicElement* e : elements) {
        if (e->m_bDisabled)
            continue;
        if (level == 0) {
            // m_MakroEintrag belongs to the macro on which Convert was called, not to the macro
            // being walked, so elements of nested sub-macros also add their steps to that one
            // call.
            if (!ConvertBasicElement(*e, m_MakroEintrag, bg, wallWise))
                macro.m_nState = 3;
            const int n = e->GetBasisEintragCount();
            if (n > 0) {
                CBasisEintrag* first = AsEntry(e->GetBasisEintrag(0));
                CBasisEintrag* last = AsEntry(e->GetBasisEintrag(n - 1));
                // Links the chain of entries across element borders: the last entry of the
                // predecessor with the first one here, in both directions. A neighbour not yet
                // converted has no entries and is skipped; the link is made when its turn comes.
                // If A is converted before its successor B, A finds nothing to link, and B then
                // ties itself to A's last entry.
                if (CNewBasicElement* p = e->GetPredecessor(); p != nullptr && p->GetBasisEintragCount() > 0) {
                    CBasisEintrag* pl = AsEntry(p->GetBasisEintrag(p->GetBasisEintragCount() - 1));
                    if (pl != nullptr && first != nullptr) {
                        pl->m_pNachfolger = first;
                        first->m_pVorgaenger = pl;
                    }
                }
                if (CNewBasicElement* s = e->GetSuccessor(); s != nullptr && s->GetBasisEintragCount() > 0) {
                    CBasisEintrag* sf = AsEntry(s->GetBasisEintrag(0));
                    if (sf != nullptr && last != nullptr) {
                        last->m_pNachfolger = sf;
                        sf->m_pVorgaenger = last;
                    }
                }
            }
        } else if (level == 3) {
            std::vector<std::unique_ptr<CNewBasicElement>> pieces;
            if (!DivideBasicElementForMachine(pieces, *e, m_MakroEintrag, bg) || pieces.empty())
                continue;
            m_bModified = 1;
            // Both names are copied before the element is removed, because e must not be used
            // after that.
            const std::string predecessor = e->m_strPredecessor;
            const std::string successor = e->m_strSuccessor;
            macro.RemoveBasicElement(e, link);
            std::vector<CNewBasicElement*> added;
            for (auto& piece : pieces) {
                added.push_back(piece.get());
                macro.AddBasicElement(std::move(piece), false, false);
            }
            // The pieces take the element's place in the chain. With two pieces, the first gets
            // the old predecessor and the second's ID as successor; the second gets the first's ID
            // and the old successor. The loop runs after all pieces are added because each one
            // needs the ID of the next.
            for (std::size_t i = 0; i < added.size(); ++i) {
                added[i]->m_strPredecessor = i == 0 ? predecessor : added[i - 1]->GetID();
                added[i]->m_strSuccessor = i + 1 == added.size() ? successor : added[i + 1]->GetID();
            }
        }
    }
    return macro.m_nState == 0;
}

// Deletes the earlier steps, reads the macro header, sets placement and parameters in the call and
// has the macro interpreted. A disabled macro passes even with an unreadable header or a different
// parameter count, but is not interpreted.
bool CConvertMacro::ConvertOldStyle(CConvertMacroBg& bg, int level)
{
    CMakroEintrag& call = m_MakroEintrag;
    COldMacroData& old = *GetOldMacroData();

    if (!call.m_Schritte.empty()) {
        if (CBasisEintrag* first = StepEntry(0)) {
            const std::string& id = first->GetID();
            // The part of the ID before the last dot names the parent: "A.3" gives "A". If it
            // differs from this macro's ID, the entries are given new IDs before they are deleted.
            const std::size_t dot = id.rfind('.');
            if ((dot == std::string::npos ? id : id.substr(0, dot)) != GetID())
                SetParentPointers();
        }
        CBasisEintragListe& list = bg.GetBasisEintraege();
        while (!call.m_Schritte.empty()) {
            // The front step is taken each time, and the size shows whether the BG has already
            // dropped it. Each pass thus shortens the list and the loop ends; a bad index or a
            // refused deletion ends it with false and leaves the remaining steps.
            const std::size_t before = call.m_Schritte.size();
            const int index = call.m_Schritte.front();
            if (index >= list.GetSize() || !bg.BasisEintragLoeschen(index, true))
                return false;
            // A BG that does not correct the steps itself: drop the step here.
            if (call.m_Schritte.size() == before)
                call.m_Schritte.erase(call.m_Schritte.begin());
        }
    }

    call.m_nMaschinenTyp = bg.GetMaschinenTyp();
    call.m_MakroDaten.m_strMakroDatei = old.Macro_Name;
    const std::string directory =
        g_pGlobalMachineManager != nullptr ? g_pGlobalMachineManager->GetDirectorySystem(call.m_nMaschinenTyp) : "";
    old.Macro_Path = directory;
    call.m_MakroDaten.m_strVerzeichnis = directory;
    call.m_nAufteilen = old.Cross_Cut_Macro ? 1 : 0;

    // The side set by Convert is kept across MakroKopfLesen and written back after it, so what the
    // header read leaves in the macro data does not replace it.
    const int side = call.m_MakroDaten.m_nSeite;
    CParameterArray& header = bg.GetKopfParameter();
    if (call.MakroKopfLesen(header) != 0) {
        if (!m_bMacroDisabled)
            return false;
        call.m_nStatus = 0;
        call.m_FehlerInfo = CHWQFehlerInfo();
    }
    call.m_MakroDaten.m_nSeite = side;
    call.m_MakroDaten.m_nDrehungKopie = 0;
    call.m_MakroDaten.m_nSpiegelUmkehr = 0;
    call.m_MakroDaten.m_nSeitenCode = 0;

    const int z = ZeroPointIndexOnPlane(m_Origin);
    // A right-handed origin is expressed as rotation plus mirroring, a left-handed one as rotation
    // alone. Index 0 becomes rotation 3 with mirror code 1, and index 3 becomes rotation 0 with
    // mirror code 2. InitFromMakroEintrag reverses this, (3 + 1) % 4 = 0 and (0 + 3) % 4 = 3, so
    // its offsets and these two tables must be changed together.
    if (m_Origin.IsRightHanded()) {
        static const int kZero[4] = {3, 0, 1, 0};
        static const int kMirror[4] = {1, 1, 1, 2};
        // The double modulo keeps a negative index inside the tables: -1 becomes 3.
        const int k = ((z % 4) + 4) % 4;
        call.m_MakroDaten.m_nDrehung = kZero[k];
        call.m_MakroDaten.m_nSpiegelachsen = kMirror[k];
    } else {
        call.m_MakroDaten.m_nDrehung = z;
        call.m_MakroDaten.m_nSpiegelachsen = 0;
    }

    char table[16];
    // Pads the number to two digits with zeros: 7 gives "07" and 12 stays "12".
    std::snprintf(table, sizeof table, "%2d", old.Table_Index);
    for (char* p = table; *p != '\0'; ++p)
        if (*p == ' ')
            *p = '0';
    call.m_MakroDaten.m_strTabellenNr = table;

    // Header and model parameters are paired by position alone, so values are copied only when the
    // counts agree.
    const bool countsEqual = m_Parameters.size() == header.size();
    if (countsEqual) {
        const int number = MacroNumber(old.Macro_Name);
        for (std::size_t i = 0; i < header.size(); ++i) {
            CCamParameter& p = m_Parameters[i];
            header[i].m_dWert = p.Value;
            // Macros 900 to 999 count parameters of axis code 4 with the opposite sign. For
            // "M000950" a model value of 12 goes into the header as -12 while the model keeps 12;
            // InitFromMakroEintrag turns the sign back.
            if (number >= 900 && number <= 999 && header[i].m_nAchse == 4)
                header[i].m_dWert = -header[i].m_dWert;
            p.Axis = CamAxisFromRelation(header[i].m_nAchse);
        }
    } else if (!m_bMacroDisabled) {
        return false;
    }

    if (countsEqual && !m_bMacroDisabled && level != 2) {
        std::string script;
        const CCamElementPointer self(CCamElementPointer::kMacro, this);
        const bool lists = HasFormulas() ? WriteCamVariableScript(self, script) : CamVariableListsReadable(self);
        if (!lists || !EvaluateFormulas(script))
            m_nState = 3;
        ParameterTabellen& tables = bg.GetBgTabellen();
        // The interpreter gets the header as table U by address, so the header must already hold
        // the macro's values.
        tables.Tabelle(ParameterTabellen::U) = &header;
        if (call.Interpretieren(tables, level == 1 ? 15 : 8) != 0)
            call.m_nStatus = 3;
        // Steps are numbered from 1 in the IDs, as in SetParentPointers.
        for (std::size_t i = 0; i < call.m_Schritte.size(); ++i)
            if (CBasisEintrag* e = StepEntry(static_cast<int>(i)))
                e->SetID(GetID(), static_cast<long>(i + 1), &self);
        if (GetBasicElementCount() == 1 && GetBasicElement(0)->GetType() == 12) {
            CBasisEintrag* first = StepEntry(0);
            if (first != nullptr && NotchParameterBlock(*first) != nullptr)
                for (std::size_t i = 0; i < call.m_Schritte.size(); ++i)
                    if (CBasisEintrag* e = StepEntry(static_cast<int>(i));
                        e != nullptr && e->GetBasiselementNummer() == 33)
                        FillNotchPoints(*e, bg);
        }
        call.m_Datei = krv::MakroDatei();
        m_nState = call.m_nStatus;
    } else {
        // Without interpretation the call keeps the header as its parameters, the table from which
        // InitFromMakroEintrag reads.
        call.m_MakroParameter = header;
    }

    for (std::size_t i = 0; i < call.m_Schritte.size(); ++i)
        if (CBasisEintrag* e = StepEntry(static_cast<int>(i)))
            e->m_nEintragNummer = bg.NaechsteEintragNummer();

    // The call counts Z against the model's direction, so (10, 5, 3) becomes (10, 5, -3).
    // InitFromMakroEintrag negates it in the same way.
    m_ZeroPoint.ReferencePosition.SetVector(CVektor(call.m_dNullpunkt[0], call.m_dNullpunkt[1], -call.m_dNullpunkt[2]));
    return true;
}

// The way back from a call record to an old-style macro. The macro data, name and parameters are
// set before the plane is looked up, so after a false result the macro is already partly filled.
bool CConvertMacro::InitFromMakroEintrag(const CMakroEintrag& call, const CConvertMacroBg& bg)
{
    auto old = std::make_unique<COldMacroData>();
    old->Macro_Name = call.m_MakroDaten.m_strMakroDatei;
    old->Macro_Path = call.m_MakroDaten.m_strVerzeichnis;
    old->Table_Index = std::atoi(call.m_MakroDaten.m_strTabellenNr.c_str());
    old->Cross_Cut_Macro = call.m_nAufteilen != 0;
    // The number must be read before old is moved into the macro.
    const int number = MacroNumber(old->Macro_Name);
    SetOldMacroData(std::move(old));
    m_strName = call.m_MakroDaten.m_strMakroName;
    m_bMacroDisabled = call.m_nGesperrt != 0;

    const CParameterArray& table = call.m_MakroParameter;
    m_Parameters.assign(table.size(), CCamParameter());
    for (std::size_t i = 0; i < table.size(); ++i) {
        const CParameterEintrag& t = table[i];
        m_Parameters[i].SetFromParameterEintrag(t.m_strName, t.m_dWert, std::string(), false, t.m_nAchse, t.m_nEinheit);
        // The table supplies plain values, so the parameters start without formulas.
        m_Parameters[i].Formula.clear();
        if (number >= 900 && number <= 999 && t.m_nAchse == 4)
            m_Parameters[i].Value = -m_Parameters[i].Value;
    }

    const std::string name = GetWorkSideName(call.m_MakroDaten.m_nSeite);
    const CCoordinateSystem* plane = nullptr;
    for (int i = 0; i < bg.GetProgrammingPlaneCount() && plane == nullptr; ++i) {
        const CCoordinateSystem* p = bg.GetProgrammingPlane(i);
        if (p != nullptr && !name.empty() && p->GetName() == name)
            plane = p;
    }
    if (plane == nullptr)
        return false;

    m_Origin.SetReferenceSystem(plane);
    const int m = call.m_MakroDaten.m_nSpiegelachsen;
    const int k = call.m_MakroDaten.m_nDrehung;
    // One mirrored axis changes the handedness. Two together amount to a half turn, so code 3 only
    // adds 2 to the rotation: rotation 1 with code 3 gives index 3, unmirrored.
    const bool mirror = ((m & 1) != 0) != ((m & 2) != 0);
    static const int kOffset[4] = {0, 1, 3, 2};
    const int offset = m >= 0 && m <= 3 ? kOffset[m] : 0;
    if (!m_Origin.RotateZeroPoint(((k + offset) % 4 + 4) % 4, mirror))
        return false;
    if (mirror)
        ToggleHandedness();
    m_Origin.ReferencePosition.SetVector(CVektor(call.m_dNullpunkt[0], call.m_dNullpunkt[1], -call.m_dNullpunkt[2]));
    return true;
}

// Appends the contour of the macro's single notch element to the entry's parameter block as X, Y,
// Z triples in the system of the entry's working side. Every point is transformed before the first
// is appended, so a false result leaves the block as it was.
bool CConvertMacro::FillNotchPoints(CBasisEintrag& entry, const CConvertMacroBg& bg)
{
    if (GetBasicElementCount() != 1)
        return false;
    CParameterArray* block = NotchParameterBlock(entry);
    // The limit also guards against appending twice: a block of 8 has at least 11 parameters once
    // it has received a point.
    if (block == nullptr || block->size() > 8)
        return false;

    const CCoordinateSystem* plane = nullptr;
    const CCoordinateSystem* base = nullptr;
    const std::string sideName = GetWorkSideName(entry.GetBearbeitungsseite());
    for (int i = 0; i < bg.GetProgrammingPlaneCount(); ++i) {
        const CCoordinateSystem* p = bg.GetProgrammingPlane(i);
        if (p == nullptr)
            continue;
        if (plane == nullptr && !sideName.empty() && p->GetName() == sideName)
            plane = p;
        if (base == nullptr && p->GetName() == "Profil_Basis")
            base = p;
    }
    if (plane == nullptr)
        return false;

    CCoordinateSystem local;
    local.SetReferenceSystem(plane);
    local.RotateZeroPoint(entry.GetSpiegelachse(), entry.IstGespiegelt());
    // Mirroring reverses the handedness of the local system, and the angle is computed anew to
    // match.
    if (entry.IstGespiegelt()) {
        local.SetRightHanded(!local.IsRightHanded());
        local.ComputeRotationAngle();
    }

    CNotchCurve contour;
    CVektorArray points;
    if (!KlinkungKonturAusElement(*GetBasicElement(0), contour) || !contour.InPunkteWandeln(points))
        return false;
    double minZ = 0.0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        CVektor v = points[i];
        if (!local.MainToRelativSystem(v, true, base))
            return false;
        points[i] = v;
        // The first point sets the minimum. Starting from 0.0 alone would give 0 for heights 5, 3
        // and 8 instead of 3.
        if (i == 0 || v.z < minZ)
            minZ = v.z;
    }
    for (const CVektor& v : points) {
        CParameterEintrag x(2, "X-Wert", "", v.x);
        x.m_nAchse = 0;
        CParameterEintrag y(2, "Y-Wert", "", v.y);
        y.m_nAchse = 2;
        CParameterEintrag zz(2, "Z-Wert", "", v.z);
        zz.m_nAchse = 4;
        block->push_back(x);
        block->push_back(y);
        block->push_back(zz);
    }
    // In a block of 8, indices 2 and 7 are the entry's own parameters ahead of the points. The
    // third is reduced by the lowest Z: with minZ = -20, a value of 5 becomes 25.
    if (block->size() > 2)
        (*block)[2].m_dWert -= minZ;
    if (block->size() > 7)
        (*block)[7].m_dWert = 0.0;
    return true;
}

// ---- Machine-entry bookkeeping ------------------------------------------------

bool CConvertMacro::ClearBasisEintragLinks()
{
    // Old-style macros keep their links here, and the result is true for both kinds.
    if (!IsOldStyle())
        CNewMacro::ClearBasisEintragLinks();
    return true;
}

void CConvertMacro::RebuildBasisEintragList(CConvertMacroBg& bg)
{
    // The list is a copy of pointers in step order. It does not follow later changes of the step
    // list and must then be built again; indices beyond the BG's list are skipped.
    m_BasisEintraege.RemoveAll();
    CBasisEintragListe& list = bg.GetBasisEintraege();
    for (const std::uint16_t index : m_MakroEintrag.m_Schritte)
        if (index < list.size())
            m_BasisEintraege.Add(list[index]);
}

void CConvertMacro::SetParentPointers()
{
    if (!IsOldStyle()) {
        CNewMacro::SetParentPointers();
        return;
    }
    const CCamElementPointer self(CCamElementPointer::kMacro, this);
    // A macro held by a BG reaches its entries through the step list, any other through its own
    // m_BasisEintraege. Both ways number from 1.
    if (HeldByBg()) {
        for (std::size_t i = 0; i < m_MakroEintrag.m_Schritte.size(); ++i)
            if (CBasisEintrag* e = StepEntry(static_cast<int>(i)))
                e->SetID(GetID(), static_cast<long>(i + 1), &self);
    } else {
        for (int i = 0; i < m_BasisEintraege.GetSize(); ++i)
            if (CBasisEintrag* e = m_BasisEintraege[i])
                e->SetID(GetID(), i + 1, &self);
    }
}

void CConvertMacro::RenameReferences(const std::string& oldId, const std::string& newId)
{
    if (!IsOldStyle()) {
        CNewMacro::RenameReferences(oldId, newId);
        return;
    }
    if (HeldByBg()) {
        for (std::size_t i = 0; i < m_MakroEintrag.m_Schritte.size(); ++i)
            if (CBasisEintrag* e = StepEntry(static_cast<int>(i)))
                e->RenameReferences(oldId, newId);
    } else {
        for (CBasisEintrag* e : m_BasisEintraege)
            if (e != nullptr)
                e->RenameReferences(oldId, newId);
    }
}

void CConvertMacro::ClearID()
{
    if (!IsOldStyle()) {
        CNewMacro::ClearID();
        return;
    }
    if (HeldByBg())
        for (std::size_t i = 0; i < m_MakroEintrag.m_Schritte.size(); ++i)
            if (CBasisEintrag* e = StepEntry(static_cast<int>(i)))
                e->ClearID();
}

// ---- The BG's list --------------------------------------------------------------

void CConvertMacro_pArray::DeleteAll()
{
    // The macros leave the list from the last to the first.
    while (!empty())
        pop_back();
}

// Searches for the call by address, so a copy with equal content is not found. The search begins
// at the last hit and wraps round: with 5 macros and the last hit at 3, the order is 3, 4, 0, 1,
// 2.
CConvertMacro* CConvertMacro_pArray::GetConvertMacroFromMakroEintrag(const CMakroEintrag* call, int* index) const
{
    if (index != nullptr)
        *index = -1;
    const int n = GetSize();
    // The list may have shrunk since the last hit, hence the clamp; the inner max keeps its bounds
    // valid for an empty list. Relaxed order is enough because the value is only a starting point
    // and every candidate is compared again.
    const int start = std::clamp(m_nLastFound.load(std::memory_order_relaxed), 0, std::max(n - 1, 0));
    for (int k = 0; k < n; ++k) {
        const int i = start + k < n ? start + k : start + k - n;
        CConvertMacro* c = GetAt(i);
        if (c != nullptr && &c->GetMakroEintrag() == call) {
            m_nLastFound.store(i, std::memory_order_relaxed);
            if (index != nullptr)
                *index = i;
            return c;
        }
    }
    return nullptr;
}

CNewBasicElement* CConvertMacro_pArray::GetBasicElementFromID(const std::string& id) const
{
    for (const auto& c : *this)
        if (c != nullptr)
            if (CNewBasicElement* e = c->GetBasicElementFromID(id))
                return e;
    return nullptr;
}

// Compares only the IDs of the macros in this list, not those of their sub-macros.
CMakroEintrag* CConvertMacro_pArray::GetMacroFromID(const std::string& id) const
{
    for (const auto& c : *this)
        if (c != nullptr && c->GetID() == id)
            return &c->GetMakroEintrag();
    return nullptr;
}
