// The example job's parts against the example machine: every CAM XML part
// converts into entries of state 0; a text part's calls become converted
// macros and is saved as CAM XML; a CAM part's converted macros go back into
// a bar and its CAM XML file reads back the same part.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>

#include "BasisTestSupport.h"
#include "ExampleProfileFiles.h"
#include "camdata/XmlBarElement.h"
#include "foundation/Helpers.h"
#include "jobs/BgBarKonvertierung.h"
#include "jobs/BgDaten.h"
#include "jobs/BgKopfdaten.h"
#include "jobs/BgLesen.h"
#include "jobs/ProfileList.h"
#include "macros/UniversalNotchTurn.h"
#include "platform/Text.h"
#include "platform/Xml.h"

namespace {

using namespace krvtest;

std::string Lesen(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class BgBarKonvertierungTest : public BasisFixture {
protected:
    void SetUp() override
    {
        BasisFixture::SetUp();
        manager_->m_strDirAuftragsdateien = (root_ / "Jobs").string();
        profiles_ = std::make_unique<ExampleProfileFiles>(root_ / "Profiles");
    }
    void TearDown() override
    {
        profiles_.reset();
        // Tests here damage parts and macros of the installation; each test
        // starts from the example's own files, whatever order they run in.
        RestoreFromExample("Jobs");
        RestoreFromExample("Machines/KRV_Default/System");
        BasisFixture::TearDown();
    }
    // The folder of the installation made equal to the tracked example's:
    // files the example lacks removed, the others rewritten where they differ.
    void RestoreFromExample(const std::string& folder)
    {
        const fs::path example = fs::path(KRV_SOURCE_DIR) / "examples/krv" / folder;
        const fs::path installed = root_ / folder;
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(installed, ec))
            if (!fs::exists(example / entry.path().filename()))
                fs::remove_all(entry.path(), ec);
        for (const auto& entry : fs::directory_iterator(example, ec)) {
            const fs::path target = installed / entry.path().filename();
            if (entry.is_regular_file() && (!fs::exists(target) || Lesen(entry.path()) != Lesen(target)))
                fs::copy_file(entry.path(), target, fs::copy_options::overwrite_existing, ec);
        }
    }
    // A text part of one M000101 call (drainage slot on top).
    void WriteTextPart(const std::string& name) { WriteDrainageTextPart(root_ / "Jobs" / name); }
    // A universal notch macro that makes no machine entries, with its table,
    // and a text part of one call of it worked from below.
    void WriteUniversalNotch(const std::string& part)
    {
        const fs::path system = root_ / "Machines" / "KRV_Default" / "System";
        const char* namen[9] = {"Laenge", "Oeffnung", "Breite",  "Stufe",  "Tiefe",
                                "Winkel", "Bezug X",  "Bezug Y", "Bezug Z"};
        const char* achsen[9] = {"keine Achszuordnung", "keine Achszuordnung", "keine Achszuordnung",
                                 "keine Achszuordnung", "keine Achszuordnung", "keine Achszuordnung",
                                 "X-Relativ",           "Y-Relativ",           "Z-Relativ"};
        {
            std::ofstream out(system / "M000960", std::ios::binary);
            out << "Version:24.0\r\nHWQ-Version:3.0\r\nMacro-Name:Universal-Klinkung:01\r\n"
                   "Bearbeitungsseite:oben:0\r\nAnzahl Macro-Parameter:9\r\n";
            for (int i = 0; i < 9; ++i)
                out << "Parameter Definition:" << namen[i] << ":" << achsen[i] << ":2:::0:\r\n";
            out << "Anzahl Variablen-Parameter:1\r\nAuswertung beenden\r\n";
        }
        {
            std::ofstream out(system / "T000960.01", std::ios::binary);
            out << "Universal-Klinkung\r\nAnzahl Eintraege:1\r\nN1:0\r\n";
        }
        const double werte[9] = {10, 40, 5, 8, 12, 30, 100, 15, 20};
        std::ofstream out(root_ / "Jobs" / part, std::ios::binary);
        out << "Bg-Datei-Version: 11.0\r\nProfill\xE4nge: 1450\r\nProfiltyp: 101070.00\r\nSoll-Anzahl: 1\r\n"
               "Macro-Aufruf:Universal-Klinkung:M00096001\r\nBearbeitungsseite:unten:0\r\nSpiegelachsen:\r\n"
               "Anzahl Macro-Parameter:9\r\n";
        for (int i = 0; i < 9; ++i)
            out << "Parameter Zuweisung:" << namen[i] << ":" << achsen[i] << ":2:U" << i << " = " << werte[i] << "\r\n";
    }
    std::unique_ptr<ExampleProfileFiles> profiles_;
};

bool IsOwnPlane(const CBarElement& bar, const CCoordinateSystem* s)
{
    for (int i = 0; i < bar.ProgrammingPlanes().GetSize(); ++i)
        if (bar.ProgrammingPlanes().GetAt(i) == s)
            return s != nullptr;
    return false;
}

std::string Describe(const CBasisEintrag& e)
{
    const CFehlerDaten& d = e.m_FehlerInfo.m_FehlerDaten;
    return e.GetID() + " " + e.GetBasiselementName() + " state " + std::to_string(e.GetStatus()) + " error " +
           std::to_string(d.m_nFehlerNr) + " " + d.m_strText1;
}

}  // namespace

