/*
 * Supplies the surroundings for tests of bar files: a global machine manager swapped in for a
 * scope, a stand-alone profile loader, and a text dump of a bar. Dump writes the bar's own fields
 * and then goes down through planes, macros and basic elements, with the smaller Dump functions
 * appending to one stream. Two bars with equal dumped fields give the same text, so a bar can be
 * compared before and after a write and read. ManagerGuard has to outlive the code that uses the
 * global manager, because the global points into the guard.
 */
#pragma once
// Test helpers: a profile loader that needs no database, a bar with every
// kind of content, and a dump of every field a bar file carries.

#include <sstream>
#include <string>

#include "camdata/XmlBarElement.h"
#include "frame/GlobalMachineManager.h"
#include "profiles/ProfileDataYrk.h"

namespace camtest {

// A manager with this model (type 8) as active machine and a job directory,
// installed for the lifetime of the guard.
struct ManagerGuard {
    CGlobalMachineManager manager;
    // Taken while the members initialise, before the constructor body replaces the global. Nested
    // guards therefore restore the right manager as long as they end in reverse order, which local
    // variables do.
    CGlobalMachineManager* previous = g_pGlobalMachineManager;
    explicit ManagerGuard(const std::string& jobDir = {})
    {
        manager.m_ActivMachine = CMachineIdentifier(8, 1);
        manager.m_strDirAuftragsdateien = jobDir;
        g_pGlobalMachineManager = &manager;
    }
    ~ManagerGuard() { g_pGlobalMachineManager = previous; }
    // A copy would put the old manager back when it ends, although the first guard is still in
    // use, and the global would keep the address of the first guard's manager.
    ManagerGuard(const ManagerGuard&) = delete;
    ManagerGuard& operator=(const ManagerGuard&) = delete;
};

// Profiles "<article>.<fix>" of a 70 x 64 cross-section.
inline bool LoadTestProfile(const std::string& name, CProfilPointer& holder, int)
{
    // Any name loads, and the machine type is ignored: the name is only stored, so two articles
    // differ in name but have the same cross-section.
    auto p = std::make_unique<CProfileDataYrk>();
    p->m_strName = name;
    p->m_Common.DxfWidth = 70.0;
    p->m_Common.DxfHeight = 64.0;
    // The holder is handed the profile by move, so p is empty afterwards and must not be used.
    holder.Uebernehmen(std::move(p));
    return true;
}

inline std::string Num(double v)
{
    std::ostringstream s;
    // 17 significant digits tell any two different finite doubles apart, so a value that changed
    // in its last bit shows up; 0.1 comes out as 0.10000000000000001.
    s.precision(17);
    s << v;
    return s.str();
}

inline void DumpParameter(std::ostream& o, const CCamParameter& p)
{
    // The bars keep empty texts visible: a parameter without a formula has two of them in a row
    // after its value, and cannot be mistaken for one whose formula equals the axis.
    o << "[" << p.Name << "|" << Num(p.Value) << "|" << p.Formula << "|" << p.Axis << "|" << p.Unit << "]";
}
inline void DumpVector(std::ostream& o, const CCamVector& v)
{
    DumpParameter(o, v.X);
    DumpParameter(o, v.Y);
    DumpParameter(o, v.Z);
}
inline void DumpSystem(std::ostream& o, const CCoordinateSystem& s)
{
    const auto& id = s.GetIdentifer();
    o << "sys(" << id.Type << "," << id.Identifer << "," << id.Name << "," << s.IsRightHanded() << ","
      << s.Zero_Point_Index << ",";
    // The reference is written by type, number and name and not by address, since the planes of
    // two equal bars lie at different addresses. A system without a reference leaves the place
    // between the commas empty.
    const CCoordinateSystem* r = s.GetReferenceSystem();
    if (r != nullptr)
        o << "ref " << r->GetIdentifer().Type << "/" << r->GetIdentifer().Identifer << "/" << r->GetName();
    o << ",";
    DumpVector(o, s.ReferencePosition);
    DumpVector(o, s.DirectionVector);
    DumpVector(o, s.ReferenceVector);
    DumpVector(o, s.ExpansionVector);
    o << "," << Num(s.GetA()) << "," << Num(s.GetB()) << "," << Num(s.GetC()) << ")\n";
}
inline void DumpCurve(std::ostream& o, const CGeoCurve& c)
{
    for (int i = 0; i < c.GetSize(); ++i) {
        o << "curve" << c[i].Type;
        // Type 1 is an arc and has a third point; any other type is written from the line record.
        if (c[i].Type == 1) {
            DumpVector(o, c[i].Arc.StartPoint);
            DumpVector(o, c[i].Arc.EndPoint);
            DumpVector(o, c[i].Arc.ArcPoint);
        } else {
            DumpVector(o, c[i].Line.StartPoint);
            DumpVector(o, c[i].Line.EndPoint);
        }
        o << "\n";
    }
}
inline void DumpDataSet(std::ostream& o, const CBasicElementDataSet& d)
{
    o << "ds " << d.GetType() << " " << d.SerialNumber << " " << d.Zeropoint_Index << " ";
    // Only the record that belongs to the type is written. A data set can hold leftovers in its
    // other records, for example a circle diameter after a rectangle was assigned to it, and these
    // must not make two dumps differ.
    switch (d.GetType()) {
    case 1: DumpParameter(o, d.Circle->Depth), DumpParameter(o, d.Circle->Diameter); break;
    case 2:
        DumpParameter(o, d.Countersink->Depth), DumpParameter(o, d.Countersink->Diameter),
            DumpParameter(o, d.Countersink->Angle);
        break;
    case 3:
        // The list holds addresses, so the loop reads the parameters in place, in the order given
        // here.
        for (auto* p : {&d.Arcslot->Depth, &d.Arcslot->Width, &d.Arcslot->Radius, &d.Arcslot->EditingAngle,
                        &d.Arcslot->StartAngle})
            DumpParameter(o, *p);
        break;
    case 4:
        for (auto* p : {&d.Slot->Depth, &d.Slot->Width, &d.Slot->Length})
            DumpParameter(o, *p);
        break;
    case 5:
        for (auto* p : {&d.Rectangle->Depth, &d.Rectangle->Width, &d.Rectangle->Length, &d.Rectangle->CornerRadius})
            DumpParameter(o, *p);
        break;
    case 6:
        for (auto* p : {&d.Keyhole->Depth, &d.Keyhole->Width, &d.Keyhole->Length, &d.Keyhole->Diameter})
            DumpParameter(o, *p);
        break;
    case 7:
        for (auto* p : {&d.Tapedhole->Depth, &d.Tapedhole->TappingDrillHoleDepthOffset, &d.Tapedhole->Diameter})
            DumpParameter(o, *p);
        break;
    case 8: DumpVector(o, d.Line->EndPoint), DumpParameter(o, d.Line->Depth), DumpParameter(o, d.Line->Width); break;
    case 9:
        // Depth, width and corner radius of a polyline are plain numbers without a formula, hence
        // Num here and not DumpParameter.
        o << Num(d.Polyline->Depth) << " " << Num(d.Polyline->Width) << " " << Num(d.Polyline->CornerRadius) << " "
          << d.Polyline->Description << "\n";
        DumpCurve(o, d.Polyline->GeoCurve);
        break;
    case 10:
        for (auto* p : {&d.SimpleCut->Depth, &d.SimpleCut->Length, &d.SimpleCut->CuttingWidth})
            DumpParameter(o, *p);
        o << d.SimpleCut->CuttingDirection;
        break;
    case 11:
        DumpVector(o, d.AngleCut->CutVector_A), DumpVector(o, d.AngleCut->CutVector_B),
            DumpParameter(o, d.AngleCut->CuttingWidth);
        break;
    case 12:
        DumpVector(o, d.Notch->NotchVector);
        o << d.Notch->Description << " " << Num(d.Notch->NotchDataVersion) << "\n";
        DumpCurve(o, d.Notch->GeoCurve);
        DumpCurve(o, d.Notch->NotchToolContour);
        break;
    // An unknown type leaves just the head line with type, serial number and zero point index.
    default: break;
    }
    o << "\n";
}
inline void DumpElement(std::ostream& o, const CNewBasicElement& e)
{
    // Some neighbouring flags are written without a gap, so a disabled element with counter
    // direction 0 reads "10". The text is good for comparing, not for parsing back.
    o << "element " << e.m_strTypeName << " " << e.GetID() << " " << e.m_strIdentity << " " << e.m_strReferencePoint
      << " " << e.m_bDisabled << e.m_nCounterDirection << " cs" << e.m_nCounterSink << " " << e.m_nPreDrillOperation
      << " " << Num(e.m_dFeedRateFactor) << " " << e.m_bWallDetection << e.m_bStartPointInProfileAllowed << " "
      << e.m_nToolBreakageCheck << " " << e.m_strPredecessor << "/" << e.m_strSuccessor << " " << e.m_strToolIdentifier
      << " " << Num(e.m_dSpeedRate) << " " << Num(e.m_dFeedRateDrill) << " " << Num(e.m_dFeedRateMill) << " "
      << Num(e.m_dForceInfeed) << " " << Num(e.m_dMaxInfeed) << " " << e.m_nHighLight << "\n";
    DumpSystem(o, e.GetOriginCoordinateSystem());
    DumpSystem(o, e.GetZeroPointCoordinateSystem());
    DumpDataSet(o, e.m_DataSet);
    for (const CWandung& w : e.m_Walls)
        o << "wall " << Num(w.m_dWert) << " " << Num(w.m_Position.x) << " " << Num(w.m_Position.y) << " "
          << Num(w.m_Position.z) << "\n";
}
inline void DumpMacro(std::ostream& o, const CNewMacro& m)
{
    o << "macro " << m.GetID() << " " << m.m_strName << " " << m.m_strIdentity << " " << m.m_strReferencePoint << " "
      << m.m_nMacroPriority << m.m_bMacroDisabled << " level" << m.m_nLevel << "\n";
    // Only a macro with old-style data gets an "old" line, so losing the record changes the dump
    // even if its fields were empty.
    if (const COldMacroData* d = m.GetOldMacroData())
        o << "old " << d->Macro_Name << " " << d->Macro_Path << " " << d->Table_Index << d->Cross_Cut_Macro << "\n";
    DumpSystem(o, m.GetOriginCoordinateSystem());
    DumpSystem(o, m.GetZeroPointCoordinateSystem());
    for (const CCamParameter& p : m.m_Parameters)
        DumpParameter(o, p);
    o << "\n";
    // Sub-macros come before basic elements, the order in which a macro numbers its children.
    // Nothing is indented; the level in the macro line shows the depth.
    for (const auto& s : m.SubMacros())
        DumpMacro(o, *s);
    for (const auto& e : m.BasicElements())
        DumpElement(o, *e);
}
inline std::string Dump(const CBarElement& b)
{
    // The fields are collected in one stream, which the helpers extend in turn, so the order of
    // the calls below is the order of the text.
    std::ostringstream o;
    o << "bar " << b.GetID() << " " << b.m_nElementTyp << " " << b.m_strOptimizationNumber << " " << b.m_nDuplexNumber
      << " fix" << b.m_nFixPosition << " " << b.m_nReferenceValue << "/" << b.m_nIsNumber << " " << Num(b.m_dLength)
      << " " << b.m_strName << "|" << b.m_strInformation << "|" << b.m_strIdentity << "|" << b.m_strUniqueID << "|"
      << b.m_strItemName << "|" << b.m_strObjectName << "|" << b.m_strItemNumber << "|" << b.m_strItemDescription << "|"
      << b.m_strProjectNumber << "|" << b.m_strProjectDescription << " " << Num(b.m_dXYPlaneStart) << " "
      << Num(b.m_dXYPlaneEnd) << " " << Num(b.m_dXZPlaneStart) << " " << Num(b.m_dXZPlaneEnd) << " "
      << b.m_nWallDetection << b.m_nEmptyBar << b.m_nFixedMachiningSequence << b.m_nFixedStop << b.m_nUsePresettings
      << " v" << b.m_nBarVersion << "\n";
    const CCamArticle& a = b.m_Article;
    o << "article " << a.Name << " " << a.System << " " << a.Manufacturer << " " << Num(a.Height) << " "
      << Num(a.Length) << " " << Num(a.Width) << "\n";
    for (const auto& [k, s] : b.m_Surfaces)
        o << "surface " << k << " " << s.CoatingID << " " << s.Coating << " " << s.ColourID << " " << s.Colour << "\n";
    for (const CCamParameter& p : b.m_Parameters)
        DumpParameter(o, p);
    o << "\n";
    // Planes precede the macros and elements whose systems refer to them, so a reference such as
    // "ref 2/1/oben" can be looked up further up in the dump.
    for (const auto& s : b.ProgrammingPlanes())
        DumpSystem(o, *s);
    for (const auto& m : b.Macros())
        DumpMacro(o, *m);
    for (const auto& e : b.BasicElements())
        DumpElement(o, *e);
    const CShiftCut& sc = b.m_ShiftCut;
    o << "shift " << Num(sc.DataVersion) << sc.ShiftCut_Active << Num(sc.Max_Cut_Overlap) << sc.Cut_Direction
      << Num(sc.BaseOffsetStart) << Num(sc.BaseOffsetEnd) << Num(sc.Profile_Length) << sc.Repetion
      << sc.Use_max_Repetion << sc.No_Cut_Mode << Num(sc.CuttingWidth) << "\n";
    // Each group writes its head even when it is empty, so the number of groups can be seen.
    // Clamps share the head line, machinings get a line each.
    for (const CPresetting& g : b.m_Presettings) {
        o << "group";
        for (const CClampPresetting& c : g.m_Clamps)
            o << " clamp " << Num(c.Position);
        o << "\n";
        for (const CMachiningSetting& s : g.m_Machinings)
            o << "setting " << s.m_strID << " " << s.m_ToolPlace.m_nPlatzNr << "/" << s.m_ToolPlace.m_nStockNr << " "
              << s.m_nWorkUnit << " " << s.m_nWorkDirection << " " << s.m_nEvaluateLevel << " "
              << Num(s.m_RotateAngle.A) << " " << Num(s.m_RotateAngle.B) << " " << Num(s.m_RotateAngle.C) << " "
              << s.m_nTablePosition << "\n";
    }
    return o.str();
}

}  // namespace camtest
