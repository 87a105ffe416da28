/*
 * Holds the parameters of one basic element, where m_nType (1 to 12) selects which of the records
 * counts. Checking, evaluating and finding formulas go through CheckedItems, and depth access
 * through DepthOf, while ParameterRows feeds both VisitParameterValues and FillParameterTable; a
 * new kind has to be considered in each of these switches and in the assignments. Const access
 * reads a shared record, and non-const access first gives the data set its own. Default records
 * and parameter names are cached per host link behind two locks, the constructor's being taken
 * before that of MakeDataSetParameter.
 */
#include "camdata/BasicElementDataSet.h"

#include <array>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

#include "camdata/CoordinateSystem.h"
#include "foundation/Curve.h"
#include "foundation/HostLink.h"
#include "platform/Text.h"

namespace {
// Without a host link the text is empty, so data sets can still be built, with unnamed parameters.
std::string HostText(unsigned id)
{
    krv::HostLink* host = krv::GetHostLink();
    return host != nullptr ? host->LoadText(id) : std::string();
}

// A record to read, from a const data set; to change, from another (then the
// data set's own).
template <class T>
const T& Rec(const krv::SharedCopy<T>& r)
{
    return r.Read();
}
template <class T>
T& Rec(krv::SharedCopy<T>& r)
{
    // Merely listing items through a non-const data set comes here too, so code that just reads
    // should hold the set as const and leave the record shared.
    return r.Write();
}

// One checked item: a parameter or a whole vector (const when read from a
// const data set).
template <bool Const>
struct Item {
    // A listed item has exactly one of p and v set; the loops test p and otherwise use v without a
    // further check.
    std::conditional_t<Const, const CCamParameter, CCamParameter>* p = nullptr;
    std::conditional_t<Const, const CCamVector, CCamVector>* v = nullptr;
};

// The items of a kind (five at most), kept in place: they are listed at
// every check and evaluation.
template <bool Const>
class Items {
public:
    Items() = default;
    // Not explicit, so that CheckedItems can return a braced list. The count is the number of
    // arguments, and a sixth one fails to compile.
    template <class... I>
    Items(const I&... items) : m_Items{items...}, m_nCount(sizeof...(I))  // NOLINT: a list, as a vector takes it
    {
        static_assert(sizeof...(I) <= 5);
    }
    const Item<Const>* begin() const { return m_Items.data(); }
    // Ends at the count and not at the array's end, because the unused slots hold two null
    // pointers.
    const Item<Const>* end() const { return m_Items.data() + m_nCount; }

private:
    std::array<Item<Const>, 5> m_Items{};
    std::size_t m_nCount = 0;
};

// The parameters of the active kind in the order they are checked and evaluated.
template <class DataSet>
Items<std::is_const_v<DataSet>> CheckedItems(DataSet& s, bool& known)
{
    using I = Item<std::is_const_v<DataSet>>;
    // Tells an empty list of a known kind from that of an unknown type, which IsFormulaOk and
    // EvaluateFormulas must refuse.
    known = true;
    // The pointers lead into the data set's records, so a list is meant for immediate use and must
    // not outlive the set.
    auto P = [](auto& p) { return I{&p, nullptr}; };
    auto V = [](auto& v) { return I{nullptr, &v}; };
    switch (s.m_nType) {
    case 1: return {P(Rec(s.Circle).Diameter), P(Rec(s.Circle).Depth)};
    case 2: {
        auto& c = Rec(s.Countersink);
        return {P(c.Diameter), P(c.Depth), P(c.Angle)};
    }
    case 3: {
        auto& a = Rec(s.Arcslot);
        return {P(a.StartAngle), P(a.EditingAngle), P(a.Radius), P(a.Width), P(a.Depth)};
    }
    case 4: {
        auto& l = Rec(s.Slot);
        return {P(l.Length), P(l.Width), P(l.Depth)};
    }
    case 5: {
        auto& r = Rec(s.Rectangle);
        return {P(r.Length), P(r.Width), P(r.CornerRadius), P(r.Depth)};
    }
    case 6: {
        auto& k = Rec(s.Keyhole);
        return {P(k.Diameter), P(k.Length), P(k.Width), P(k.Depth)};
    }
    case 7: {
        auto& t = Rec(s.Tapedhole);
        return {P(t.Diameter), P(t.Depth), P(t.TappingDrillHoleDepthOffset)};
    }
    case 8: {
        auto& l = Rec(s.Line);
        // The end point is checked and evaluated as one vector here, whereas ParameterRows lists
        // its three coordinates singly.
        return {V(l.EndPoint), P(l.Width), P(l.Depth)};
    }
    // Polyline and notch are known kinds with nothing to check, so IsFormulaOk and
    // EvaluateFormulas succeed for them.
    case 9:
    case 12: return {};
    case 10: {
        auto& c = Rec(s.SimpleCut);
        return {P(c.Length), P(c.Depth)};
    }
    case 11: {
        auto& c = Rec(s.AngleCut);
        return {V(c.CutVector_A), V(c.CutVector_B)};
    }
    default: known = false; return {};
    }
}

// Returns null for polyline, angle cut, notch and unknown types. The polyline's depth is a plain
// number and not a parameter, so GetDepth and SetDepth deal with it before calling this. The
// decltype is not evaluated and therefore un-shares nothing; it gives the null pointer the same
// type as the other returns.
template <class DataSet>
auto* DepthOf(DataSet& s)
{
    using P = decltype(&Rec(s.Circle).Depth);
    switch (s.m_nType) {
    case 1: return &Rec(s.Circle).Depth;
    case 2: return &Rec(s.Countersink).Depth;
    case 3: return &Rec(s.Arcslot).Depth;
    case 4: return &Rec(s.Slot).Depth;
    case 5: return &Rec(s.Rectangle).Depth;
    case 6: return &Rec(s.Keyhole).Depth;
    case 7: return &Rec(s.Tapedhole).Depth;
    case 8: return &Rec(s.Line).Depth;
    case 10: return &Rec(s.SimpleCut).Depth;
    default: return static_cast<P>(nullptr);
    }
}

bool TransformCurve(CGeoCurve& curve, const CCoordinateSystem* s, const CCoordinateSystem* t,
                    const CCoordinateSystem* m)
{
    bool ok = true;
    for (int i = 0; i < curve.GetSize(); ++i) {
        CGeoCurveElement& e = curve[i];
        if (e.Type == CGeoCurveElement::kBogen) {
            // Each transform stands to the left of &&, so it runs even after an earlier failure. A
            // false result therefore means that some points failed, not that the rest were left
            // alone. An empty curve gives true.
            ok = e.Arc.ArcPoint.TransformToSystem(s, t, m, true) && ok;
            ok = e.Arc.EndPoint.TransformToSystem(s, t, m, true) && ok;
            ok = e.Arc.StartPoint.TransformToSystem(s, t, m, true) && ok;
        } else if (e.Type == CGeoCurveElement::kLinie) {
            ok = e.Line.StartPoint.TransformToSystem(s, t, m, true) && ok;
            ok = e.Line.EndPoint.TransformToSystem(s, t, m, true) && ok;
        } else {
            // An element that is neither arc nor line is left unchanged and makes the result
            // false, while the loop goes on.
            ok = false;
        }
    }
    return ok;
}
}  // namespace