TEST_F(BgBarKonvertierungTest, EveryExamplePartConvertsIntoMachinableEntries)
{
    for (const char* name :
         {"BGE00001.01", "BGE00001.02", "BGE00001.03", "BGE00002.01", "BGE00002.02", "BGE00002.03"}) {
        SCOPED_TRACE(name);
        CBgDaten bg(8);
        ASSERT_TRUE(bg.BgDateiEinlesen(name, 8, -1, false, true, 8, false).ok())
            << bg.m_FehlerInfo.GetFehlerDaten().m_nFehlerNr;
        ASSERT_GT(bg.m_BasisEintraege.GetSize(), 0);
        for (const auto& e : bg.m_BasisEintraege)
            EXPECT_EQ(e->GetStatus(), 0) << Describe(*e);
        for (const auto& m : bg.m_ConvertMacros) {
            std::string states;
            std::vector<CNewBasicElement*> elemente;
            m->CollectBasicElements(elemente);
            for (const CNewBasicElement* el : elemente)
                states += " " + el->GetID() + "=" + std::to_string(el->m_nState);
            const CFehlerDaten& f = m->GetMakroEintrag().m_FehlerInfo.m_FehlerDaten;
            EXPECT_EQ(m->GetMakroEintrag().m_nStatus, 0)
                << m->GetID() << " error " << f.m_nFehlerNr << "/" << f.m_nGruppe << states;
        }
    }
}

TEST_F(BgBarKonvertierungTest, TextPartIsConvertedAndSavedAsCamXml)
{
    WriteTextPart("BGS00019.01");
    CBgDaten bg(8);
    ASSERT_TRUE(bg.BgDateiEinlesen("BGS00019.01", 14, 0, false, true, 8, false).ok())
        << bg.m_FehlerInfo.GetFehlerDaten().m_nFehlerNr;
    ASSERT_EQ(bg.m_MakroEintraege.GetSize(), 1);
    ASSERT_EQ(bg.GetConvertMacroCount(), 1);
    CConvertMacro* makro = bg.GetConvertMacro(0);
    // The BG's list points at the call the converted macro embeds.
    EXPECT_TRUE(bg.m_MakroEintraege.IstEingebettet(0));
    EXPECT_EQ(bg.m_MakroEintraege.GetAt(0), &makro->GetMakroEintrag());
    const std::string makroDatei = makro->GetMakroEintrag().m_MakroDaten.m_strMakroDatei;
    EXPECT_FALSE(makroDatei.empty());
    // It lies on the top plane of the planes rebuilt from the profile.
    ASSERT_GT(bg.GetProgrammingPlaneCount(), 6);
    const CCoordinateSystem* ebene = makro->GetOriginCoordinateSystem().GetReferenceSystem();
    ASSERT_NE(ebene, nullptr);
    EXPECT_EQ(ebene->GetName(), "oben");
    EXPECT_NE(bg.m_ProgrammingPlanes.GetCoordinateSystemFromIdentifer(ebene->GetIdentifer()), nullptr);

    // A BG that holds converted macros is refused and stays as it is.
    EXPECT_FALSE(krv::ConvertBgMacros(bg));
    EXPECT_EQ(bg.GetConvertMacroCount(), 1);
    EXPECT_EQ(bg.m_MakroEintraege.GetSize(), 1);

    // The text file gave way to the CAM XML file, which reads back the call.
    EXPECT_FALSE(fs::exists(root_ / "Jobs" / "BGS00019.01"));
    ASSERT_TRUE(fs::exists(root_ / "Jobs" / "BGS00019.01.xml"));
    CBgDaten wieder(8);
    ASSERT_TRUE(wieder.BgDateiEinlesen("BGS00019.01", 14, 0, false, true, 8, false).ok())
        << wieder.m_FehlerInfo.GetFehlerDaten().m_nFehlerNr;
    ASSERT_EQ(wieder.GetConvertMacroCount(), 1);
    const CMakroEintrag& aufruf = wieder.GetConvertMacro(0)->GetMakroEintrag();
    EXPECT_EQ(aufruf.m_MakroDaten.m_strMakroDatei, makroDatei);
    EXPECT_EQ(wieder.m_Kopfdaten.m_strProfiltyp, "101070.00");
    EXPECT_DOUBLE_EQ(krv::Atof(wieder.m_Kopfdaten.m_strProfillaenge), 1450.0);
    EXPECT_EQ(wieder.m_Kopfdaten.m_bEmptyBar, 0);

    std::error_code ec;
    fs::remove(root_ / "Jobs" / "BGS00019.01.xml", ec);
}

namespace {

// What a read BG holds that its CAM XML file must carry over.
std::string Inhalt(const CBgDaten& bg)
{
    const CBgKopfdaten& k = bg.m_Kopfdaten;
    std::string s = k.m_strBgName + "|" + k.m_strProfiltyp + "|" + k.m_strProfillaenge + "|" + k.m_strSollAnzahl + "|" +
                    k.m_strIstAnzahl + "|" + k.m_strAuftragsnummer + "|" + k.m_strPositionsnummer + "|" +
                    k.m_strSchnittlage + "|" + std::to_string(bg.GetProgrammingPlaneCount()) + "\n";
    for (const auto& m : bg.m_ConvertMacros) {
        const CVektor p = m->GetReferencepositionImHauptsystem(nullptr);
        s += m->GetID() + " " + m->GetMakroEintrag().m_MakroDaten.m_strMakroDatei + " " +
             krv::Format("%.6f %.6f %.6f", p.x, p.y, p.z) + " " + std::to_string(m->GetBasicElementCount()) + "\n";
    }
    for (const auto& e : bg.m_BasisEintraege)
        s += e->GetID() + " " + e->GetBasiselementName() + " " + std::to_string(e->GetStatus()) + "\n";
    return s;
}

}  // namespace

