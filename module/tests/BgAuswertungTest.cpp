// The example job's parts on the example machine: a CAM XML part read and
// evaluated into machine entries, evaluated again from its converted macros,
// copied with them, and a text part whose macro call is interpreted.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "BasisTestSupport.h"
#include "ExampleProfileFiles.h"
#include "camdata/XmlBarElement.h"
#include "foundation/Helpers.h"
#include "frame/StoerkonturVariable.h"
#include "jobs/BgDaten.h"
#include "jobs/BgKopfdatenPtrArray.h"
#include "jobs/BgLesen.h"
#include "jobs/ProfileList.h"
#include "jobs/Stab.h"
#include "platform/Files.h"

namespace {

using namespace krvtest;

class BgAuswertungTest : public BasisFixture {
protected:
    void SetUp() override
    {
        BasisFixture::SetUp();
        manager_->m_strDirAuftragsdateien = (root_ / "Jobs").string();
        // The profiles' contour drawings, which the clamp contours take, as
        // the host gives them.
        manager_->m_strDirDxf = (root_ / "Articles").string();
        profiles_ = std::make_unique<ExampleProfileFiles>(root_ / "Profiles");
    }
    void TearDown() override
    {
        profiles_.reset();
        BasisFixture::TearDown();
    }
    // The job's part headers, from its CAM XML parts, and its bars, as the
    // manager's lists.
    void LoadExampleJob(CBgKopfdatenPtrArray& headers, CProfileList& bars)
    {
        manager_->m_strDirStaebe = (root_ / "Bars").string();
        for (const fs::path& file : krv::ListFolder(root_ / "Jobs", "BG*.xml", krv::ListKind::Files)) {
            CXmlBarElement xml;
            const krv::Outcome read = krv::BarKopfLesen(file, xml);
            ASSERT_TRUE(read) << read.error().m_strText1;
            auto header = std::make_unique<CBgKopfdaten>();
            krv::KopfdatenAusBarElement(xml, *header);
            headers.Hinzufuegen(std::move(header));
        }
        manager_->m_pBgKopfdatenListe = &headers;
        manager_->m_pProfileList = &bars;
        bars.StabListeLaden();
    }
    std::unique_ptr<ExampleProfileFiles> profiles_;
    static int EntriesOfConvertedMacros(const CBgDaten& bg)
    {
        int n = 0;
        for (const auto& m : bg.m_ConvertMacros)
            n += static_cast<int>(m->GetMakroEintrag().m_Schritte.size());
        return n;
    }
};

}  // namespace