CCamParameter MakeDataSetParameter(unsigned nameId, int unit)
{
    // The host's texts do not change while its link is installed: looked up
    // once per link (shared under a lock; per-thread copies would keep the
    // module loaded for as long as the thread lives).
    static std::mutex lock;
    static krv::HostLink* cachedLink = nullptr;
    static std::map<unsigned, krv::SharedText> names;
    // Held during the host's text lookup as well. The mutex is not recursive, so LoadText must not
    // lead back into this function.
    std::lock_guard<std::mutex> guard(lock);
    krv::HostLink* link = krv::GetHostLink();
    // No link counts as a state of its own: the empty names gathered without a host are dropped as
    // soon as one is installed.
    if (link != cachedLink) {
        names.clear();
        cachedLink = link;
    }
    auto it = names.find(nameId);
    if (it == names.end())
        it = names.emplace(nameId, HostText(nameId)).first;
    CCamParameter p;
    p.Name = it->second;
    p.Unit = unit;
    return p;
}

CBasicElementDataSet::CBasicElementDataSet()
{
    // The default records carry names from the host's texts: built once per
    // host link and shared, never changed, by every data set made under it.
    struct Defaults {
        krv::SharedCopy<CBasicElementCircleDataSet> Circle{CBasicElementCircleDataSet()};
        krv::SharedCopy<CBasicElementCountersinkDataSet> Countersink{CBasicElementCountersinkDataSet()};
        krv::SharedCopy<CBasicElementSlotDataSet> Slot{CBasicElementSlotDataSet()};
        krv::SharedCopy<CBasicElementArcslotDataSet> Arcslot{CBasicElementArcslotDataSet()};
        krv::SharedCopy<CBasicElementRectangleDataSet> Rectangle{CBasicElementRectangleDataSet()};
        krv::SharedCopy<CBasicElementKeyholeDataSet> Keyhole{CBasicElementKeyholeDataSet()};
        krv::SharedCopy<CBasicElementTapedholeDataSet> Tapedhole{CBasicElementTapedholeDataSet()};
        krv::SharedCopy<CBasicElementNotchDataSet> Notch{CBasicElementNotchDataSet()};
        krv::SharedCopy<CBasicElementSimpleCutDataSet> SimpleCut{CBasicElementSimpleCutDataSet()};
        krv::SharedCopy<CBasicElementAngleCutDataSet> AngleCut{CBasicElementAngleCutDataSet()};
        krv::SharedCopy<CBasicElementPolylineDataSet> Polyline{CBasicElementPolylineDataSet()};
        krv::SharedCopy<CBasicElementLineDataSet> Line{CBasicElementLineDataSet()};
    };
    static std::mutex lock;
    static krv::HostLink* cachedLink = nullptr;
    static std::unique_ptr<const Defaults> defaults;
    // Stays locked while the defaults are built, which calls MakeDataSetParameter and takes its
    // lock second. Building a record must not construct a CBasicElementDataSet, or this lock would
    // wait for itself.
    std::lock_guard<std::mutex> guard(lock);
    krv::HostLink* link = krv::GetHostLink();
    // The null test covers the first call, where link and cachedLink can both be null and would
    // look unchanged.
    if (defaults == nullptr || link != cachedLink) {
        defaults = std::make_unique<const Defaults>();
        cachedLink = link;
    }
    // Copied under the lock, because another thread that sees a new link may replace the defaults.
    // Each record stays shared until a Write on this data set.
    Circle = defaults->Circle;
    Countersink = defaults->Countersink;
    Slot = defaults->Slot;
    Arcslot = defaults->Arcslot;
    Rectangle = defaults->Rectangle;
    Keyhole = defaults->Keyhole;
    Tapedhole = defaults->Tapedhole;
    Notch = defaults->Notch;
    SimpleCut = defaults->SimpleCut;
    AngleCut = defaults->AngleCut;
    Polyline = defaults->Polyline;
    Line = defaults->Line;
}