TEST_F(BgBarKonvertierungTest, CamPartReadWriteReadIsEqual)
{
    for (const char* name : {"BGE00001.01", "BGE00002.03"}) {
        SCOPED_TRACE(name);
        const fs::path datei = root_ / "Jobs" / (std::string(name) + ".xml");
        CBgDaten erst(8);
        ASSERT_TRUE(erst.BgDateiEinlesen(name, 8, -1, false, true, 8, false).ok());
        erst.m_bModified = 1;
        ASSERT_TRUE(erst.BgDateiSchreiben().ok()) << erst.m_FehlerInfo.GetFehlerDaten().m_strText1;
        EXPECT_EQ(erst.m_bModified, 0);
        const std::string geschrieben = Lesen(datei);

        CBgDaten zweit(8);
        ASSERT_TRUE(zweit.BgDateiEinlesen(name, 8, -1, false, true, 8, false).ok());
        EXPECT_EQ(Inhalt(zweit), Inhalt(erst));
        // Written again, the file does not change.
        ASSERT_TRUE(zweit.BgDateiSchreiben().ok());
        EXPECT_EQ(Lesen(datei), geschrieben);
    }
}

// Every example part, read as booking and bar preparation read it (machine
// entries not evaluated) and saved again, gives the file it was read from; so does a part whose bar carries
// every attribute and whose start angles are not square.
TEST_F(BgBarKonvertierungTest, CamPartSavesTheFileItWasReadFrom)
{
    std::vector<std::string> names = {"BGE00001.01", "BGE00001.02", "BGE00001.03",
                                      "BGE00002.01", "BGE00002.02", "BGE00002.03"};
    {
        std::string text = Lesen(root_ / "Jobs" / "BGE00001.01.xml");
        const std::string start = "<Bar ";
        const auto from = text.find(start);
        const auto to = text.find('>', from);
        ASSERT_NE(to, std::string::npos);
        text.replace(from, to - from,
                     "<Bar BarVersion=\"1\" Duplex_Number=\"4\" ElementID=\"BGE00017.4\" Element_Typ=\"2\" "
                     "EmptyBar=\"0\" FixedMachiningSequence=\"1\" FixedStop=\"1\" Fixing_Position=\"0\" "
                     "Identity=\"ID-9\" Information=\"links oben\" Is_Number=\"3\" ItemDescription=\"Fenster "
                     "links\" ItemName=\"Pos 7\" ItemNumber=\"4711\" Length=\"1450\" Name=\"Fl\xC3\xBCgel\" "
                     "ObjectName=\"Auftrag 9\" OptimizationNumber=\"17\" ProjectDescription=\"Neubau\" "
                     "ProjectNumber=\"P-12\" ReferenceValue=\"5\" UniqueID=\"U-1\" Use_Presettings=\"0\" "
                     "WallDetection=\"0\" XYPlaneEnd=\"45\" XYPlaneStart=\"60\" XZPlaneEnd=\"80\" "
                     "XZPlaneStart=\"75\"");
        const auto article = text.find("<Article ");
        const auto articleEnd = text.find("/>", article);
        text.replace(article, articleEnd - article,
                     "<Article Height=\"80\" Length=\"6000\" Manufacturer=\"Hersteller\" Name=\"101070\" "
                     "System=\"Beispiel 70\" Width=\"70\" ");
        const auto colour = text.find("<Inside Coating=\"\" CoatingID=\"\" Colour=\"\" ColourID=\"\"");
        ASSERT_NE(colour, std::string::npos);
        text.replace(colour, std::string("<Inside Coating=\"\" CoatingID=\"\" Colour=\"\" ColourID=\"\"").size(),
                     "<Inside Coating=\"Lack\" CoatingID=\"3\" Colour=\"wei\xC3\x9F\" ColourID=\"9016\"");
        // The element IDs follow the bar's.
        std::string::size_type at = 0;
        while ((at = text.find("\"BGE00001.1", at)) != std::string::npos)
            text.replace(at + 1, 10, "BGE00017.4");
        std::ofstream(root_ / "Jobs" / "BGE00017.04.xml", std::ios::binary) << text;
        names.push_back("BGE00017.04");
    }
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const fs::path datei = root_ / "Jobs" / (name + ".xml");
        const std::string vorher = Lesen(datei);
        CBgDaten bg(8);
        ASSERT_TRUE(bg.BgDateiEinlesen(name, 14, -1, false, true, 8, false).ok());
        ASSERT_TRUE(bg.BgDateiSchreiben().ok()) << bg.m_FehlerInfo.GetFehlerDaten().m_strText1;
        EXPECT_TRUE(Lesen(datei) == vorher) << "a saved part differs from its file";
    }
}

// A booked part: its file differs from before in the produced count alone,
// whether or not the job's header of it came from the same file.
TEST_F(BgBarKonvertierungTest, BookingChangesTheProducedCountAlone)
{
    for (const char* name : {"BGE00001.01", "BGE00002.02"}) {
        SCOPED_TRACE(name);
        const fs::path datei = root_ / "Jobs" / (std::string(name) + ".xml");
        const std::string vorher = Lesen(datei);
        CXmlBarElement xml;
        const krv::Outcome read = krv::BarKopfLesen(datei, xml);
        ASSERT_TRUE(read) << read.error().m_strText1;
        CBgKopfdaten header;
        krv::KopfdatenAusBarElement(xml, header);
        CProfileList list;
        ASSERT_TRUE(list.IncBgIstAnzahl(header));
        EXPECT_EQ(header.m_strIstAnzahl, "001");
        std::string erwartet = vorher;
        const auto at = erwartet.find("Is_Number=\"0\"");
        ASSERT_NE(at, std::string::npos);
        erwartet.replace(at, 13, "Is_Number=\"1\"");
        EXPECT_EQ(Lesen(datei), erwartet);
    }
}

