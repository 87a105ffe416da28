/*
 * Tests CCamXmlData, the store that keeps values in an XML file under a section and a name. A test
 * opens or creates a document, selects its data node with SetDataRootNodeGetVersionNr or
 * CreateDataRootNode, and then reads and writes values relative to that node. Covered are the
 * choice of file, the round trip through the disk, nested sections, failed saves and values that
 * cannot be read. The last test compares lookups through a ReadIndex with lookups without one.
 */
#include <gtest/gtest.h>

#include "frame/CamXmlData.h"
#include "frame/tests/FrameBTestHost.h"
#include "platform/Xml.h"

using framebtest::HostFixture;

namespace {

class XmlStoreTest : public HostFixture {
protected:
    // The version given is that of the Root element; the data node inside stays at 3.0, so a test
    // can tell the two apart. The marker goes into the attribute as it is and must already be
    // valid XML text in UTF-8.
    void Datei(const std::string& name, const std::string& version, const std::string& marker)
    {
        Write(name, "<?xml version=\"1.0\"?>\n<Root Name=\"Maschinendaten\" Version=\"" + version +
                        "\"><MachineData Name=\"MachineData\" Version=\"3.0\"><Achsen Name=\"Achsen\">"
                        "<Data Name=\"Marke\" Value=\"" +
                        marker + "\"/></Achsen></MachineData></Root>\n");
    }
};

}  // namespace

TEST_F(XmlStoreTest, OpenChoosesTheNewestFileItUnderstands)
{
    // The oldest form has no Root element: the data node is itself the top of the document, which
    // is why GetRootName is empty below. The broken backup beside it must not get in the way.
    Write("MachineData.xml", "<MachineData Name=\"MachineData\" Version=\"1.0\"><Achsen Name=\"Achsen\">"
                             "<Data Name=\"Marke\" Value=\"v1\"/></Achsen></MachineData>");
    Write("MachineData_backup.xml", "<kaputt");
    CCamXmlData nurV1;
    ASSERT_TRUE(nurV1.Open(dir, "MachineData"));
    EXPECT_EQ(nurV1.GetFilePath(), dir / "MachineData.xml");
    EXPECT_EQ(nurV1.GetRootName(), "");
    EXPECT_DOUBLE_EQ(nurV1.SetDataRootNodeGetVersionNr("MachineData"), 1.0);
    std::string marke;
    EXPECT_TRUE(nurV1.GetData("Achsen", "Marke", marke));
    EXPECT_EQ(marke, "v1");

    // Both new files are well formed. The store takes the one numbered 2 over the plain name, and
    // leaves the one numbered 3 although its number is higher.
    Datei("MachineData_2.xml", "2", "v2");
    Datei("MachineData_3.xml", "3", "v3");
    CCamXmlData store;
    ASSERT_TRUE(store.Open(dir, "MachineData"));
    EXPECT_EQ(store.GetFilePath(), dir / "MachineData_2.xml");
    EXPECT_EQ(store.GetRootName(), "Root");
    EXPECT_DOUBLE_EQ(store.GetRootNodeVerionNr(), 2.0);
    EXPECT_DOUBLE_EQ(store.SetDataRootNodeGetVersionNr("MachineData"), 3.0);
    EXPECT_TRUE(store.GetData("Achsen", "Marke", marke));
    EXPECT_EQ(marke, "v2");

    CCamXmlData fehlt;
    EXPECT_FALSE(fehlt.Open(dir, "ToolData"));
    EXPECT_FALSE(fehlt.IsOpen());
    // A store that opened nothing has nothing to save and says so.
    EXPECT_FALSE(fehlt.Save());
}