TEST_F(BgAuswertungTest, ExamplePartGetsItsEntriesFromItsMacros)
{
    CBgDaten bg(8);
    ASSERT_TRUE(bg.BgDateiEinlesen("BGE00001.01", 8, -1, false, true, 8, false).ok())
        << bg.m_FehlerInfo.GetFehlerDaten().m_nFehlerNr;
    ASSERT_EQ(bg.GetConvertMacroCount(), 2);
    const int n = bg.m_BasisEintraege.GetSize();
    ASSERT_GT(n, 0);
    // Every entry belongs to the BG and to the step list of one converted macro.
    EXPECT_EQ(EntriesOfConvertedMacros(bg), n);
    int machinable = 0;
    for (const auto& e : bg.m_BasisEintraege) {
        EXPECT_EQ(e->GetBgDaten(), &bg);
        machinable += e->GetStatus() < 3 ? 1 : 0;
    }
    EXPECT_GT(machinable, 0);
    // The macros are named below the bar that was read; the part's own ID is
    // left to whoever places it (bar preparation: bar and section).
    EXPECT_EQ(bg.m_ConvertMacros.GetAt(0)->GetID(), "BGE00001.1.1");
    EXPECT_EQ(bg.m_ElementId.GetID(), "");
    // The part's planes, the macros' planes too, are the BG's own: no
    // reference is left into the bar that was read.
    ASSERT_GT(bg.m_ProgrammingPlanes.GetSize(), 0);
    auto eigene = [&](const CCoordinateSystem* s) {
        for (const auto& p : bg.m_ProgrammingPlanes)
            if (p.get() == s)
                return true;
        return false;
    };
    for (const auto& ebene : bg.m_ProgrammingPlanes) {
        if (const CCoordinateSystem* ref = ebene->GetReferenceSystem()) {
            EXPECT_TRUE(eigene(ref)) << ebene->GetName();
        }
    }
    for (const auto& m : bg.m_ConvertMacros)
        EXPECT_TRUE(eigene(m->GetOriginCoordinateSystem().GetReferenceSystem())) << m->GetID();

    // Read only, the part has its converted macros but no entries; evaluating
    // it gives the same entries again, and a second evaluation replaces them.
    CBgDaten nurGelesen(8);
    ASSERT_TRUE(nurGelesen.BgDateiEinlesen("BGE00001.01", 14, -1, false, true, 8, false).ok());
    EXPECT_EQ(nurGelesen.GetConvertMacroCount(), 2);
    EXPECT_EQ(nurGelesen.m_BasisEintraege.GetSize(), 0);
    for (int runde = 0; runde < 2; ++runde) {
        ASSERT_TRUE(nurGelesen.BgAuswerten(krv::ReadMode::Evaluate, -1, 8).ok()) << runde;
        EXPECT_EQ(nurGelesen.m_BasisEintraege.GetSize(), n) << runde;
        EXPECT_EQ(EntriesOfConvertedMacros(nurGelesen), n) << runde;
    }

    // A copy holds its own converted macros whose elements reach the copy's entries.
    auto kopie = std::make_unique<CBgDaten>(bg);
    ASSERT_EQ(kopie->GetConvertMacroCount(), 2);
    ASSERT_EQ(kopie->m_BasisEintraege.GetSize(), n);
    for (int m = 0; m < kopie->GetConvertMacroCount(); ++m) {
        std::vector<CNewBasicElement*> elemente;
        kopie->m_ConvertMacros.GetAt(m)->CollectBasicElements(elemente);
        for (const CNewBasicElement* el : elemente)
            for (int j = 0; j < el->GetBasisEintragCount(); ++j)
                EXPECT_GE(kopie->m_BasisEintraege.Find(dynamic_cast<const CBasisEintrag*>(el->GetBasisEintrag(j))), 0);
    }
    bg.AuswertungZuruecksetzen();
    EXPECT_EQ(kopie->m_BasisEintraege.GetSize(), n);
    // Removing a converted macro takes its machining settings from the header.
    EXPECT_TRUE(kopie->DeleteConvertMacro(1));
    EXPECT_FALSE(kopie->DeleteConvertMacro(1));
    EXPECT_EQ(kopie->GetConvertMacroCount(), 1);
}

// A part file that cannot be taken is refused with 3009, the file named and
// the reason as first text; the unchanged file still reads after them.
TEST_F(BgAuswertungTest, UnreadablePartFilesAreRefusedWithTheFileNamed)
{
    const fs::path example = root_ / "Jobs" / "BGE00001.01.xml";
    std::ifstream in(example, std::ios::binary);
    const std::string original(std::istreambuf_iterator<char>(in), {});
    ASSERT_FALSE(original.empty());
    std::string outside = original;
    const std::string x = "Name=\"X\" Unit=\"0\" Value=\"725\"";
    const std::size_t at = outside.find(x);
    ASSERT_NE(at, std::string::npos);
    outside.replace(at, x.size(), "Name=\"X\" Unit=\"0\" Value=\"1725\"");
    const struct {
        const char* name;
        const std::string* text;  // null: no file
        const char* reason;
    } cases[] = {
        {"missing.xml", nullptr, ""},
        {"not-xml.xml", nullptr, ""},
        {"outside.xml", &outside, "lies outside the part (X 0.0 to 1450.0)"},
    };
    std::ofstream(root_ / "not-xml.xml", std::ios::binary) << "BG 1450 this is no XML <<";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = root_ / c.name;
        if (c.text != nullptr)
            std::ofstream(path, std::ios::binary) << *c.text;
        CBgDaten bg(8);
        const krv::Outcome read = krv::BgAusXmlDateiLesen(bg, path, 0, false, 8);
        ASSERT_FALSE(read);
        EXPECT_EQ(read.number(), krv::kErrCamXmlNotRead);
        EXPECT_EQ(read.error().m_strMeldung, path.string());
        EXPECT_NE(read.error().m_strText1.find(c.reason), std::string::npos) << read.error().m_strText1;
    }
    CBgDaten bg(8);
    const krv::Outcome read = krv::BgAusXmlDateiLesen(bg, example, 0, false, 8);
    EXPECT_TRUE(read) << read.error().m_strText1;
    EXPECT_GT(bg.m_BasisEintraege.GetSize(), 0);
}