CBasicElementLineDataSet::CBasicElementLineDataSet()
{
    EndPoint.X = MakeDataSetParameter(35244, 0);
    EndPoint.Y = MakeDataSetParameter(35245, 0);
    EndPoint.Z = MakeDataSetParameter(35246, 0);
}

// Copies the active kind's record alone, and the other records keep what the target had. Assigning
// a slot to a set whose circle has diameter 8 makes m_nType 4 and takes the slot, while the circle
// still says 8. With an unknown type, just the type, SerialNumber and Zeropoint_Index are taken.
CBasicElementDataSet& CBasicElementDataSet::operator=(const CBasicElementDataSet& s)
{
    if (this == &s)
        return *this;
    m_nType = s.m_nType;
    SerialNumber = s.SerialNumber;
    Zeropoint_Index = s.Zeropoint_Index;
    switch (s.m_nType) {
    case 1: Circle = s.Circle; break;
    case 2: Countersink = s.Countersink; break;
    case 3: Arcslot = s.Arcslot; break;
    case 4: Slot = s.Slot; break;
    case 5: Rectangle = s.Rectangle; break;
    case 6: Keyhole = s.Keyhole; break;
    case 7: Tapedhole = s.Tapedhole; break;
    case 8: Line = s.Line; break;
    case 9: Polyline = s.Polyline; break;
    case 10: SimpleCut = s.SimpleCut; break;
    case 11: AngleCut = s.AngleCut; break;
    case 12: Notch = s.Notch; break;
    default: break;
    }
    return *this;
}