TEST_F(XmlStoreTest, WritesAndReadsBackEveryKind)
{
    {
        // This store ends with the block, so the values checked further down come from the file
        // and not from its memory.
        CCamXmlData store;
        ASSERT_TRUE(store.Create(dir, "MachineData", "Maschinendaten"));
        // -1.0 means that there is no such data node yet. Other tests therefore ask for at least
        // 0.0 before they read.
        EXPECT_DOUBLE_EQ(store.SetDataRootNodeGetVersionNr("MachineData"), -1.0);
        ASSERT_TRUE(store.CreateDataRootNode("MachineData", "MachineData", 3));
        EXPECT_TRUE(store.SetData("A", "Flag", true));
        EXPECT_TRUE(store.SetData("A", "Zahl", -42));
        EXPECT_TRUE(store.SetData("A", "Wert", 0.1));
        // Callers pass Windows-1252 text. The literal is split after \xDF because the e that
        // follows is a hex digit and would be read into the escape.
        EXPECT_TRUE(store.SetData("A", "Text",
                                  std::string("Gr\xFC\xDF"
                                              "e & <Tag>")));
        EXPECT_TRUE(store.SetData("A", "Zahl", 7));  // the same element again
        EXPECT_TRUE(store.SetVersionNr("A", 1.5));
        // SetData makes the section it needs, but setting a version does not: an unknown section
        // is refused.
        EXPECT_FALSE(store.SetVersionNr("Fehlt", 1.0));
        ASSERT_TRUE(store.Save());
    }
    const std::string text = Read(dir / "MachineData_2.xml");
    EXPECT_NE(text.find("<Root Name=\"Maschinendaten\" Version=\"2\">"), std::string::npos) << text;
    EXPECT_NE(text.find("\t<MachineData Name=\"MachineData\" Version=\"3.0\">"), std::string::npos) << text;
    EXPECT_NE(text.find("<A Name=\"A\" Version=\"1.5\">"), std::string::npos) << text;
    EXPECT_NE(text.find("<Data Name=\"Flag\" Value=\"true\""), std::string::npos) << text;
    EXPECT_NE(text.find("Gr\xC3\xBC\xC3\x9F"
                        "e &amp; &lt;Tag"),
              std::string::npos)
        << text;  // UTF-8 on disk

    CCamXmlData store;
    ASSERT_TRUE(store.Open(dir, "MachineData"));
    EXPECT_DOUBLE_EQ(store.SetDataRootNodeGetVersionNr("MachineData"), 3.0);
    bool flag = false;
    int zahl = 0;
    double wert = 0.0;
    std::string t;
    EXPECT_TRUE(store.GetData("A", "Flag", flag));
    EXPECT_TRUE(flag);
    EXPECT_TRUE(store.GetData("A", "Flag", zahl));  // "true" is no number
    EXPECT_EQ(zahl, 0);
    EXPECT_TRUE(store.GetData("A", "Zahl", zahl));
    EXPECT_EQ(zahl, 7);
    EXPECT_TRUE(store.GetData("A", "Wert", wert));
    // Compared exactly, not within a tolerance: the number must be written with enough digits for
    // the same double to come back.
    EXPECT_EQ(wert, 0.1);
    EXPECT_TRUE(store.GetData("A", "Text", t));
    EXPECT_EQ(t, "Gr\xFC\xDF"
                 "e & <Tag>");
    EXPECT_DOUBLE_EQ(store.GetVersionNr("A"), 1.5);
    // For a section that is missing the version is 0.0, not the -1.0 that a missing data node
    // gives.
    EXPECT_DOUBLE_EQ(store.GetVersionNr("Fehlt"), 0.0);
    t = "unverändert";
    EXPECT_FALSE(store.GetData("A", "Fehlt", t));
    EXPECT_FALSE(store.GetData("B", "Text", t));
    EXPECT_EQ(t, "unverändert");
    // "Zahl" was set twice, and the second call must have changed the element rather than added
    // another.
    EXPECT_EQ(krv::SelectNodes(*store.GetDocument(), "/Root/MachineData/A/Data[@Name='Zahl']").size(), 1u);

    EXPECT_TRUE(store.SetDataRootNodeSetVersionNr("MachineData", 4));
    EXPECT_FALSE(store.SetDataRootNodeSetVersionNr("Fehlt", 4));
}