TEST_F(BgAuswertungTest, TextPartInterpretsItsMacroCall)
{
    WriteDrainageTextPart(root_ / "Jobs" / "BGS00009.01");
    // The machine places the steps of the part's first section.
    CBgDaten bg(8);
    ASSERT_TRUE(bg.BgDateiEinlesen("BGS00009.01", 8, 0, false, true, 8, false).ok())
        << bg.m_FehlerInfo.GetFehlerDaten().m_nFehlerNr;
    ASSERT_EQ(bg.m_MakroEintraege.GetSize(), 1);
    const CMakroEintrag& aufruf = *bg.m_MakroEintraege.GetAt(0);
    EXPECT_EQ(aufruf.m_nStatus, 0) << aufruf.m_FehlerInfo.GetFehlerDaten().m_nFehlerNr;
    ASSERT_FALSE(aufruf.m_Schritte.empty());
    EXPECT_EQ(static_cast<int>(aufruf.m_Schritte.size()), bg.m_BasisEintraege.GetSize());
    EXPECT_EQ(bg.GetMakroEintragFromBasisEintrag(bg.m_BasisEintraege.GetAt(0)), &aufruf);
    EXPECT_EQ(bg.m_BasisEintraege.GetAt(0)->GetBasiselementName(), "B000002");

    // Evaluated again, the call makes the same entries anew.
    const int n = bg.m_BasisEintraege.GetSize();
    ASSERT_TRUE(bg.BgAuswerten(krv::ReadMode::Evaluate, 0, 8).ok());
    EXPECT_EQ(bg.m_BasisEintraege.GetSize(), n);
    std::error_code ec;
    fs::remove(root_ / "Jobs" / "BGS00009.01", ec);
}