// The header of a part is read without its machinings, yet a part broken
// among them fails its header read with the error of reading the whole file;
// a sound part gives the header that reading it whole gives.
TEST_F(BgBarKonvertierungTest, HeaderReadChecksTheWholePart)
{
    const fs::path datei = root_ / "Jobs" / "BGE00002.03.xml";
    const std::string gut = Lesen(datei);
    const auto makro = gut.find("<Macro ");
    ASSERT_NE(makro, std::string::npos);
    struct Fall {
        const char* was;
        std::string text;
    };
    const Fall faelle[] = {
        {"sound", gut},
        {"unclosed machining", gut.substr(0, makro) + "<Macro Name=\"x\">" + gut.substr(makro)},
        {"cut off", gut.substr(0, gut.size() - 20)},
        {"stray end tag", gut.substr(0, makro) + "</Article>" + gut.substr(makro)},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        {
            std::ofstream out(datei, std::ios::binary | std::ios::trunc);
            out << f.text;
        }
        pugi::xml_document ganz;
        std::string ganzFehler;
        const bool ganzOk = krv::LoadXmlFile(ganz, datei, &ganzFehler);
        CXmlBarElement xml;
        const krv::Outcome read = krv::BarKopfLesen(datei, xml);
        ASSERT_EQ(read.ok(), ganzOk);
        if (!ganzOk) {
            // The failure names the file and says where it broke.
            EXPECT_EQ(read.number(), 3009);
            EXPECT_EQ(read.error().m_strMeldung, datei.string());
            const std::string& message = read.error().m_strText1;
            EXPECT_EQ(message, ganzFehler);
            EXPECT_NE(message.find("line"), std::string::npos) << message;
            continue;
        }
        CXmlBarElement ganzXml;
        ASSERT_TRUE(ganzXml.Read_Xml(ganz.child("Bar"), true).ok());
        CBgKopfdaten kopf, ganzKopf;
        krv::KopfdatenAusBarElement(xml, kopf);
        krv::KopfdatenAusBarElement(ganzXml, ganzKopf);
        EXPECT_EQ(kopf.m_strBgName + "|" + kopf.m_strProfiltyp + "|" + kopf.m_strProfillaenge + "|" +
                      kopf.m_strSollAnzahl + "|" + kopf.m_strAuftragsnummer + "|" + kopf.m_strPositionsnummer,
                  ganzKopf.m_strBgName + "|" + ganzKopf.m_strProfiltyp + "|" + ganzKopf.m_strProfillaenge + "|" +
                      ganzKopf.m_strSollAnzahl + "|" + ganzKopf.m_strAuftragsnummer + "|" +
                      ganzKopf.m_strPositionsnummer);
        EXPECT_FALSE(kopf.m_strBgName.empty());
    }
}

TEST_F(BgBarKonvertierungTest, FailedSaveKeepsTheCamXmlFile)
{
    const fs::path datei = root_ / "Jobs" / "BGE00001.01.xml";
    const std::string vorher = Lesen(datei);
    CBgDaten bg(8);
    ASSERT_TRUE(bg.BgDateiEinlesen("BGE00001.01", 14, -1, false, true, 8, false).ok());
    // A header that names no bar cannot be written.
    bg.m_Kopfdaten.m_strBgName = "BGE00001";
    const krv::Outcome saved = bg.BgDateiSchreiben();
    ASSERT_FALSE(saved.ok());
    EXPECT_EQ(saved.number(), 3001);
    EXPECT_EQ(saved.error().m_strMeldung, bg.m_FehlerInfo.GetFehlerDaten().m_strMeldung);
    EXPECT_EQ(bg.m_FehlerInfo.GetFehlerDaten().m_nFehlerNr, 3001);
    EXPECT_EQ(bg.m_FehlerInfo.GetFehlerDaten().m_nGruppe, 101);
    EXPECT_GT(bg.m_FehlerInfo.GetFehlerDaten().m_nZeile, 0);
    EXPECT_EQ(Lesen(datei), vorher);
    EXPECT_FALSE(fs::exists(root_ / "Jobs" / "BGE00001.xml"));
}

TEST_F(BgBarKonvertierungTest, ConvertedTextCallInterpretsItsMacro)
{
    // The example macros name no table number after their name; the call's
    // own table number serves.
    WriteTextPart("BGS00020.01");
    CBgDaten bg(8);
    ASSERT_TRUE(bg.BgDateiEinlesen("BGS00020.01", 8, 0, false, true, 8, false).ok())
        << bg.m_FehlerInfo.GetFehlerDaten().m_nFehlerNr;
    ASSERT_EQ(bg.m_MakroEintraege.GetSize(), 1);
    std::vector<std::string> basen;  // the base elements the text call makes, in order
    for (const auto& e : bg.m_BasisEintraege)
        basen.push_back(e->GetBasiselementName());
    ASSERT_FALSE(basen.empty());

    // Reading converted the call already.
    EXPECT_FALSE(krv::ConvertBgMacros(bg));
    ASSERT_TRUE(bg.BgAuswerten(krv::ReadMode::Evaluate, 0, 8).ok());
    ASSERT_EQ(bg.GetConvertMacroCount(), 1);
    const CMakroEintrag& aufruf = bg.GetConvertMacro(0)->GetMakroEintrag();
    const CFehlerDaten& f = aufruf.m_FehlerInfo.m_FehlerDaten;
    EXPECT_EQ(aufruf.m_nStatus, 0) << "error " << f.m_nFehlerNr << "/" << f.m_nGruppe << " line " << f.m_nZeile;
    EXPECT_EQ(aufruf.m_nInterpretiert, 1);
    EXPECT_EQ(aufruf.m_MakroDaten.m_strTabellenNr, "01");
    // The same base elements in the same order (a standard machining of a
    // converted call may become one entry per wall).
    ASSERT_EQ(aufruf.m_Schritte.size(), static_cast<size_t>(bg.m_BasisEintraege.GetSize()));
    std::vector<std::string> danach;
    for (const auto& e : bg.m_BasisEintraege) {
        EXPECT_EQ(e->GetStatus(), 0) << Describe(*e);
        if (danach.empty() || danach.back() != e->GetBasiselementName())
            danach.push_back(e->GetBasiselementName());
    }
    EXPECT_EQ(danach, basen);

    std::error_code ec;
    fs::remove(root_ / "Jobs" / "BGS00020.01.xml", ec);
}