TEST_F(XmlStoreTest, NestedListSections)
{
    CCamXmlData store;
    ASSERT_TRUE(store.Create(dir, "MachineData", "Maschinendaten"));
    ASSERT_TRUE(store.CreateDataRootNode("MachineData", "MachineData", 1));
    // Without the parent section nothing is created.
    EXPECT_FALSE(store.SetData("AxisBoundariesArray/AxisBoundaries[@Name='3']", "Xmin", -50.0));
    // The parent section is made by storing a value in it. From here on an element of the list can
    // be created by its path.
    ASSERT_TRUE(store.SetData("AxisBoundariesArray", "Anzahl", 4));
    // An index written with a leading zero makes the element of its number, and the value is kept.
    ASSERT_TRUE(store.SetData("AxisBoundariesArray/AxisBoundaries[@Name='03']", "Xmin", -50.0));
    double xmin = 0.0;
    EXPECT_TRUE(store.GetData("AxisBoundariesArray/AxisBoundaries[@Name='3']", "Xmin", xmin));
    EXPECT_DOUBLE_EQ(xmin, -50.0);
    // The index has to stand in quotes. This path is refused and makes no element, which the count
    // at the end confirms.
    EXPECT_FALSE(store.SetData("AxisBoundariesArray/AxisBoundaries[@Name=5]", "Xmax", 1.0));
    EXPECT_TRUE(store.AppendNode("AxisBoundaries", "4", "AxisBoundariesArray"));
    EXPECT_FALSE(store.AppendNode("AxisBoundaries", "4", "Fehlt"));
    // Fills the element appended above instead of making a second one named 4. The count of 2
    // below is made up of the elements 3 and 4.
    EXPECT_TRUE(store.SetData("AxisBoundariesArray/AxisBoundaries[@Name='4']", "Xmax", 9000.0));
    EXPECT_EQ(krv::SelectNodes(*store.GetDocument(), "/Root/MachineData/AxisBoundariesArray/AxisBoundaries").size(),
              2u);
}

TEST_F(XmlStoreTest, SaveLeavesTheOldFileWhenItCannotWrite)
{
    CCamXmlData store;
    // Create works in memory and does not look at the folder, so the missing folder shows only
    // when saving. Save then fails and does not create it.
    ASSERT_TRUE(store.Create(dir / "fehlt", "MachineData", "Maschinendaten"));
    EXPECT_FALSE(store.Save());
    EXPECT_FALSE(std::filesystem::exists(dir / "fehlt"));
}

// A value that does not read completely as the kind asked is no value: the
// store answers false and leaves the caller's value as it was.
TEST_F(XmlStoreTest, ValuesThatAreNoNumbersAreNotRead)
{
    struct Fall {
        const char* text;
        bool alsDouble;
        bool alsLong;
    };
    // A long needs a whole number, however it is written: "4.0" and "1e3" pass, "12.5" does not.
    // The twenty nines exceed the range of a long but fit a double, while 1e400 exceeds the double
    // as well. A comma is no decimal point.
    const Fall faelle[] = {
        {"12.5", true, false},
        {" -3 ", true, true},
        {"4.0", true, true},
        {"1e3", true, true},
        {"nan", false, false},
        {"inf", false, false},
        {"-inf", false, false},
        {"1e400", false, false},
        {"abc", false, false},
        {"12abc", false, false},
        {"", false, false},
        {"1,5", false, false},
        {"99999999999999999999", true, false},
    };
    for (const Fall& f : faelle) {
        Datei("MachineData_2.xml", "2", f.text);
        CCamXmlData store;
        ASSERT_TRUE(store.Open(dir, "MachineData")) << f.text;
        ASSERT_GE(store.SetDataRootNodeGetVersionNr("MachineData"), 0.0);
        // 77 stands in none of the texts, so a variable that still holds it after a failed read
        // was not touched.
        double d = 77.0;
        long l = 77;
        int i = 77;
        EXPECT_EQ(store.GetData("Achsen", "Marke", d), f.alsDouble) << f.text;
        EXPECT_EQ(store.GetData("Achsen", "Marke", l), f.alsLong) << f.text;
        EXPECT_EQ(store.GetData("Achsen", "Marke", i), f.alsLong) << f.text;
        if (!f.alsDouble) {
            EXPECT_EQ(d, 77.0) << f.text;
        }
        if (!f.alsLong) {
            EXPECT_EQ(l, 77) << f.text;
            EXPECT_EQ(i, 77) << f.text;
        }
        bool b = false;
        // A bool is read from any text that reads as a number, so here it succeeds exactly where
        // the double does, also for 12.5.
        EXPECT_EQ(store.GetData("Achsen", "Marke", b), f.alsDouble) << f.text;
    }
}