// Takes the records of the inactive kinds too, so m_nType can be switched afterwards and still
// find the source's values.
void CBasicElementDataSet::AssignAll(const CBasicElementDataSet& s)
{
    if (this == &s)
        return;
    m_nType = s.m_nType;
    SerialNumber = s.SerialNumber;
    Zeropoint_Index = s.Zeropoint_Index;
    Circle = s.Circle;
    Countersink = s.Countersink;
    Slot = s.Slot;
    Arcslot = s.Arcslot;
    Rectangle = s.Rectangle;
    Keyhole = s.Keyhole;
    Tapedhole = s.Tapedhole;
    Notch = s.Notch;
    SimpleCut = s.SimpleCut;
    AngleCut = s.AngleCut;
    Polyline = s.Polyline;
    Line = s.Line;
}

// Returns false and leaves depth untouched for kinds without one, such as the angle cut and the
// notch.
bool CBasicElementDataSet::GetDepth(double& depth) const
{
    if (m_nType == kPolyline) {
        depth = Polyline->Depth;
        return true;
    }
    const CCamParameter* d = DepthOf(*this);
    if (d == nullptr)
        return false;
    depth = d->Value;
    return true;
}

// Changes the value alone; a formula the parameter may have is not touched here.
bool CBasicElementDataSet::SetDepth(double depth)
{
    if (m_nType == kPolyline) {
        Polyline.Write().Depth = depth;
        return true;
    }
    CCamParameter* d = DepthOf(*this);
    if (d == nullptr)
        return false;
    d->Value = depth;
    return true;
}

// The set is const here, so checking leaves the record shared. The first item that is not in order
// ends the check.
bool CBasicElementDataSet::IsFormulaOk() const
{
    bool known = false;
    const auto items = CheckedItems(*this, known);
    if (!known)
        return false;
    for (const auto& i : items) {
        if (i.p != nullptr ? !i.p->IsFormulaOk() : !i.v->IsFormulaOk())
            return false;
    }
    return true;
}

// Evaluates in the order of CheckedItems and stops at the first failure, so items ahead of the
// failing one already have their new values. Listing the items un-shares the active record, even
// when it holds no formula; HasFormulas can be asked first without that cost.
bool CBasicElementDataSet::EvaluateFormulas(std::string_view script)
{
    bool known = false;
    const auto items = CheckedItems(*this, known);
    if (!known)
        return false;
    for (const auto& i : items) {
        if (i.p != nullptr ? !i.p->EvaluateFormula(script) : !i.v->EvaluateFormulas(script))
            return false;
    }
    return true;
}

// The known flag is ignored because an unknown type has no items and so gives false.
bool CBasicElementDataSet::HasFormulas() const
{
    bool known = false;
    const auto items = CheckedItems(*this, known);
    for (const auto& i : items)
        if (i.p != nullptr ? i.p->HasFormula() : i.v->HasFormula())
            return true;
    return false;
}