TEST_F(BgBarKonvertierungTest, TopCallOfATextPartStandsWhereTheEqualCamElementStands)
{
    // The drainage call's zero point lies at Y 58 of the top plane, as the
    // slot and drillings of the example CAM part do: both start on the
    // profile's top face, at one machine Y, over the frame's stop.
    WriteTextPart("BGS00023.01");
    CBgDaten text(8);
    ASSERT_TRUE(text.BgDateiEinlesen("BGS00023.01", 8, 0, false, true, 8, false).ok())
        << text.m_FehlerInfo.GetFehlerDaten().m_nFehlerNr;
    ASSERT_TRUE(text.BgAuswerten(krv::ReadMode::Evaluate, 0, 8).ok());
    CBgDaten cam(8);
    ASSERT_TRUE(cam.BgDateiEinlesen("BGE00001.01", 8, -1, false, true, 8, false).ok());
    ASSERT_GT(cam.m_BasisEintraege.GetSize(), 0);
    CBasisEintrag& vorbild = *cam.m_BasisEintraege.GetAt(0);
    ASSERT_EQ(vorbild.GetBearbeitungsseite(), 1);

    const CProfilDaten* profil = text.GetProfilDaten();
    ASSERT_NE(profil, nullptr);
    const double oben = profil->m_Kenndaten.m_HuellkurveMax.z;
    ASSERT_GT(oben, 0.0);
    ASSERT_GT(text.m_BasisEintraege.GetSize(), 0);
    for (const auto& e : text.m_BasisEintraege) {
        SCOPED_TRACE(e->GetID());
        EXPECT_EQ(e->GetBearbeitungsseite(), 1);
        EXPECT_DOUBLE_EQ(e->m_dPosZ, oben);
        EXPECT_DOUBLE_EQ(e->m_dPosY, vorbild.m_dPosY);
        EXPECT_DOUBLE_EQ(e->GetStartPosition().y, vorbild.GetStartPosition().y);
        EXPECT_DOUBLE_EQ(e->GetStartPosition().z, vorbild.GetStartPosition().z);
        // Over the material, the machining meets its walls.
        EXPECT_EQ(e->GetStatus(), 0) << Describe(*e);
        EXPECT_FALSE(e->m_Wandungen.empty());
    }
    // The converted call stands at its zero point, where the CAM slot does,
    // and keeps that place in the CAM XML file it was saved as.
    ASSERT_EQ(cam.GetConvertMacroCount(), 2);
    ASSERT_GT(cam.GetConvertMacro(0)->GetBasicElementCount(), 0);
    const CVektor schlitz = cam.GetConvertMacro(0)->GetBasicElement(0)->GetReferencepositionImHauptsystem(nullptr);
    ASSERT_EQ(text.GetConvertMacroCount(), 1);
    EXPECT_NEAR((text.GetConvertMacro(0)->GetReferencepositionImHauptsystem(nullptr) - schlitz).Betrag(), 0.0, 1e-9);
    CBgDaten wieder(8);
    ASSERT_TRUE(wieder.BgDateiEinlesen("BGS00023.01", 8, 0, false, true, 8, false).ok());
    ASSERT_EQ(wieder.GetConvertMacroCount(), 1);
    EXPECT_NEAR((wieder.GetConvertMacro(0)->GetReferencepositionImHauptsystem(nullptr) - schlitz).Betrag(), 0.0, 1e-9);

    std::error_code ec;
    fs::remove(root_ / "Jobs" / "BGS00023.01.xml", ec);
}

TEST_F(BgBarKonvertierungTest, UniversalNotchFromBelowTakesThePlaceOfTheOriginal)
{
    WriteUniversalNotch("BGS00021.01");
    CBgDaten bg(8);
    ASSERT_TRUE(bg.BgDateiEinlesen("BGS00021.01", 8, 0, false, true, 8, false).ok())
        << bg.m_FehlerInfo.GetFehlerDaten().m_nFehlerNr;
    // Reading converted the call already.
    ASSERT_EQ(bg.GetConvertMacroCount(), 1);
    CConvertMacro* original = bg.GetConvertMacro(0);
    ASSERT_EQ(original->GetOriginCoordinateSystem().GetReferenceSystem()->GetName(), "unten");

    // A macro the BG does not hold is not turned.
    CConvertMacro fremd(8);
    EXPECT_EQ(KlinkungUniversalErzeugen(fremd, bg), nullptr);

    CConvertMacro* gewendet = KlinkungUniversalErzeugen(*original, bg);
    ASSERT_NE(gewendet, nullptr);
    ASSERT_EQ(bg.GetConvertMacroCount(), 1);
    EXPECT_EQ(bg.GetConvertMacro(0), gewendet);
    EXPECT_EQ(gewendet->GetOriginCoordinateSystem().GetReferenceSystem()->GetName(), "oben");
    ASSERT_EQ(bg.m_MakroEintraege.GetSize(), 1);
    EXPECT_EQ(bg.m_MakroEintraege.GetAt(0), &gewendet->GetMakroEintrag());
    const CMakroEintrag& aufruf = gewendet->GetMakroEintrag();
    EXPECT_EQ(aufruf.m_MakroDaten.m_nSeite, 1);
    EXPECT_EQ(aufruf.m_MakroDaten.m_strMakroDatei, "M000960");
    EXPECT_EQ(aufruf.m_nStatus, 0) << aufruf.m_FehlerInfo.m_FehlerDaten.m_nFehlerNr;
    // Depth 40 - 8 - 12, the reference point on the far face.
    EXPECT_NEAR(gewendet->m_Parameters[4].Value, 20.0, 1e-9);
    EXPECT_NEAR(gewendet->m_Parameters[7].Value, 0.0, 1e-9);

    // A turned notch whose macro cannot be read leaves the BG as it was.
    fs::remove(root_ / "Machines" / "KRV_Default" / "System" / "M000960");
    EXPECT_EQ(KlinkungUniversalErzeugen(*gewendet, bg), nullptr);
    ASSERT_EQ(bg.GetConvertMacroCount(), 1);
    EXPECT_EQ(bg.GetConvertMacro(0), gewendet);
    ASSERT_EQ(bg.m_MakroEintraege.GetSize(), 1);
    EXPECT_EQ(bg.m_MakroEintraege.GetAt(0), &gewendet->GetMakroEintrag());

    std::error_code ec;
    fs::remove(root_ / "Jobs" / "BGS00021.01.xml", ec);
}

