#pragma once
// The machining-setting target of one machine entry: tool place, machining
// unit and swivel angles go to the entry's candidates; base-element
// parameters go to the table the caller names.

#include <string>

#include "camdata/MachiningSetting.h"
#include "macros/BasisEintrag.h"

class EntrySettingTarget : public CMachiningSettingTarget {
public:
    // table: the base-element parameters a setting writes (null: none is
    // written, every parameter is refused).
    EntrySettingTarget(CBasisEintrag& entry, CParameterArray* table) : entry_(entry), table_(table) {}

    bool OfferToolPlace(const CToolPlace& place, int priority) override
    {
        return entry_.m_ToolData.SetPriorityToolPlace(place, priority, &entry_);
    }
    bool OfferMachiningUnit(int unit, int priority) override { return entry_.KandidatMerken(unit, priority); }
    bool OfferSwivelAngles(const CSchwenkwinkel& angles, int priority) override
    {
        return entry_.SchwenkwinkelVorgabeSetzen(angles, priority);
    }
    int GetSettingFlags() const override { return entry_.m_nFlags; }
    std::string GetBaseElementName() const override { return entry_.GetBasiselementName(); }
    bool SetBaseElementParameter(int number, double value) override
    {
        CParameterArray* table = Table();
        if (table == nullptr || number < 1 || number > static_cast<int>(table->size()))
            return false;
        (*table)[static_cast<std::size_t>(number - 1)].m_dWert = value;
        return true;
    }

protected:
    // The table a parameter is written to, asked for at each write.
    virtual CParameterArray* Table() { return table_; }
    CBasisEintrag& entry_;

private:
    CParameterArray* table_;
};
