/*
 * Stores user settings per machining, applies them to machine entries and keeps them in groups
 * that are matched by index. The link to an element is made through the ID text alone, so the
 * lookups, the extraction and the renaming depend on where the points stand in it. Merging
 * replaces settings with an equal ID and appends the others.
 */
#include "camdata/MachiningSetting.h"

#include <cmath>

#include "platform/Text.h"

void CMachiningSetting::Set(const std::string& id, const CToolPlace& place, int workUnit, int workDirection,
                            int evaluateLevel, const CSchwenkwinkel& angles)
{
    m_strID = id;
    m_ToolPlace = place;
    m_nWorkUnit = workUnit;
    m_nWorkDirection = workDirection;
    m_nEvaluateLevel = evaluateLevel;
    m_RotateAngle = angles;
}

std::string CMachiningSetting::GetElementID() const
{
    // Cuts at the last point, so for nested IDs the direct owner results: "E1.2.3" gives "E1.2",
    // not "E1".
    const auto p = m_strID.rfind('.');
    return p == std::string::npos ? std::string() : m_strID.substr(0, p);
}

int CMachiningSetting::GetMachiningIndex() const
{
    const auto p = m_strID.rfind('.');
    if (p == std::string::npos)
        return -1;
    // 0 also stands for text that is not a number, and since machinings count from 1 both end as
    // -1.
    const int n = krv::Atoi(std::string_view(m_strID).substr(p + 1));
    return n == 0 ? -1 : n;
}

bool CMachiningSetting::ApplyToBasisEintrag(CMachiningSettingTarget& entry, int priority,
                                            const std::function<bool(double)>& setCallerParameter12) const
{
    bool ok = true;
    // Values that are not set are not offered and do not count as refused. A refusal does not stop
    // the later offers.
    if (m_ToolPlace.IsValid())
        ok = entry.OfferToolPlace(m_ToolPlace, priority);
    if (m_nWorkUnit != -1 && !entry.OfferMachiningUnit(m_nWorkUnit, priority))
        ok = false;
    auto set = [](double a) { return std::fabs(a - CSchwenkwinkel::kUnset) > 1e-5; };
    // One set angle is enough for all three to be offered together.
    if (set(m_RotateAngle.A) || set(m_RotateAngle.B) || set(m_RotateAngle.C))
        entry.OfferSwivelAngles(m_RotateAngle, 2);
    if (m_nWorkDirection != -1 && (entry.GetSettingFlags() & 4) != 0 && entry.GetBaseElementName() == "B000035") {
        // A table shorter than 12 parameters is left alone.
        entry.SetBaseElementParameter(12, static_cast<double>(m_nWorkDirection));
        if (setCallerParameter12)
            setCallerParameter12(static_cast<double>(m_nWorkDirection));
    }
    return ok;
}

bool SettingBelongsToElement(const std::string& settingId, const std::string& elementId)
{
    if (settingId.compare(0, elementId.size(), elementId) != 0 || settingId.size() < elementId.size())
        return false;
    // The size check above makes this index valid whenever the sizes differ. Deeper IDs match too:
    // "E1.2.3" belongs to "E1" here, while GetSettingsOfElement finds it only under "E1.2".
    return settingId.size() == elementId.size() || settingId[elementId.size()] == '.';
}

int CMachining_Array::GetIndexFromID(const std::string& id) const
{
    for (std::size_t i = 0; i < size(); ++i)
        if ((*this)[i].GetID() == id)
            return static_cast<int>(i);
    return -1;
}

bool CMachining_Array::GetSettingsOfElement(CMachining_Array& target, const std::string& elementId) const
{
    for (const CMachiningSetting& s : *this)
        if (s.GetElementID() == elementId)
            target.push_back(s);
    return true;
}

bool CPresetting_Array::GetMachiningSettingsOfElement(CMachining_Array& target, const std::string& elementId) const
{
    for (const CPresetting& g : *this)
        g.m_Machinings.GetSettingsOfElement(target, elementId);
    return true;
}

bool CPresetting_Array::ExtractForElement(CPresetting_Array& result, const std::string& elementId) const
{
    for (const CPresetting& g : *this) {
        CPresetting n;
        for (const CMachiningSetting& s : g.m_Machinings)
            if (SettingBelongsToElement(s.GetID(), elementId))
                n.m_Machinings.push_back(s);
        // A group without a match is added empty, so that in a result that started empty, group i
        // still corresponds to group i here. Clamps are not taken along.
        result.push_back(n);
    }
    return true;
}

bool CPresetting_Array::RenameElementID(const std::string& oldId, const std::string& newId)
{
    for (CPresetting& g : *this)
        for (CMachiningSetting& s : g.m_Machinings)
            if (SettingBelongsToElement(s.m_strID, oldId))
                s.m_strID = newId + s.m_strID.substr(oldId.size());
    return true;
}

bool CPresetting_Array::UpdateFrom(const CPresetting_Array& other)
{
    for (std::size_t i = 0; i < other.size(); ++i) {
        // Settings of this group that the other list lacks stay as they are.
        if (i < size()) {
            for (const CMachiningSetting& s : other[i].m_Machinings) {
                const int k = (*this)[i].m_Machinings.GetIndexFromID(s.GetID());
                if (k >= 0)
                    (*this)[i].m_Machinings[static_cast<std::size_t>(k)] = s;
                else
                    (*this)[i].m_Machinings.push_back(s);
            }
        } else {
            CPresetting g;
            // A new group starts with the clamps of the group before it. With one group here and
            // three in the other list, group 1 takes them from group 0 and group 2 then from group
            // 1.
            if (i > 0 && i - 1 < size())
                g.m_Clamps = (*this)[i - 1].m_Clamps;
            g.m_Machinings = other[i].m_Machinings;
            push_back(g);
        }
    }
    return true;
}

int CPresetting_Array::SetMachineTyp(int machineKey)
{
    for (CPresetting& g : *this)
        for (CMachiningSetting& s : g.m_Machinings)
            s.m_ToolPlace.m_nMaschine = machineKey;
    return static_cast<int>(size());
}
