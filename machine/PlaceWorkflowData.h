#pragma once
// What a magazine place and the machine model need of the workflow result
// that a place owns (the workflow data of the NC side implements it): a copy
// of the same kind, re-pointing the links of its machining elements when the
// place's bar, part section and entries are copied, and the clamp positions
// that the first work group of its clamp channel plans.

#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "platform/Object.h"

class CBasisEintrag;
class CBgDaten;

class CPlaceWorkflowData : public CObject {
public:
    using EntryMap = std::map<const CBasisEintrag*, CBasisEintrag*>;
    using BgMap = std::map<const CBgDaten*, CBgDaten*>;

    CPlaceWorkflowData() = default;
    CPlaceWorkflowData(const CPlaceWorkflowData&) = default;
    CPlaceWorkflowData& operator=(const CPlaceWorkflowData&) = default;
    ~CPlaceWorkflowData() override = default;

    virtual std::unique_ptr<CPlaceWorkflowData> ClonePlaceWorkflow() const = 0;
    // Every link of a machining element to a machine entry or to part
    // machining data found in the maps takes the mapped object; links not in
    // the maps stay.
    virtual void RepointLinks(const EntryMap& entries, const BgMap& bgs) = 0;
    // (clamp index, position) of every clamp-positioning record of the first
    // work group of the clamp channel, in writing order.
    virtual std::vector<std::pair<int, double>> GetPlannedClampPositions() const = 0;
};
