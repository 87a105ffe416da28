#pragma once
// The PLC as the generation sees it, for its tests and benchmark: the link's
// state, whether the clamp positions are reported and the swivel offsets
// valid, and one place mask for every slot; an empty record's clamp
// positions (no measurement) and no place occupation.

#include <map>

#include "machine/MachinePlcLink.h"

namespace nctest {

class FakePlcLink : public CMachinePlcLink {
public:
    explicit FakePlcLink(int mask) : placeMask(mask) {}

    bool GetConnectState() override { return connected; }
    double GetSpannbockPosition(int) override { return 0.0; }
    bool GetSpannbockPositionenGueltig() override { return reported; }
    CToolPlace GetWerkzeugplatz() override { return {}; }
    CSchwenkwinkel GetIstSchwenkwinkel() override { return {}; }
    CVektor GetIstPosition() override { return {}; }
    void SetPlatzbelegung(int, const std::map<int, int>&) override {}
    void ResetPlatzbelegung(int) override {}
    bool GetSchwenkversatzGueltig() override { return swivelOffsetsValid; }
    int GetPlatzMaske(int) override { return placeMask; }

    bool swivelOffsetsValid = true;
    bool connected = false;
    bool reported = true;
    int placeMask;
};

}  // namespace nctest