TEST_F(BgAuswertungTest, ExampleBarsArePreparedWithTheirCuts)
{
    CBgKopfdatenPtrArray headers;
    CProfileList bars;
    LoadExampleJob(headers, bars);
    ASSERT_EQ(bars.GetSize(), 2);

    // Read, evaluated, merged and cut (mode 1), then merged and cut again
    // from the parts in memory (mode 2), going on after errors or not: every
    // entry passes its checks, the bar is machinable, and every separating
    // cut of the rest piece is placed and evaluated into its entry.
    for (int i = 0; i < bars.GetSize(); ++i) {
        for (bool goOn : {true, false}) {
            CStab bar(*bars.GetAt(i));
            for (krv::PrepareMode mode : {krv::PrepareMode::Full, krv::PrepareMode::MergeOnly}) {
                SCOPED_TRACE(bar.GetStabName() + " mode " + std::to_string(static_cast<int>(mode)) +
                             (goOn ? " going on" : " stopping"));
                if (mode == krv::PrepareMode::MergeOnly) {
                    // The bar BG takes its profile from the first part; its counter starts again.
                    CBgDaten* first = bar.m_Teilabschnitte[0].m_pBgDaten.get();
                    ASSERT_NE(first, nullptr);
                    ASSERT_NE(first->GetProfilDaten(), nullptr);
                    first->GetProfilDaten()->m_nZaehler = 5;
                }
                const bool rc = bar.StabAufbereiten(8, mode, goOn).ok();
                const CFehlerDaten& d = bar.m_FehlerInfo.m_FehlerDaten;
                ASSERT_TRUE(rc) << "error " << d.m_nFehlerNr << " kind " << d.m_nGruppe << " " << d.m_strText1;
                EXPECT_EQ(d.m_nFehlerNr, 0);
                EXPECT_EQ(bar.m_nStatus, 0);
                const CBgDaten* rest = bar.GetBgDaten(CStab::kRestBg);
                const CBgDaten* complete = bar.GetBgDaten(CStab::kKomplettBg);
                ASSERT_NE(rest, nullptr);
                ASSERT_NE(complete, nullptr);
                EXPECT_EQ(rest->m_nStatus, 0) << bar.GetStabName() << " mode " << static_cast<int>(mode);
                const int sections = bar.GetTeilabschnittAnzahl();
                ASSERT_EQ(rest->m_MakroEintraege.GetSize(), 2 * sections)
                    << bar.GetStabName() << " mode " << static_cast<int>(mode);
                for (const CMakroEintrag& cut : rest->m_MakroEintraege) {
                    EXPECT_EQ(cut.m_MakroDaten.m_strMakroDatei, "M000642");
                    EXPECT_EQ(cut.m_nStatus, 0) << cut.m_FehlerInfo.m_FehlerDaten.m_nFehlerNr;
                    EXPECT_EQ(cut.m_Schritte.size(), 1u);
                }
                EXPECT_EQ(complete->m_BasisEintraege.GetSize(),
                          bar.GetBgDaten(CStab::kStabBg)->m_BasisEintraege.GetSize() +
                              rest->m_BasisEintraege.GetSize());
                // The bar's and the cuts' profile reach along the bar, the rest
                // piece's along the rest piece from its start.
                const double laenge = bar.m_dLaenge;
                for (const CBgDaten* bg :
                     std::initializer_list<const CBgDaten*>{bar.GetBgDaten(CStab::kStabBg), rest}) {
                    const PROFIL_KENNDATEN_BASIS& k = bg->GetProfilDaten()->m_Kenndaten;
                    EXPECT_DOUBLE_EQ(k.m_dProfilLaenge, laenge);
                    EXPECT_DOUBLE_EQ(k.m_HuellkurveMax.x, laenge);
                    EXPECT_DOUBLE_EQ(k.m_KollisionskurveMax.x, laenge);
                }
                EXPECT_EQ(bar.GetBgDaten(CStab::kStabBg)->GetProfilDaten()->m_nZaehler, 0);
                ASSERT_NE(bar.m_Reststueck.m_pBgDaten, nullptr);
                const PROFIL_KENNDATEN_BASIS& r = bar.m_Reststueck.m_pBgDaten->GetProfilDaten()->m_Kenndaten;
                EXPECT_DOUBLE_EQ(r.m_dProfilLaenge, bar.m_Reststueck.GetLaenge());
                EXPECT_DOUBLE_EQ(r.m_KollisionskurveMax.x, bar.m_Reststueck.GetLaenge());
                EXPECT_DOUBLE_EQ(r.m_KollisionskurveMin.x, 0.0);
            }
        }
    }
    manager_->m_pBgKopfdatenListe = nullptr;
    manager_->m_pProfileList = nullptr;
}

