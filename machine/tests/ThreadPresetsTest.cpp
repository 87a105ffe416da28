// Thread presets file "Gewindevorgaben.xml".

#include <gtest/gtest.h>

#include "machine/XmlGewindedaten.h"
#include "machine/tests/MachineDataTestSupport.h"
#include "platform/Xml.h"

namespace {

// Each test writes its own file below dir_ and hands the path to Load, whose second argument sets
// the direction: true reads the file into m_GewindeListe, false puts the list into the document in
// memory and saves that under the path.
class ThreadPresetsTest : public MachineDataHostTest {
protected:
    std::filesystem::path Write(const std::string& name, const std::string& text)
    {
        const auto path = dir_ / name;
        mdtest::WriteBytes(path, std::vector<std::uint8_t>(text.begin(), text.end()));
        return path;
    }

    // One token per entry in list order: kind number, first letter of the material, size, blank. A
    // customer's aluminium M6 becomes "2AM6 "; entries from Halvexovorgaben have kind 1.
    static std::string Sizes(const CXmlGewindedaten& data)
    {
        std::string s;
        for (const CGewindeVariable& v : data.m_GewindeListe)
            s += std::to_string(v.m_nArt) + v.m_strMaterial.substr(0, 1) + v.m_strGewindegroesse + " ";
        return s;
    }