// Converts the parts of the active record that depend on a coordinate system; lengths, widths and
// depths stay as they are.
bool CBasicElementDataSet::AdjustData(const CCoordinateSystem* s, const CCoordinateSystem* t,
                                      const CCoordinateSystem* m)
{
    switch (m_nType) {
    case kArcslot:
        // Between a right-handed and a left-handed system the sense of rotation flips, so a start
        // angle of 30 and an editing angle of 90 become -30 and -90. If s or t is null, nothing is
        // changed and the result is still true.
        if (s != nullptr && t != nullptr && s->IsRightHanded() != t->IsRightHanded()) {
            Arcslot.Write().EditingAngle.Value = -Arcslot.Write().EditingAngle.Value;
            Arcslot.Write().StartAngle.Value = -Arcslot.Write().StartAngle.Value;
        }
        return true;
    case kLine: return Line.Write().EndPoint.TransformToSystem(s, t, m, true);
    case kPolyline: return TransformCurve(Polyline.Write().GeoCurve, s, t, m);
    case kAngleCut: {
        // Both results are stored before they are combined, so the second vector is transformed
        // even if the first fails.
        const bool a = AngleCut.Write().CutVector_A.TransformToSystem(s, t, m, false);
        const bool b = AngleCut.Write().CutVector_B.TransformToSystem(s, t, m, false);
        return a && b;
    }
    case kNotch: {
        const bool c = TransformCurve(Notch.Write().GeoCurve, s, t, m);
        const bool v = Notch.Write().NotchVector.TransformToSystem(s, t, m, false);
        return c && v;
    }
    // The remaining kinds hold nothing to convert here, which counts as success; an unknown type
    // ends here too.
    default: return true;
    }
}

namespace {
// A row of a kind's parameter table: the parameter and its variable name.
using ParameterRow = std::pair<const CCamParameter*, const char*>;
// Arc slot and line fill all five places; a kind with more rows needs a larger value.
constexpr std::size_t kMaxParameterRows = 5;

// The rows of the kinds with a fixed table, in the table's order: their
// number; 0 for the angle cut (no rows), -1 for the polyline (its rows come
// from its contour) and for a kind without a table.
int ParameterRows(const CBasicElementDataSet& d, std::array<ParameterRow, kMaxParameterRows>& rows)
{
    // The rows point into the records of d and are good just while d stays unchanged. Places
    // beyond the returned count hold null pointers, so callers must go by the count.
    switch (d.m_nType) {
    case 1: rows = {{{&d.Circle->Diameter, "Diameter"}, {&d.Circle->Depth, "Depth"}}}; return 2;
    case 2:
        rows = {{{&d.Countersink->Diameter, "Diameter"},
                 {&d.Countersink->Depth, "Depth"},
                 {&d.Countersink->Angle, "Angle"}}};
        return 3;
    case 3:
        rows = {{{&d.Arcslot->StartAngle, "StartAngle"},
                 {&d.Arcslot->EditingAngle, "EditingAngle"},
                 {&d.Arcslot->Radius, "Radius"},
                 {&d.Arcslot->Width, "Width"},
                 {&d.Arcslot->Depth, "Depth"}}};
        return 5;
    case 4: rows = {{{&d.Slot->Length, "Length"}, {&d.Slot->Width, "Width"}, {&d.Slot->Depth, "Depth"}}}; return 3;
    case 5:
        rows = {{{&d.Rectangle->Length, "Length"},
                 {&d.Rectangle->Width, "Width"},
                 {&d.Rectangle->CornerRadius, "CornerRadius"},
                 {&d.Rectangle->Depth, "Depth"}}};
        return 4;
    case 6:
        rows = {{{&d.Keyhole->Diameter, "Diameter"},
                 {&d.Keyhole->Length, "Length"},
                 {&d.Keyhole->Width, "Width"},
                 {&d.Keyhole->Depth, "Depth"}}};
        return 4;
    case 7:
        rows = {{{&d.Tapedhole->Diameter, "Diameter"},
                 {&d.Tapedhole->Depth, "Depth"},
                 {&d.Tapedhole->TappingDrillHoleDepthOffset, "TappingDrillHoleDepthOffset"}}};
        return 3;
    case 8:
        // The end point's coordinates become three rows with names of their own, which makes five
        // rows out of three items.
        rows = {{{&d.Line->EndPoint.X, "X_End"},
                 {&d.Line->EndPoint.Y, "Y_End"},
                 {&d.Line->EndPoint.Z, "Z_End"},
                 {&d.Line->Width, "Width"},
                 {&d.Line->Depth, "Depth"}}};
        return 5;
    // The variable names differ from the field names Length and Depth, so callers that look up
    // values must use the names given here.
    case 10: rows = {{{&d.SimpleCut->Length, "CuttingLength"}, {&d.SimpleCut->Depth, "CuttingDepth"}}}; return 2;
    case 11: return 0;
    // The notch ends up here as well, so it has no table and both callers report false for it.
    default: return -1;
    }
}
}  // namespace