TEST_F(BgBarKonvertierungTest, SideSplitCutsAUniversalNotchFromBelowFromTheTop)
{
    WriteUniversalNotch("BGS00022.01");
    CBgDaten bg(8);
    ASSERT_TRUE(bg.BgDateiEinlesen("BGS00022.01", 8, 0, false, true, 8, false).ok())
        << bg.m_FehlerInfo.GetFehlerDaten().m_nFehlerNr;
    ASSERT_EQ(bg.GetConvertMacroCount(), 1);
    std::vector<std::unique_ptr<CBgDaten>> teile;
    ASSERT_TRUE(bg.BearbeitungsseitenAufteilen(teile, krv::ReadMode::Evaluate, false));
    // One part, worked from above, holding the turned notch.
    ASSERT_EQ(teile.size(), 1u);
    ASSERT_EQ(teile[0]->GetConvertMacroCount(), 1);
    const CConvertMacro* notch = teile[0]->GetConvertMacro(0);
    EXPECT_EQ(notch->GetOriginCoordinateSystem().GetReferenceSystem()->GetName(), "oben");
    EXPECT_EQ(notch->GetMakroEintrag().m_MakroDaten.m_nSeite, 1);
    EXPECT_EQ(teile[0]->m_Kopfdaten.m_strProfiltyp, "101070.00");
    // The part split stays as it was.
    EXPECT_EQ(bg.GetConvertMacro(0)->GetOriginCoordinateSystem().GetReferenceSystem()->GetName(), "unten");

    std::error_code ec;
    fs::remove(root_ / "Jobs" / "BGS00022.01.xml", ec);
}

TEST_F(BgBarKonvertierungTest, CamPartGoesBackIntoABar)
{
    CConvertBarElement original;
    std::string message;
    ASSERT_TRUE(original.ReadXmlBarFile((root_ / "Jobs" / "BGE00001.01.xml").string(), message)) << message;
    CBgDaten bg(8);
    ASSERT_TRUE(bg.BgDateiEinlesen("BGE00001.01", 14, -1, false, true, 8, false).ok());
    ASSERT_EQ(bg.GetConvertMacroCount(), original.Macros().GetSize() + original.BasicElements().GetSize());

    CConvertBarElement bar;
    krv::BarAusBgDaten(bg, bar);
    EXPECT_EQ(bar.GetBgName(), "BGE00001.01");
    EXPECT_EQ(bar.m_dLength, original.m_dLength);
    EXPECT_EQ(bar.Macros().GetSize(), original.Macros().GetSize());
    EXPECT_EQ(bar.BasicElements().GetSize(), original.BasicElements().GetSize());
    EXPECT_EQ(bar.ProgrammingPlanes().GetSize(), bg.GetProgrammingPlaneCount());
    // Every child lies on one of the bar's own planes, at its original place.
    for (int i = 0; i < bar.Macros().GetSize(); ++i) {
        const CCoordinateSystem* r = bar.Macros()[i]->GetOriginCoordinateSystem().GetReferenceSystem();
        EXPECT_TRUE(IsOwnPlane(bar, r)) << i;
    }
    for (int i = 0; i < bar.BasicElements().GetSize(); ++i) {
        const CNewBasicElement& b = *bar.BasicElements()[i];
        const CNewBasicElement& o = *original.BasicElements()[i];
        EXPECT_TRUE(IsOwnPlane(bar, b.GetOriginCoordinateSystem().GetReferenceSystem())) << i;
        const CVektor pb = b.GetReferencepositionImHauptsystem(nullptr);
        const CVektor po = o.GetReferencepositionImHauptsystem(nullptr);
        EXPECT_NEAR((pb - po).Betrag(), 0.0, 1e-6) << i;
    }

    // A converted macro placed on no system is left out; a header that names
    // no BG cannot become a bar.
    bg.GetConvertMacro(0)->OriginSystem().SetReferenceSystem(nullptr);
    CConvertBarElement ohne;
    krv::BarAusBgDaten(bg, ohne);
    EXPECT_EQ(ohne.Macros().GetSize() + ohne.BasicElements().GetSize(),
              bar.Macros().GetSize() + bar.BasicElements().GetSize() - 1);
    bg.m_Kopfdaten.m_strBgName = "XYZ";
    CConvertBarElement kaputt;
    try {
        krv::BarAusBgDaten(bg, kaputt);
        ADD_FAILURE() << "no exception";
    } catch (const CXml_Exception& e) {
        EXPECT_TRUE(e.m_strMessage.empty());
        EXPECT_FALSE(e.m_strLocation.empty());
    }
}