// The first value that cannot be read is kept as the file shows it, in
// Windows-1252: trimmed where the kind asked ignores blanks around it.
TEST_F(XmlStoreTest, TheFirstUnreadableValueIsKeptInTheStoresEncoding)
{
    enum class Art { Double, Long, Bool };
    struct Fall {
        const char* text;  // UTF-8, as in the file
        Art art;
        const char* erwartet;
    };
    // For Double and Long the blanks stay, so " 1x " gives two blanks after the equals sign, one
    // from the separator and one from the value; for Bool they are cut. The three UTF-8 bytes of
    // the euro sign become the single byte \x80.
    const Fall faelle[] = {
        {"12\xC3\xA4", Art::Double, "Marke = 12\xE4"},
        {" 1x ", Art::Double, "Marke =  1x "},
        {" 1x ", Art::Long, "Marke =  1x "},
        {" 1x ", Art::Bool, "Marke = 1x"},
        {"\xE2\x82\xAC 5", Art::Long, "Marke = \x80 5"},
        {" \xC3\xBC ", Art::Bool, "Marke = \xFC"},
    };
    for (const Fall& f : faelle) {
        Datei("MachineData_2.xml", "2", f.text);
        // Each round has a new store, so the count of 1 below belongs to this value alone.
        CCamXmlData store;
        ASSERT_TRUE(store.Open(dir, "MachineData")) << f.text;
        ASSERT_GE(store.SetDataRootNodeGetVersionNr("MachineData"), 0.0);
        const CCamXmlData::ReadIndex index(store);
        double d = 0.0;
        long l = 0;
        bool b = false;
        // Exactly one read per case, since a second failing read would be counted as well.
        const bool gelesen = f.art == Art::Double ? store.GetData("Achsen", "Marke", d)
                             : f.art == Art::Long ? store.GetData("Achsen", "Marke", l)
                                                  : store.GetData("Achsen", "Marke", b);
        EXPECT_FALSE(gelesen) << f.text;
        EXPECT_EQ(store.GetUnreadableValues(), 1) << f.text;
        EXPECT_EQ(store.GetFirstUnreadable(), f.erwartet) << f.text;
    }
}