// Calls sink once per parameter with the prefix and the variable name joined: the prefix "A." on a
// circle gives "A.Diameter" and then "A.Depth". An angle cut makes no calls and still returns
// true. The key's buffer is reused, so a sink that keeps a name must copy it.
bool CBasicElementDataSet::VisitParameterValues(std::string_view prefix, CamVariableSink sink, void* context) const
{
    std::string key(prefix);
    if (m_nType == kPolyline) {
        // The rows come from the contour: the table itself is needed.
        CCamScriptParameterTable table;
        // Fails before the first call to sink if the contour cannot be built.
        if (!FillParameterTable(table, 0))
            return false;
        for (const CCamScriptParameter& r : table) {
            // Cuts the key back to the prefix so that the previous row's name is gone before the
            // next is added.
            key.resize(prefix.size());
            key += r.VariableName;
            sink(context, key, r.Value);
        }
        return true;
    }
    std::array<ParameterRow, kMaxParameterRows> rows{};
    const int count = ParameterRows(*this, rows);
    if (count < 0)
        return false;
    for (int i = 0; i < count; ++i) {
        key.resize(prefix.size());
        key += rows[static_cast<std::size_t>(i)].second;
        sink(context, key, rows[static_cast<std::size_t>(i)].first->Value);
    }
    // The cutting direction's row has no variable name of its own.
    if (m_nType == kSimpleCut)
        sink(context, prefix, SimpleCut->CuttingDirection);
    return true;
}