    // Steel stands before aluminium in the customer's section, and the maker's section lies one
    // level deeper, so neither the document order of the materials nor a fixed depth gives the
    // expected list. Tests address entries by index, so another listed size added here can shift
    // them.
    const std::string kFile =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<Irgendwas>\n"
        "\t<Kundenvorgaben>\n"
        "\t\t<Stahl>\n"
        "\t\t\t<Gewindegroesse Korrekturfaktor=\"0.8\" Durchmesser=\"8\" Drehzahl=\"300\" Steigung=\"1.25\" "
        "Kernbohrung=\"6.8\">M8</Gewindegroesse>\n"
        "\t\t</Stahl>\n"
        "\t\t<Aluminium>\n"
        "\t\t\t<Gewindegroesse Durchmesser=\"6\" Drehzahl=\"1000\">M6</Gewindegroesse>\n"
        "\t\t\t<Gewindegroesse Durchmesser=\"7\">M7</Gewindegroesse>\n"
        "\t\t\t<Gewindegroesse>M8</Gewindegroesse>\n"
        "\t\t\t<Anderes>M5</Anderes>\n"
        "\t\t</Aluminium>\n"
        "\t</Kundenvorgaben>\n"
        "\t<Tiefer>\n"
        "\t\t<Halvexovorgaben>\n"
        "\t\t\t<Aluminium>\n"
        "\t\t\t\t<Gewindegroesse Korrekturfaktor=\"1\" Durchmesser=\"8\" Drehzahl=\"800\" Steigung=\"1.25\" "
        "Kernbohrung=\"-1\">M8</Gewindegroesse>\n"
        "\t\t\t\t<Gewindegroesse Durchmesser=\"16\">M16</Gewindegroesse>\n"
        "\t\t\t</Aluminium>\n"
        "\t\t</Halvexovorgaben>\n"
        "\t</Tiefer>\n"
        "</Irgendwas>\n";
};

TEST_F(ThreadPresetsTest, ReadsSectionsAtAnyDepthAluminiumFirst)
{
    CXmlGewindedaten data;
    ASSERT_TRUE(data.Load(Write("Gewindevorgaben.xml", kFile), true));
    // Customer's section first (document order), its aluminium before its
    // steel; M7, M16 and the foreign element are not listed.
    EXPECT_EQ(Sizes(data), "2AM6 2AM8 2SM8 1AM8 ");
    // Indexes follow the string above: 0 is aluminium M6, 1 aluminium M8, 2 steel M8, 3 the
    // maker's M8.
    const CGewindeVariable& m6 = data.m_GewindeListe[0];
    EXPECT_EQ(m6.m_dDurchmesser, 6.0);
    EXPECT_EQ(m6.m_dDrehzahl, 1000.0);
    EXPECT_EQ(m6.m_dSteigung, 0.0);                         // missing attribute: unset
    EXPECT_EQ(data.m_GewindeListe[1].m_dDurchmesser, 0.0);  // "M8" without attributes is listed
    EXPECT_EQ(data.m_GewindeListe[2].m_dKernbohrung, 6.8);
    // A negative core hole is read as it stands, unlike a missing attribute, which gives 0.
    EXPECT_EQ(data.m_GewindeListe[3].m_dKernbohrung, -1.0);
    EXPECT_EQ(data.m_GewindeListe[3].m_strMaterial, "Aluminium");
}

TEST_F(ThreadPresetsTest, DocumentWithoutSectionsAndBrokenFiles)
{
    CXmlGewindedaten data;
    // Aluminium directly under the root belongs to neither section, so the load succeeds with an
    // empty list.
    ASSERT_TRUE(data.Load(Write("leer.xml", "<Gewindevorgaben><Aluminium/></Gewindevorgaben>"), true));
    EXPECT_TRUE(data.m_GewindeListe.empty());

    CXmlGewindedaten broken;
    // An entry from before the load shows that a failed load empties the list too.
    broken.m_GewindeListe.emplace_back();
    EXPECT_FALSE(broken.Load(Write("kaputt.xml", "<Gewindevorgaben><Halvexovorgaben>"), true));
    EXPECT_TRUE(broken.m_GewindeListe.empty());
    EXPECT_FALSE(broken.HasDocument());
    EXPECT_FALSE(broken.Load(dir_ / "fehlt.xml", true));
    EXPECT_EQ(CXmlGewindedaten::GetFilePath(dir_), dir_ / "Gewindevorgaben.xml");
}

TEST_F(ThreadPresetsTest, DeeplyNestedFileIsAnErrorNotACrash)
{
    std::string text = "<Gewindevorgaben>";
    // The tags are balanced, so the text is well formed and its depth is the reason to refuse it.
    // Recursion per level would need 200000 stack frames.
    for (int i = 0; i < 200000; ++i)
        text += "<x>";
    for (int i = 0; i < 200000; ++i)
        text += "</x>";
    text += "</Gewindevorgaben>";
    CXmlGewindedaten data;
    EXPECT_FALSE(data.Load(Write("Gewindevorgaben.xml", text), true));
    EXPECT_FALSE(data.HasDocument());
}

TEST_F(ThreadPresetsTest, WriteBackChangesOnlyTheMatchingCustomerPreset)
{
    const auto path = Write("Gewindevorgaben.xml", kFile);
    CXmlGewindedaten data;
    ASSERT_TRUE(data.Load(path, true));
    // The user edits the customer's steel M8 preset.
    data.m_GewindeListe[2].m_dKorrekturfaktor = 2.34567;
    data.m_GewindeListe[2].m_dDrehzahl = 310.0;
    ASSERT_TRUE(data.Load(path, false));

    pugi::xml_document doc;
    ASSERT_TRUE(krv::LoadXmlFile(doc, path));
    const pugi::xml_node steel = krv::SelectNode(doc, "/Irgendwas/Kundenvorgaben/Stahl/Gewindegroesse");
    // 2.34567 is written with three decimals, while 310.0 is written without any.
    EXPECT_EQ(krv::GetAttribute(steel, "Korrekturfaktor"), "2.346");
    EXPECT_EQ(krv::GetAttribute(steel, "Drehzahl"), "310");
    EXPECT_EQ(krv::GetText(steel), "M8");
    // Attributes that were not there are not created.
    const pugi::xml_node m6 = krv::SelectNode(doc, "/Irgendwas/Kundenvorgaben/Aluminium/Gewindegroesse");
    EXPECT_FALSE(krv::FindAttribute(m6, "Steigung").has_value());
    // The maker's section is unchanged.
    const pugi::xml_node maker = krv::SelectNode(doc, "//Halvexovorgaben/Aluminium/Gewindegroesse");
    EXPECT_EQ(krv::GetAttribute(maker, "Drehzahl"), "800");
}

TEST_F(ThreadPresetsTest, WriteBackWithEmptyListLeavesTheDocument)
{
    const auto path = Write("Gewindevorgaben.xml", kFile);
    CXmlGewindedaten data;
    ASSERT_TRUE(data.Load(path, true));
    // The whole document is compared as text, so a change to any node would show.
    const std::string before = krv::XmlToText(*data.GetDocument());
    data.m_GewindeListe.clear();
    data.WriteBack(data.GetRootElement());
    EXPECT_EQ(krv::XmlToText(*data.GetDocument()), before);
}

TEST_F(ThreadPresetsTest, ReadingAnotherPathReadsThatFile)
{
    const auto first = Write("a.xml", kFile);
    const auto second =
        Write("b.xml", "<G><Halvexovorgaben><Stahl><Gewindegroesse Durchmesser=\"10\">M10</Gewindegroesse>"
                       "</Stahl></Halvexovorgaben></G>");
    CXmlGewindedaten data;
    ASSERT_TRUE(data.Load(first, true));
    ASSERT_TRUE(data.Load(second, true));
    // A second read replaces the list; had it appended, four tokens of the first file would come
    // first.
    EXPECT_EQ(Sizes(data), "1SM10 ");
    EXPECT_EQ(data.GetLoadedPath(), second);

    // Writing under another path saves the document in memory there (save as).
    const auto copy = dir_ / "copy.xml";
    data.m_GewindeListe[0].m_dDrehzahl = 240.0;
    data.m_GewindeListe[0].m_dDurchmesser = 10.0;
    ASSERT_TRUE(data.Load(copy, false));
    CXmlGewindedaten reread;
    // A second object reads the copy, so the values come from the disk and not from the document
    // still in memory.
    ASSERT_TRUE(reread.Load(copy, true));
    EXPECT_EQ(Sizes(reread), "1SM10 ");
    EXPECT_EQ(mdtest::ReadText(second).find("240"), std::string::npos);  // the source stays
}

TEST_F(ThreadPresetsTest, ExampleFileLoadsAndWritesBackUnchanged)
{
    const auto example =
        std::filesystem::path(KRV_SOURCE_DIR) / "examples/krv/Machines/KRV_Default/Configuration/Gewindevorgaben.xml";
    const std::string original = mdtest::ReadText(example);
    ASSERT_FALSE(original.empty());
    // The test works on a copy because the later Load with false writes to its path.
    const auto path = Write("Gewindevorgaben.xml", original);
    CXmlGewindedaten data;
    ASSERT_TRUE(data.Load(path, true));
    EXPECT_EQ(data.m_GewindeListe.size(), 13u);
    for (const CGewindeVariable& v : data.m_GewindeListe) {
        // The cast drops the decimals: 8.0 gives "M8", where std::to_string of the double would
        // give "M8.000000".
        EXPECT_EQ("M" + std::to_string(static_cast<int>(v.m_dDurchmesser)), v.m_strGewindegroesse);
        EXPECT_GT(v.m_dKernbohrung, 0.0);
        EXPECT_GT(v.m_dDrehzahl, 0.0);
    }
    ASSERT_TRUE(data.Load(path, false));
    // Equal text means that indentation, attribute order and number notation also survive reading
    // and saving.
    EXPECT_EQ(mdtest::ReadText(path), original);
}

}  // namespace