// A part of the bar whose only call makes no machining (its macro file is
// garbage) is one warning, told once by the bar preparation that evaluates
// it, naming the part and the macro; the bar is still prepared.
TEST_F(BgAuswertungTest, BarPreparationTellsOnceOfACallThatMakesNoMachining)
{
    CBgKopfdatenPtrArray headers;
    CProfileList bars;
    LoadExampleJob(headers, bars);
    const auto holds = [](const CStab& b) {
        return std::any_of(b.m_Teilabschnitte.begin(), b.m_Teilabschnitte.end(),
                           [](const CTeilabschnitt& s) { return s.m_strBgName == "BGE00001.01"; });
    };
    int i = 0;
    while (i < bars.GetSize() && !holds(*bars.GetAt(i)))
        ++i;
    ASSERT_LT(i, bars.GetSize());
    CStab bar(*bars.GetAt(i));
    // The preparation saves the text part as "BGE00001.01.xml": the suite's
    // other tests get the example's part and macro back, however this ends.
    struct Restore {
        ~Restore()
        {
            const fs::path example = fs::path(KRV_SOURCE_DIR) / "examples/krv";
            const fs::path macro = fs::path("Machines") / "KRV_Default" / "System" / "M000101";
            std::error_code ec;
            fs::remove(root_ / "Jobs" / "BGE00001.01", ec);
            fs::copy_file(example / "Jobs" / "BGE00001.01.xml", root_ / "Jobs" / "BGE00001.01.xml",
                          fs::copy_options::overwrite_existing, ec);
            fs::copy_file(example / macro, root_ / macro, fs::copy_options::overwrite_existing, ec);
        }
    } restore;
    fs::remove(root_ / "Jobs" / "BGE00001.01.xml");
    WriteDrainageTextPart(root_ / "Jobs" / "BGE00001.01");
    std::ofstream(root_ / "Machines" / "KRV_Default" / "System" / "M000101", std::ios::binary)
        << std::string("\x01garbage\0\0zz\r\nmore\r\n", 20);
    window_.Clear();
    EXPECT_TRUE(bar.StabAufbereiten(8, krv::PrepareMode::Full, true).ok());
    std::vector<std::string> warnings;
    for (const auto& m : window_.TakeMessages())
        if (m.msg == krv::kMessageBoxRequest && m.wParam == 0x30)
            warnings.push_back(m.Text());
    EXPECT_EQ(warnings,
              std::vector<std::string>{"Part BGE00001.01: the macro call M000101 (Entwaesserung) makes no machining"});
    for (const CTeilabschnitt& s : bar.m_Teilabschnitte)
        EXPECT_TRUE(s.m_pBgDaten == nullptr || s.m_pBgDaten->m_Hinweise.empty()) << s.m_strBgName;
}

// A CAM XML part read with its contour drawing and no contour folder has the
// outline of its profile, whether its drawing was empty (the outline the
// reading drew stays) or held another drawing (which is cleared first).
TEST_F(BgAuswertungTest, PartReadWithItsContourHasItsProfileOutline)
{
    manager_->m_strDirProfilDxf.clear();
    CDxfDaten file;
    ASSERT_EQ(file.DxfDateiLesen(root_ / "Articles" / "101070.dxf"), kDxfGelesen);
    for (const bool filled : {false, true}) {
        SCOPED_TRACE(filled ? "over a drawing" : "into an empty drawing");
        CBgDaten bg(8);
        if (filled)
            bg.m_ProfilDxf = file;
        CDxfDaten expected = bg.m_ProfilDxf;
        ASSERT_TRUE(bg.BgDateiEinlesen("BGE00001.01", 14, -1, true, true, 8, false).ok());
        const PROFIL_KENNDATEN_BASIS& k = bg.GetProfilDaten()->m_Kenndaten;
        expected.Loeschen();
        CBgDaten::CreateProfileDxfLayer(expected, k.m_KollisionskurveMax.z - k.m_KollisionskurveMin.z,
                                        k.m_KollisionskurveMax.y - k.m_KollisionskurveMin.y);
        const CDxfDaten& drawing = bg.m_ProfilDxf;
        ASSERT_EQ(drawing.m_Layers.size(), 1u);
        ASSERT_EQ(expected.m_Layers.size(), 1u);
        EXPECT_EQ(drawing.m_Layers[0].m_strName, expected.m_Layers[0].m_strName);
        EXPECT_EQ(drawing.m_Layers[0].m_Elements.size(), expected.m_Layers[0].m_Elements.size());
        EXPECT_EQ(drawing.m_Layers[0].m_dMaxX, expected.m_Layers[0].m_dMaxX);
        EXPECT_EQ(drawing.m_Layers[0].m_dMaxY, expected.m_Layers[0].m_dMaxY);
        EXPECT_TRUE(drawing.m_Blocks.empty());
        EXPECT_EQ(drawing.m_nExtentsValid, expected.m_nExtentsValid);
        EXPECT_EQ(drawing.m_nChanged, expected.m_nChanged);
        EXPECT_EQ(drawing.m_strFileName, expected.m_strFileName);
        EXPECT_EQ(drawing.m_dMinX, expected.m_dMinX);
        EXPECT_EQ(drawing.m_dMaxX, expected.m_dMaxX);
        EXPECT_EQ(drawing.m_dMinY, expected.m_dMinY);
        EXPECT_EQ(drawing.m_dMaxY, expected.m_dMaxY);
        ASSERT_EQ(drawing.m_Konturen.GetKonturAnzahl(), expected.m_Konturen.GetKonturAnzahl());
        for (int i = 0; i < drawing.m_Konturen.GetKonturAnzahl(); ++i)
            EXPECT_EQ(drawing.m_Konturen.GetKontur(i).GetSize(), expected.m_Konturen.GetKontur(i).GetSize());
    }
}