// A macro call that makes no machine entry (here a macro file of garbage)
// is a warning naming the part and the macro, kept with the BG for the
// operation that evaluates it to report, and reported once; a call that makes
// entries is none.
TEST_F(BgBarKonvertierungTest, CallThatMakesNoMachiningIsAWarningOfTheBg)
{
    auto warnings = [] {
        std::vector<std::string> texts;
        for (const auto& m : window_.TakeMessages())
            if (m.msg == krv::kMessageBoxRequest && m.wParam == 0x30)
                texts.push_back(m.Text());
        return texts;
    };
    WriteTextPart("BGS00034.01");
    WriteTextPart("BGS00033.01");
    window_.Clear();
    {
        CBgDaten bg(8);
        ASSERT_TRUE(bg.BgDateiEinlesen("BGS00034.01", 8, -1, false, true, 8, false).ok());
        EXPECT_GT(bg.m_BasisEintraege.GetSize(), 0);
        EXPECT_TRUE(bg.m_Hinweise.empty());
    }
    // The call's macro file damaged: lines of no key, NUL bytes.
    const fs::path system = root_ / "Machines" / "KRV_Default" / "System";
    std::ofstream(system / "M000101", std::ios::binary) << std::string("\x01garbage\0\0zz\r\nmore\r\n", 20);
    // Read from its text file, the call names its macro; read again from the
    // CAM XML file that reading wrote, the macro file names none.
    for (const char* macro : {"Entwaesserung", ""}) {
        SCOPED_TRACE(macro);
        CBgDaten bg(8);
        ASSERT_TRUE(bg.BgDateiEinlesen("BGS00033.01", 8, -1, false, true, 8, false).ok());
        EXPECT_EQ(bg.m_BasisEintraege.GetSize(), 0);
        // Nothing is posted while the BG is read: the warning waits in its list.
        EXPECT_TRUE(warnings().empty());
        ASSERT_EQ(bg.m_Hinweise.list().size(), 1u);
        const krv::Outcome& notice = bg.m_Hinweise.list()[0];
        EXPECT_EQ(notice.number(), krv::kWarnCallMadeNoEntries);
        const std::string words = notice.error().m_strMeldung;
        EXPECT_EQ(words, krv::Format("Part BGS00033.01: the macro call M000101 (%s) makes no machining", macro));
        krv::Report(bg.m_Hinweise);
        EXPECT_TRUE(bg.m_Hinweise.empty());
        EXPECT_EQ(warnings(), std::vector<std::string>{words});
        krv::Report(bg.m_Hinweise);
        EXPECT_TRUE(warnings().empty());
    }
}

