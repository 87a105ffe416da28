// An example part longer than the machine's machining length is split into
// two passes saved as CAM XML; what cannot be split leaves the files alone.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "BasisTestSupport.h"
#include "ExampleProfileFiles.h"
#include "jobs/BgDaten.h"
#include "jobs/BgKopfdaten.h"
#include "machine/MachineData_Krv.h"
#include "platform/Text.h"

namespace {

using namespace krvtest;

// Reads the raw bytes, so a later comparison with original_ notices even a changed line end. A
// file that cannot be opened gives an empty string; SetUp therefore refuses an empty original_.
std::string Lesen(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The x positions come back in ascending order, whatever order the part keeps its macros in, so
// the lists of two parts can be compared index by index and front() and back() are the outermost
// machinings.
std::vector<double> MakroXe(const CBgDaten& bg)
{
    std::vector<double> x;
    for (const auto& m : bg.m_ConvertMacros)
        x.push_back(m->GetReferencepositionImHauptsystem(nullptr).x);
    std::sort(x.begin(), x.end());
    return x;
}

// Each test changes the manager's machine data and files in the job folder. SetUp therefore takes
// a copy of both before anything is split, and TearDown puts them back, so the tests do not depend
// on their order.
class BgLaengeAufteilenTest : public BasisFixture {
protected:
    void SetUp() override
    {
        BasisFixture::SetUp();
        jobs_ = root_ / "Jobs";
        manager_->m_strDirAuftragsdateien = jobs_.string();
        profiles_ = std::make_unique<ExampleProfileFiles>(root_ / "Profiles");
        daten_ = manager_->GetMachineData(8);
        ASSERT_NE(daten_, nullptr);
        // daten_ points into the manager's own data, which the tests write through; this is a copy
        // by value, so TearDown can restore all fields at once.
        gespeichert_ = *daten_;
        original_ = Lesen(Datei());
        ASSERT_FALSE(original_.empty());
        CBgDaten bg(8);
        ASSERT_TRUE(bg.BgDateiEinlesen(kName, 16, -1, false, true, 8, false).ok());
        laenge_ = krv::Atof(bg.m_Kopfdaten.m_strProfillaenge);
        xe_ = MakroXe(bg);
        // A split needs machinings on both sides of a limit, so the example part must have at
        // least two at different x.
        ASSERT_GE(xe_.size(), 2u);
        ASSERT_LT(xe_.front(), xe_.back());
    }
    void TearDown() override
    {
        *daten_ = gespeichert_;
        // The temporary stream is closed at the end of the statement, so the part is complete on
        // disk before the clean-up goes on.
        std::ofstream(Datei(), std::ios::binary) << original_;
        std::error_code ec;
        // Starts at 04 because .02 and .03 are other parts of the job and must stay. Both
        // spellings are removed: the split writes the .xml file, the test for taken names creates
        // the one without extension. With ec, a failed removal does not throw.
        for (int n = 4; n <= 99; ++n) {
            fs::remove(jobs_ / krv::Format("BGE00001.%02d", n), ec);
            fs::remove(jobs_ / krv::Format("BGE00001.%02d.xml", n), ec);
        }
        // The copy made by the turning test. The case "turned profile unknown" counts on this
        // profile being absent.
        fs::remove(root_ / "Profiles" / "101070.05", ec);
        profiles_.reset();
        BasisFixture::TearDown();
    }
    fs::path Datei() const { return jobs_ / (std::string(kName) + ".xml"); }
    // With the flag off, the alternative length is the limit the split goes by. Passing 0.0 leaves
    // the machine without a machining length.
    void Maschinenlaenge(double l)
    {
        daten_->m_bBearbeitungslaengeMaschine = false;
        daten_->m_dBearbeitungslaengeAlternativ = l;
    }
    // A machining length between the first and the last machining.
    double Mitte() const
    {
        // Takes the first neighbours more than 1.0 apart, so the limit never falls on a machining.
        // With x at 100, 100.5 and 300 the first pair is too close, and the result is (100.5 +
        // 300) / 2 = 200.25. The example part must have such a gap.
        const auto it = std::adjacent_find(xe_.begin(), xe_.end(), [](double a, double b) { return b > a + 1.0; });
        return (*it + *(it + 1)) / 2.0;
    }
    // Only the name is filled in, so the length and the machinings the split works with cannot
    // come from this header.
    CBgKopfdaten Kopf() const
    {
        CBgKopfdaten k;
        k.m_strBgName = kName;
        return k;
    }

    static constexpr const char* kName = "BGE00001.01";
    fs::path jobs_;
    std::unique_ptr<ExampleProfileFiles> profiles_;
    CMachineData_Krv* daten_ = nullptr;
    CMachineData_Krv gespeichert_;
    std::string original_;
    double laenge_ = 0.0;
    std::vector<double> xe_;
};

}  // namespace

TEST_F(BgLaengeAufteilenTest, TooLongPartBecomesTwoPassesWithAllItsMachinings)
{
    const double grenze = Mitte();
    ASSERT_LT(grenze, laenge_);
    Maschinenlaenge(grenze);
    std::string zweiter;
    const krv::Outcome geteilt = Kopf().BGAufteilenFallsZuLang(zweiter);
    ASSERT_TRUE(geteilt) << geteilt.number();
    // .02 and .03 belong to other parts of the job.
    EXPECT_EQ(zweiter, "BGE00001.04");

    // Both passes are read back from their files, so the checks below apply to what was saved and
    // not to what the split held in memory.
    CBgDaten vorne(8), hinten(8);
    ASSERT_TRUE(vorne.BgDateiEinlesen(kName, 16, -1, false, true, 8, false).ok());
    ASSERT_TRUE(hinten.BgDateiEinlesen(zweiter, 16, -1, false, true, 8, false).ok());
    EXPECT_EQ(hinten.GetName(), zweiter);
    const std::vector<double> a = MakroXe(vorne), b = MakroXe(hinten);
    ASSERT_FALSE(a.empty());
    ASSERT_FALSE(b.empty());
    EXPECT_LT(a.back(), grenze);
    EXPECT_GE(b.front(), grenze);
    // All of a lies below the limit and all of b at or above it, so joining them in this order is
    // already sorted like xe_. The sizes are compared first because the loop indexes xe_ with the
    // positions of alle.
    std::vector<double> alle = a;
    alle.insert(alle.end(), b.begin(), b.end());
    ASSERT_EQ(alle.size(), xe_.size());
    for (std::size_t i = 0; i < alle.size(); ++i)
        EXPECT_NEAR(alle[i], xe_[i], 1e-6);
    // Both passes are the whole part.
    EXPECT_NEAR(krv::Atof(vorne.m_Kopfdaten.m_strProfillaenge), laenge_, 0.05);
    EXPECT_NEAR(krv::Atof(hinten.m_Kopfdaten.m_strProfillaenge), laenge_, 0.05);
    EXPECT_EQ(hinten.m_Kopfdaten.m_strProfiltyp, vorne.m_Kopfdaten.m_strProfiltyp);
}

TEST_F(BgLaengeAufteilenTest, SecondPassIsTurnedEndForEndWhenTheMachineAsks)
{
    const double grenze = Mitte();
    Maschinenlaenge(grenze);
    // Asks for the second pass to be turned. This needs the profile in its mirrored position,
    // hence the copy below; without it the split fails, as the case "turned profile unknown"
    // shows.
    daten_->m_eBeiUeberlaengen = 1;
    // The part turned end for end lies in the mirrored fix position.
    fs::copy_file(root_ / "Profiles" / "101070.00", root_ / "Profiles" / "101070.05");
    std::string zweiter;
    const krv::Outcome geteilt = Kopf().BGAufteilenFallsZuLang(zweiter);
    ASSERT_TRUE(geteilt) << geteilt.error().m_strText1;
    CBgDaten hinten(8);
    ASSERT_TRUE(hinten.BgDateiEinlesen(zweiter, 16, -1, false, true, 8, false).ok());
    EXPECT_EQ(hinten.m_Kopfdaten.m_strProfiltyp, "101070.05");
    // Its machinings come to the bar start, within the machining length.
    const std::vector<double> b = MakroXe(hinten);
    ASSERT_FALSE(b.empty());
    // Turning maps x to length minus x. With a length of 1000 and a limit of 600, a machining at
    // 700 comes to 300, and none can lie beyond 1000 - 600 = 400. The small addition allows for
    // rounding.
    EXPECT_LE(b.back(), laenge_ - grenze + 1e-6);
}

TEST_F(BgLaengeAufteilenTest, PartsThatCannotOrNeedNotBeSplitKeepTheirFiles)
{
    // A failure has a number and names the part in its first text.
    struct Fall {
        const char* was;
        double grenze;  // <= 0: between the machinings
        bool drehen;
        bool belegt;  // every name .04 to .99 taken
        int nummer;   // 0: success
    };
    const Fall faelle[] = {
        {"fits", laenge_, false, false, 0},
        {"all machinings within the length", xe_.back() + 0.5, false, false, 0},
        {"no free name", 0.0, false, true, 3001},
        {"turned profile unknown", 0.0, true, false, 3001},
        // Without a machining length nothing can be decided.
        {"no machining length", -1.0, false, false, 3001},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        // Three ways to choose the limit: a positive value is used as it is, 0.0 stands for
        // Mitte(), and a negative value sets the machine's length to 0.0, so that it has none.
        Maschinenlaenge(f.grenze > 0.0 ? f.grenze : f.grenze < 0.0 ? 0.0 : Mitte());
        daten_->m_eBeiUeberlaengen = f.drehen ? 1 : 0;
        // The files get no .xml extension: a name counts as taken even if only the plain file
        // exists. In the other cases the condition ends the loop at once.
        for (int n = 4; f.belegt && n <= 99; ++n)
            std::ofstream(jobs_ / krv::Format("BGE00001.%02d", n)) << "x";
        // Filled beforehand, so the check for an empty name below proves that the call clears it,
        // both on failure and when no split was needed.
        std::string zweiter = "x";
        const krv::Outcome geteilt = Kopf().BGAufteilenFallsZuLang(zweiter);
        EXPECT_EQ(geteilt.number(), f.nummer);
        if (!geteilt) {
            EXPECT_EQ(geteilt.error().m_nGruppe, 101);
            // The turn's failure names the profile it could not have.
            EXPECT_NE(geteilt.error().m_strText1.find(f.drehen ? "101070" : kName), std::string::npos)
                << geteilt.error().m_strText1;
        }
        EXPECT_TRUE(zweiter.empty());
        EXPECT_EQ(Lesen(Datei()), original_);
        EXPECT_FALSE(fs::exists(jobs_ / "BGE00001.04.xml"));
        std::error_code ec;
        // Frees the names again, otherwise the next case would fail for want of a name and not for
        // its own reason.
        for (int n = 4; n <= 99; ++n)
            fs::remove(jobs_ / krv::Format("BGE00001.%02d", n), ec);
    }
    // Without a machine there is nothing to split on.
    CGlobalMachineManager* manager = g_pGlobalMachineManager;
    g_pGlobalMachineManager = nullptr;
    std::string zweiter;
    const krv::Outcome ohne = Kopf().BGAufteilenFallsZuLang(zweiter);
    // Restored before the first check, because a failing ASSERT leaves the test at once and would
    // otherwise keep the global pointer at null for whatever runs next.
    g_pGlobalMachineManager = manager;
    ASSERT_FALSE(ohne);
    EXPECT_EQ(ohne.number(), krv::kErrPartSplitNoMachine);
    EXPECT_EQ(ohne.error().m_strText1, kName);
    EXPECT_EQ(Lesen(Datei()), original_);
}