// A part prepared in full mode keeps the contour drawing its read loaded:
// it is the drawing a part read and then evaluated on its own ends with, the
// profile's DXF file when the contour folder has one, else the outline.
TEST_F(BgAuswertungTest, PreparedPartsHaveTheDrawingTheirEvaluationLoads)
{
    CBgKopfdatenPtrArray headers;
    CProfileList bars;
    LoadExampleJob(headers, bars);
    ASSERT_GT(bars.GetSize(), 0);
    auto same = [](const CDxfDaten& a, const CDxfDaten& b) {
        if (a.m_Layers.size() != b.m_Layers.size() || a.m_Blocks.size() != b.m_Blocks.size() ||
            a.m_strFileName != b.m_strFileName || a.m_dMinX != b.m_dMinX || a.m_dMaxX != b.m_dMaxX ||
            a.m_dMinY != b.m_dMinY || a.m_dMaxY != b.m_dMaxY || a.m_nExtentsValid != b.m_nExtentsValid)
            return false;
        for (std::size_t i = 0; i < a.m_Layers.size(); ++i) {
            const CDxfLayerElement& x = a.m_Layers[i];
            const CDxfLayerElement& y = b.m_Layers[i];
            if (x.m_strName != y.m_strName || x.m_dMinX != y.m_dMinX || x.m_dMaxX != y.m_dMaxX ||
                x.m_dMinY != y.m_dMinY || x.m_dMaxY != y.m_dMaxY)
                return false;
        }
        return true;
    };
    for (const bool fromFile : {true, false}) {
        manager_->m_strDirProfilDxf = fromFile ? (root_ / "Articles").string() : std::string();
        CStab bar(*bars.GetAt(0));
        ASSERT_TRUE(bar.StabAufbereiten(8, krv::PrepareMode::Full, true).ok());
        for (const CTeilabschnitt& s : bar.m_Teilabschnitte) {
            SCOPED_TRACE(s.m_strBgName + (fromFile ? " from its file" : " as the outline"));
            ASSERT_NE(s.m_pBgDaten, nullptr);
            CBgDaten alone(8);
            ASSERT_TRUE(alone.BgDateiEinlesen(s.m_strBgName, 14, -1, true, true, -1, false).ok());
            ASSERT_TRUE(alone.BgAuswerten(krv::ReadMode::Evaluate, -1, 8).ok());
            const CDxfDaten& drawing = s.m_pBgDaten->m_ProfilDxf;
            EXPECT_TRUE(drawing.HatElemente());
            EXPECT_EQ(drawing.m_strFileName.empty(), !fromFile);
            EXPECT_TRUE(same(drawing, alone.m_ProfilDxf));
        }
    }
    manager_->m_strDirProfilDxf.clear();
}