// Every failure of the BG evaluation and of the readers has its number.
TEST_F(BgBarKonvertierungTest, EveryFailureOfTheEvaluationHasItsNumber)
{
    {
        std::string text = Lesen(root_ / "Jobs" / "BGE00001.01.xml");
        const auto at = text.find("Formula=\"eLength/10\"");
        ASSERT_NE(at, std::string::npos);
        text.replace(at, 20, "Formula=\"1/0\"");
        std::ofstream(root_ / "Jobs" / "BGE00001.01.xml", std::ios::binary) << text;
    }
    std::ofstream(root_ / "Jobs" / "BGS00035.01", std::ios::binary) << "Bg-Datei-V";
    std::ofstream(root_ / "Jobs" / "BGS00036.01", std::ios::binary) << std::string("\x01\x02garbage\0\xff\r\n", 13);

    // The header of a part read well, changed as given.
    auto evaluated = [](std::string CBgKopfdaten::*member, std::string value) {
        return [=](CBgDaten& bg) {
            if (!bg.BgDateiEinlesen("BGE00001.02", 8, -1, false, true, 8, false))
                return -1;
            bg.m_Kopfdaten.*member = value;
            // The evaluation's result carries the record the part keeps.
            const krv::Outcome evaluation = bg.BgAuswerten(krv::ReadMode::Evaluate, -1, 8);
            if (!evaluation.ok()) {
                EXPECT_EQ(evaluation.number(), bg.m_FehlerInfo.GetFehlerDaten().m_nFehlerNr);
                EXPECT_EQ(evaluation.error().m_strText1, bg.m_FehlerInfo.GetFehlerDaten().m_strText1);
            }
            return evaluation.ok() ? 0 : 1;
        };
    };
    auto read = [](const char* name) {
        return [=](CBgDaten& bg) {
            if (!bg.BgDateiEinlesen(name, 8, -1, false, true, 8, false))
                return 1;
            return bg.m_nStatus == 3 ? 1 : 0;
        };
    };
    const struct {
        const char* what;
        std::function<int(CBgDaten&)> run;
        int number, kind;
        std::string text2, text4;
    } cases[] = {
        {"length nan", evaluated(&CBgKopfdaten::m_strProfillaenge, "   nan"), 3005, 2, "Profill\xE4nge", "   nan"},
        {"length -1450", evaluated(&CBgKopfdaten::m_strProfillaenge, "-1450.0"), 3005, 2, "Profill\xE4nge", "-1450.0"},
        {"length 0", evaluated(&CBgKopfdaten::m_strProfillaenge, "   0.0"), 3005, 2, "Profill\xE4nge", "   0.0"},
        {"cut positions", evaluated(&CBgKopfdaten::m_strSchnittlage, "x"), 3005, 2, "Schnittlage Endseiten", "x"},
        {"profile type without '.'", evaluated(&CBgKopfdaten::m_strProfiltyp, "101070"), 3007, 2, "", "101070"},
        {"formula 1/0", read("BGE00001.01"), 3005, 2, "", "1/0"},
        {"text part cut to 10 bytes", read("BGS00035.01"), 3007, 2, "", ""},
        // Its NUL byte shows the damage in its first line.
        {"text part of garbage", read("BGS00036.01"), 3005, 2, "the line holds a NUL byte", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CBgDaten bg(8);
        EXPECT_EQ(c.run(bg), 1);
        CHWQFehlerInfo fehler;
        ASSERT_TRUE(bg.GetFehler(fehler) || bg.m_FehlerInfo.GetFehlerDaten().m_nFehlerNr != 0);
        if (fehler.GetFehlerDaten().m_nFehlerNr == 0)
            fehler = bg.m_FehlerInfo;
        const CFehlerDaten& f = fehler.GetFehlerDaten();
        EXPECT_EQ(f.m_nFehlerNr, c.number);
        EXPECT_EQ(f.m_nGruppe, c.kind);
        if (!c.text2.empty()) {
            EXPECT_EQ(f.m_strText1, c.text2);
        }
        if (!c.text4.empty()) {
            EXPECT_EQ(f.m_strText3, c.text4);
        }
    }
}

namespace {

// The CAM XML text with the zero-point direction of its n-th basic element
// (in file order) set to d.
std::string WithElementDirection(std::string xml, int n, const CVektor& d)
{
    std::size_t at = 0;
    for (int i = 0; i <= n; ++i) {
        const std::size_t slot = xml.find("<Slot ", at);
        const std::size_t circle = xml.find("<Circle ", at);
        at = std::min(slot, circle);
        if (at == std::string::npos)
            return {};
        ++at;
    }
    const std::size_t begin = xml.find("<DirectionVector>", xml.find("<Zero_Point_Coordinatesystem", at));
    const std::string close = "</DirectionVector>";
    const std::size_t end = xml.find(close, begin);
    if (begin == std::string::npos || end == std::string::npos)
        return {};
    xml.replace(begin, end + close.size() - begin,
                krv::Format("<DirectionVector><X Axis=\"0\" Formula=\"\" Name=\"X\" Unit=\"0\" Value=\"%g\" />"
                            "<Y Axis=\"2\" Formula=\"\" Name=\"Y\" Unit=\"0\" Value=\"%g\" />"
                            "<Z Axis=\"4\" Formula=\"\" Name=\"Z\" Unit=\"0\" Value=\"%g\" /></DirectionVector>",
                            d.x, d.y, d.z));
    return xml;
}

}  // namespace

// A basic element whose tool axis points to no side fails deep in the
// conversion of its macro, leaving no number of its own: the call carries
// the conversion's number, naming the macro and the part, so the user never
// reads error 0. Turned back, the same call passes and the number goes.
TEST_F(BgBarKonvertierungTest, ACallThatFailsDeepInItsConversionHasANumber)
{
    const struct {
        const char* source;
        int element;  // in file order: slot, circle, circle of the drainage; circle of the fastening
        CVektor direction;
        const char* macro;
        int inMacro;
    } cases[] = {
        {"BGE00001.01", 1, CVektor(0, 0.6, -0.8), "Entwaesserung", 1},
        {"BGE00001.01", 3, CVektor(0.6, 0, -0.8), "Befestigung", 0},
        {"BGE00002.01", 0, CVektor(0, -0.6, -0.8), "Entwaesserung", 0},
        {"BGE00002.01", 2, CVektor(-0.5, 0.5, -0.70710678), "Entwaesserung", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.source) + " element " + std::to_string(c.element));
        // From the tracked example: tests of this suite change the parts of the installation.
        const std::string part = "BGE00041.01";
        const std::string xml = WithElementDirection(
            Lesen(fs::path(KRV_SOURCE_DIR) / "examples/krv/Jobs" / (std::string(c.source) + ".xml")), c.element,
            c.direction);
        ASSERT_FALSE(xml.empty());
        std::ofstream(root_ / "Jobs" / (part + ".xml"), std::ios::binary | std::ios::trunc) << xml;
        CBgDaten bg(8);
        ASSERT_TRUE(bg.BgDateiEinlesen(part, 8, -1, false, true, 8, false).ok());
        ASSERT_TRUE(bg.BgAuswerten(krv::ReadMode::Evaluate, -1, 8).ok());
        CConvertMacro* failed = nullptr;
        for (const auto& m : bg.m_ConvertMacros) {
            CMakroEintrag& call = m->GetMakroEintrag();
            if (m->m_strName == c.macro) {
                failed = m.get();
                continue;
            }
            EXPECT_EQ(call.m_nStatus, 0) << m->m_strName;
            EXPECT_EQ(call.GetFehlerInfo(), nullptr) << m->m_strName;
        }
        ASSERT_NE(failed, nullptr);
        CMakroEintrag& call = failed->GetMakroEintrag();
        EXPECT_EQ(call.m_nStatus, 3);
        EXPECT_EQ(bg.BearbeitbarkeitPruefen(), 3);
        CHWQFehlerInfo fehler;
        ASSERT_TRUE(bg.GetFehler(fehler));
        const CFehlerDaten& f = fehler.GetFehlerDaten();
        EXPECT_EQ(f.m_nFehlerNr, 3005);
        EXPECT_EQ(f.m_nGruppe, 2);
        EXPECT_EQ(f.m_strText1, failed->GetID() + " " + c.macro);
        EXPECT_EQ(f.m_strMeldung, c.source);

        const auto& elements = failed->BasicElements();
        ASSERT_GT(static_cast<int>(elements.size()), c.inMacro);
        elements[static_cast<std::size_t>(c.inMacro)]->SetZeroPoint_Directionvector(CVektor(0, 0, -1));
        ASSERT_TRUE(bg.BgAuswerten(krv::ReadMode::Evaluate, -1, 8).ok());
        EXPECT_EQ(call.m_nStatus, 0);
        EXPECT_EQ(call.GetFehlerInfo(), nullptr);
        EXPECT_EQ(bg.BearbeitbarkeitPruefen(), 0);
    }
    fs::remove(root_ / "Jobs" / "BGE00041.01.xml");
}
