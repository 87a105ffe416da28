/*
 * Checks how a BG turns the two boxes of its profile into the table m_Profilmasse, and which side
 * variables follow from that profile for a side, a rotation and a swap flag. ProfilBg gives the
 * boxes different extents along each axis, so a mixed-up axis shows in the numbers, and Werte
 * reduces a table to its values for a single comparison.
 */
#include <gtest/gtest.h>

#include "jobs/BgDaten.h"
#include "macros/MakroEintrag.h"

namespace {

// A BG whose profile's hull box is 6000 long, 80 wide and 120 high and whose
// outline box is 60 wide and 100 high.
CBgDaten ProfilBg()
{
    CBgDaten bg(0);
    PROFIL_KENNDATEN_BASIS& k = bg.GetProfilDaten()->m_Kenndaten;
    k.m_HuellkurveMin = CVektor(0.0, 0.0, 0.0);
    k.m_HuellkurveMax = CVektor(6000.0, 80.0, 120.0);
    k.m_KollisionskurveMin = CVektor(0.0, 10.0, 5.0);
    k.m_KollisionskurveMax = CVektor(6000.0, 70.0, 105.0);
    k.m_cMehrfachbelegung = -2;
    // The tables are derived from the boxes here, so the fields above must be filled first.
    bg.SetBereicheFromProfile();
    return bg;
}

std::vector<double> Werte(const CParameterArray& a)
{
    std::vector<double> w;
    for (const auto& p : a)
        w.push_back(p.m_dWert);
    return w;
}

}  // namespace

TEST(BgParameter, ProfileDimensionsFromBothBoxes)
{
    CBgDaten bg = ProfilBg();
    // Each box gives a corner and three extents, with y mirrored: the corner's y is minus the
    // upper y (-80 and -70), and the outline's extents are 70 - 10 = 60 and 105 - 5 = 100.
    EXPECT_EQ(Werte(bg.m_Profilmasse),
              (std::vector<double>{0, -80, 0, 6000, 80, 120, 0, 0, -70, 5, 6000, 60, 100, -2}));
    EXPECT_EQ(bg.m_Profilmasse[1].m_nAchse, 22);
    EXPECT_EQ(bg.m_Profilmasse[12].m_nAchse, 24);
    EXPECT_EQ(bg.m_Profilmasse[13].m_nEinheit, 4);
    EXPECT_EQ(bg.m_Profilmasse[5].m_nEinheit, 2);

    // Both boxes equal: 0 and 7 are 0, 10..12 equal 3..5.
    CBgDaten gleich(0);
    PROFIL_KENNDATEN_BASIS& k = gleich.GetProfilDaten()->m_Kenndaten;
    k.m_HuellkurveMax = k.m_KollisionskurveMax = CVektor(500.0, 40.0, 30.0);
    gleich.SetBereicheFromProfile();
    EXPECT_DOUBLE_EQ(gleich.m_Profilmasse[0].m_dWert, 0.0);
    EXPECT_DOUBLE_EQ(gleich.m_Profilmasse[7].m_dWert, 0.0);
    for (int i = 0; i < 3; ++i)
        EXPECT_DOUBLE_EQ(gleich.m_Profilmasse[10 + i].m_dWert, gleich.m_Profilmasse[3 + i].m_dWert);
    EXPECT_EQ(gleich.GetProfilVersatz(), CVektor(0.0, -40.0, 0.0));
}

TEST(BgParameter, SideVariablesBySideRotationAndSwap)
{
    struct Fall {
        int seite, drehung;
        bool tauschen;
        std::vector<double> erwartet;
    };
    // Entries 3 and 4 are the side's extents, 5 and 6 their halves, 7 and 8 the remaining extent
    // and its half. Rotation 3 puts 120 before 6000 on side 2.
    const Fall faelle[] = {
        {1, 0, false, {0, 0, 120, 6000, 80, 3000, 40, 120, 60}},
        {1, 0, true, {0, 0, 120, 80, 6000, 40, 3000, 120, 60}},
        {0, 2, false, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {6, 0, false, {6000, 0, 120, 120, 80, 60, 40, 6000, 3000}},
        {2, 3, false, {0, 0, 120, 120, 6000, 60, 3000, 80, 40}},
    };
    for (const Fall& f : faelle) {
        CBgDaten bg = ProfilBg();
        SeitenVariablenSetzen(bg.GetParameterTabellen(), f.seite, f.drehung, f.tauschen);
        EXPECT_EQ(Werte(bg.m_Seitenvariablen), f.erwartet) << f.seite << "/" << f.drehung;
        EXPECT_EQ(bg.m_Seitenvariablen[3].m_nAchse, 0);
        EXPECT_EQ(bg.m_Seitenvariablen[7].m_nAchse, 4);
        EXPECT_EQ(bg.m_Seitenvariablen[8].m_nEinheit, 2);
    }

    CBgDaten bg = ProfilBg();
    EXPECT_EQ(bg.MakroAufSeiteSetzen(4, 1), 4);                // identity side table
    EXPECT_DOUBLE_EQ(bg.m_Seitenvariablen[3].m_dWert, 120.0);  // side 4, rotation 1: entry 5
    // A side outside 0..6 changes nothing.
    const auto before = Werte(bg.m_Seitenvariablen);
    SeitenVariablenSetzen(bg.GetParameterTabellen(), 7, 0, false);
    EXPECT_EQ(Werte(bg.m_Seitenvariablen), before);
    EXPECT_THROW(bg.MakroAufSeiteSetzen(1, 4), krv::RangeError);
}