// A rest piece too short to be carried out of the machine is cut into equal
// waste pieces no longer than the longest waste: a rest of 450 at the bar
// start with waste pieces of at most 200 gets two cuts, 150 and 300 from
// the bar start, chained in front of the first section's own start cut.
TEST_F(BgAuswertungTest, ShortRestPieceIsCutIntoWaste)
{
    CBgKopfdatenPtrArray headers;
    CProfileList bars;
    LoadExampleJob(headers, bars);
    ASSERT_GT(bars.GetSize(), 0);

    // The example bar prepared with its separating cuts; then its rest is
    // taken as 450 and cut up in a copy of the separating-cut BG data.
    CStab bar(*bars.GetAt(0));
    ASSERT_TRUE(bar.StabAufbereiten(8, krv::PrepareMode::Full, true).ok())
        << bar.m_FehlerInfo.m_FehlerDaten.m_nFehlerNr;
    ASSERT_EQ(bar.m_bReststueckAmAnfang, 1);
    const CTeilabschnitt& first = bar.m_Teilabschnitte[0];
    ASSERT_TRUE(first.GetWinkel1() == 90.0 && first.GetWinkel2() == 90.0);
    ASSERT_GT(first.m_Positionen[0].x - GetMaxSawBladeWidthOfMachine() - 1.0, 300.0);
    ASSERT_NE(bar.GetBgDaten(CStab::kRestBg), nullptr);
    CBgDaten cuts(*bar.GetBgDaten(CStab::kRestBg));
    const int calls = cuts.m_MakroEintraege.GetSize();
    bar.m_Reststueck.m_dLaenge = 450.0;
    ASSERT_TRUE(bar.ReststueckAmAnfangZerschneiden(cuts, 200.0).ok());

    ASSERT_EQ(cuts.m_MakroEintraege.GetSize(), calls + 2);
    const double expected[] = {-150.0, -300.0};
    const CBasisEintrag* previous = nullptr;
    for (int j = 0; j < 2; ++j) {
        const CMakroEintrag& waste = *cuts.m_MakroEintraege.GetAt(calls + j);
        EXPECT_EQ(waste.m_MakroDaten.m_strMakroDatei, "M000642");
        EXPECT_EQ(waste.m_MakroDaten.m_nSeite, 5);
        EXPECT_EQ(waste.m_nStatus, 0) << waste.m_FehlerInfo.m_FehlerDaten.m_nFehlerNr;
        ASSERT_FALSE(waste.m_MakroParameter.empty());
        EXPECT_NEAR(waste.m_MakroParameter[0].m_dWert, expected[j], 1e-9) << j;
        ASSERT_EQ(waste.m_Schritte.size(), 1u) << j;
        const CBasisEintrag* e = cuts.m_BasisEintraege.GetAt(waste.m_Schritte[0]);
        ASSERT_NE(e, nullptr);
        EXPECT_NE(e->m_nFlags & 0x20, 0) << j;
        EXPECT_EQ(e->m_pVorgaenger, previous) << j;
        previous = e;
    }
    // The first section's start cut (the last start cut of the list) follows
    // the last waste cut.
    const CMakroEintrag* startCut = nullptr;
    for (int i = calls - 1; i >= 0 && startCut == nullptr; --i)
        if (cuts.m_MakroEintraege.GetAt(i)->m_MakroDaten.m_nSeite == 5)
            startCut = cuts.m_MakroEintraege.GetAt(i);
    ASSERT_NE(startCut, nullptr);
    ASSERT_FALSE(startCut->m_Schritte.empty());
    EXPECT_EQ(cuts.m_BasisEintraege.GetAt(startCut->m_Schritte[0])->m_pVorgaenger, previous);

    manager_->m_pBgKopfdatenListe = nullptr;
    manager_->m_pProfileList = nullptr;
}
