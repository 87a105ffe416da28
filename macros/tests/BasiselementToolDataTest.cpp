// The candidate place map of an entry's tool data.

#include <gtest/gtest.h>

#include <vector>

#include "machine/ToolPlace.h"
#include "macros/BasiselementToolData.h"

namespace {

CToolPlace Platz(int nr)
{
    return CToolPlace(nr, 0, 1, 0, CToolPlace::kArtMagazine);
}

// Disabling a place in a map that entries share gives the map without that
// place, however often and in whichever order entries ask for it, and
// leaves the map the others read as it was.
TEST(BasiselementToolData, DisablingAPlaceOfASharedMap)
{
    CBasiselementToolData::PlaceMap alle;
    for (int nr : {3, 5, 8})
        alle[Platz(nr)] = true;
    CBasiselementToolData start;
    start.SetCandidateMap(alle);
    CBasiselementToolData anders;
    CBasiselementToolData::PlaceMap ohneAcht = alle;
    ohneAcht.erase(Platz(8));
    anders.SetCandidateMap(ohneAcht);

    auto freie = [](const CBasiselementToolData& d) {
        std::vector<int> nr;
        for (const auto& [place, enabled] : d.m_CandidateMap)
            if (enabled)
                nr.push_back(place.m_nPlatzNr);
        return nr;
    };
    const struct Fall {
        const CBasiselementToolData* quelle;
        int platz;
        std::vector<int> frei;
    } faelle[] = {
        {&start, 5, {3, 8}}, {&start, 5, {3, 8}}, {&start, 3, {5, 8}},
        {&anders, 5, {3}},   {&start, 5, {3, 8}}, {&anders, 3, {5}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.platz);
        CBasiselementToolData d = *f.quelle;
        d.DisableCandidate(Platz(f.platz));
        EXPECT_EQ(freie(d), f.frei);
        EXPECT_EQ(d.m_CandidateMap.size(), f.quelle->m_CandidateMap.size());
        // The pass number is no part of the place.
        CBasiselementToolData z = *f.quelle;
        CToolPlace zweiter = Platz(f.platz);
        zweiter.m_nZusatz = 2;
        z.DisableCandidate(zweiter);
        EXPECT_EQ(freie(z), f.frei);
    }
    EXPECT_EQ(freie(start), (std::vector<int>{3, 5, 8}));
    EXPECT_EQ(freie(anders), (std::vector<int>{3, 5}));
}

}  // namespace