TEST_F(XmlStoreTest, LookupsThroughTheReadIndexFindWhatTheTreeHolds)
{
    // Names twice, a section path that selects two elements (the value only
    // in the second), a name outside ASCII and one with both quotes; a large
    // section (looked up by halving, not scanned) with a name twice as well.
    std::string gross = "<G Name=\"G\">";
    // The names run downwards from n39 to n0 with the values 0 to 39, so the order in the file is
    // not the sorted one. n5 has the value 34 here and "doppelt" in the extra element at the end,
    // and the index must settle on the same one as the plain lookup.
    for (int i = 0; i < 40; ++i)
        gross += "<Data Name=\"n" + std::to_string(39 - i) + "\" Value=\"" + std::to_string(i) + "\"/>";
    gross += "<Data Name=\"n5\" Value=\"doppelt\"/></G>";
    Write("MachineData_2.xml",
          "<?xml version=\"1.0\"?>\n<Root Name=\"Maschinendaten\" Version=\"2\">"
          "<MachineData Name=\"MachineData\" Version=\"3.0\">"
          "<S Name=\"S\"><Data Name=\"a\" Value=\"1\"/><Data Name=\"a\" Value=\"2\"/><Data Value=\"3\" Name=\"b\"/>"
          "<Data Name=\"L\xC3\xA4nge\" Value=\"4\"/><Data Name=\"it's &quot;q&quot;\" Value=\"5\"/></S>"
          "<S Name=\"S2\"><Data Name=\"c\" Value=\"6\"/><Data Name=\"a\" Value=\"7\"/></S>"
          "<List Name=\"List\"><Item Name=\"1\"><Data Name=\"x\" Value=\"8\"/></Item>"
          "<Item Name=\"2\"><Data Name=\"x\" Value=\"9\"/></Item></List>" +
              gross + "</MachineData></Root>\n");
    // Names are given in Windows-1252, though the file holds UTF-8. The name with both kinds of
    // quotes cannot be written as one XPath string, as XPath 1.0 has no escape inside it.
    const std::pair<const char*, const char*> faelle[] = {
        {"S", "a"},
        {"S", "b"},
        {"S", "c"},
        {"S", "L\xE4nge"},
        {"S", "it's \"q\""},
        {"S", "fehlt"},
        {"Fehlt", "a"},
        {"S[@Name='S2']", "a"},
        {"List/Item[@Name='2']", "x"},
        {"List/Item", "x"},
        {"List/Item[2]", "x"},
        {"G", "n5"},
        {"G", "n0"},
        {"G", "n39"},
        {"G", "n40"},
    };
    // Two stores on the same file: the one without an index supplies the expected answers, so the
    // test does not have to state which of several matches wins.
    CCamXmlData ohne, mit;
    ASSERT_TRUE(ohne.Open(dir, "MachineData"));
    ASSERT_TRUE(mit.Open(dir, "MachineData"));
    ASSERT_GE(ohne.SetDataRootNodeGetVersionNr("MachineData"), 0.0);
    ASSERT_GE(mit.SetDataRootNodeGetVersionNr("MachineData"), 0.0);
    const CCamXmlData::ReadIndex index(mit);
    for (const auto& [section, key] : faelle) {
        // "-" occurs as no value in the file. If it is still there after the plain lookup, nothing
        // was found, and the indexed lookup must then answer false and leave its own "-" alone.
        std::string erwartet = "-", wert = "-";
        ohne.GetData(section, key, erwartet);
        EXPECT_EQ(mit.GetData(section, key, wert), erwartet != "-") << section << " " << key;
        EXPECT_EQ(wert, erwartet) << section << " " << key;
    }

    // Values written through the store, and an element added to the document
    // directly, are found at once.
    std::string wert;
    // The index is still alive during these writes: one adds a value to a section already looked
    // up, the other a section that did not exist when the index was made.
    ASSERT_TRUE(mit.SetData("S", "neu", std::string("10")));
    ASSERT_TRUE(mit.SetData("Neu", "k", std::string("11")));
    EXPECT_TRUE(mit.GetData("S", "neu", wert));
    EXPECT_EQ(wert, "10");
    EXPECT_TRUE(mit.GetData("Neu", "k", wert));
    EXPECT_EQ(wert, "11");
    // The miss comes first on purpose: an index that remembered it would still answer false after
    // the element is added below.
    EXPECT_FALSE(mit.GetData("S", "direkt", wert));
    pugi::xml_node s = krv::SelectNode(*mit.GetDocument(), "/Root/MachineData/S");
    // Added through pugixml on the store's own tree, without any call to the store that could tell
    // the index of the change.
    pugi::xml_node direkt = s.append_child("Data");
    direkt.append_attribute("Name") = "direkt";
    direkt.append_attribute("Value") = "12";
    EXPECT_TRUE(mit.GetData("S", "direkt", wert));
    EXPECT_EQ(wert, "12");
}