// Writes the rows from index start on and keeps those in front, so several tables can be strung
// together. The table ends after the last row written, and older rows beyond that are dropped.
bool CBasicElementDataSet::FillParameterTable(CCamScriptParameterTable& table, int start) const
{
    std::array<ParameterRow, kMaxParameterRows> rowArray{};
    const int count = ParameterRows(*this, rowArray);
    if (m_nType == kAngleCut) {
        table.resize(static_cast<std::size_t>(start));
        return true;
    }
    // A kind without a table clears everything, including the rows in front of start.
    if (count < 0 && m_nType != kPolyline) {
        table.clear();
        return false;
    }
    // The count is -1 for a polyline; it becomes an empty span here, since a negative length
    // cannot be converted.
    const std::span<const ParameterRow> rows(rowArray.data(), count < 0 ? 0 : static_cast<std::size_t>(count));
    if (start < 0)
        start = 0;
    const std::size_t s = static_cast<std::size_t>(start);
    if (m_nType != kPolyline) {
        // The cutting direction is no CCamParameter and so is missing from ParameterRows; it gets
        // a place of its own at the end. With start 4, a simple cut fills rows 4 and 5 from the
        // span and row 6 with the direction.
        const std::size_t extra = m_nType == kSimpleCut ? 1 : 0;
        table.resize(s + rows.size() + extra);
        for (std::size_t i = 0; i < rows.size(); ++i)
            table[s + i] = CCamScriptParameter::FromCamParameter(*rows[i].first, 1, rows[i].second);
        if (m_nType == kSimpleCut) {
            CCamScriptParameter& r = table[s + rows.size()];
            // Resizing keeps the old contents of rows that already existed, so the row is reset
            // before some of its fields are set.
            r = CCamScriptParameter();
            r.DisplayName = HostText(34493);
            r.UnitCode = 4;
            r.AxisCode = 30;
            r.Value = SimpleCut->CuttingDirection;
            r.Kind = 8;
        }
        return true;
    }

    // Polyline: depth, corner radius, width, element count, start point, then
    // three rows per contour element.
    CCurve contour;
    // Runs before the table is resized, so a failure leaves the caller's rows as they were.
    if (!Polyline->GeoCurve.AusKonturErzeugen(contour))
        return false;
    const int n = contour.GetSize();
    // Room for the most that can be written: six leading rows and three per element, with one to
    // spare. The final resize trims it: two lines from start 0 reserve 13 rows and keep 12.
    table.resize(s + 3 * static_cast<std::size_t>(n) + 7);
    auto put = [&](std::size_t i, const std::string& name, double value, int unit = 2) {
        CCamScriptParameter& r = table[i];
        r.DisplayName = name;
        r.UnitCode = unit;
        r.AxisCode = 30;
        r.Value = value;
        r.Kind = 0;
    };
    put(s, HostText(34491), Polyline->Depth);
    put(s + 1, HostText(34278), Polyline->CornerRadius);
    put(s + 2, HostText(34277), Polyline->Width);
    // The count passes its own unit code in place of the default that the lengths use.
    put(s + 3, HostText(35215), n, 4);
    // A contour without elements has no start point: 0 keeps stale values out.
    const CVektor start0 = n > 0 ? contour[0].GetStartpunkt() : CVektor(0, 0, 0);
    put(s + 4, HostText(33100) + " X", start0.x);
    put(s + 5, HostText(33100) + " Y", start0.y);
    const std::string lineText = HostText(35216);
    const std::string arcText = HostText(35217);
    // Puts the axis letter in place of the first "%s", or after a space at the end if the text has
    // none: "End %s" and "End" both become "End X".
    auto fill = [](const std::string& text, const char* axis) {
        const auto p = text.find("%s");
        return p == std::string::npos ? text + " " + axis : text.substr(0, p) + axis + text.substr(p + 2);
    };
    std::size_t i = s + 6;
    int written = 0;
    for (int k = 0; k < n; ++k) {
        const CCurveElement& e = contour[k];
        if (e.GetTyp() == CCurveElement::kLinie) {
            put(i++, fill(lineText, "X"), e.GetEndpunkt().x);
            put(i++, fill(lineText, "Y"), e.GetEndpunkt().y);
            // A line has no angle, yet it gets the row with 0 so that each element written takes
            // three rows.
            put(i++, HostText(34261), 0.0);
        } else if (e.GetTyp() == CCurveElement::kBogen) {
            // Starts at 0 so that the row has a defined value even if no angle is delivered. For
            // an arc the two rows before it hold the centre, not the end point as for a line.
            double w = 0.0;
            contour.ElementWinkelXY(k, w);
            put(i++, fill(arcText, "X"), e.GetMittelpunkt().x);
            put(i++, fill(arcText, "Y"), e.GetMittelpunkt().y);
            put(i++, HostText(34261), w);
        } else {
            // An element of another type gets no rows and is not counted, so i and written keep in
            // step.
            continue;
        }
        ++written;
    }
    // Drops the spare row and the places reserved for skipped elements: with three elements of
    // which one was skipped, s + 12 rows remain.
    table.resize(s + 6 + 3 * static_cast<std::size_t>(written));
    return true;
}
