#include "platform/Xml.h"
#include "platform/XmlSkim.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/tests/TempFolder.h"

namespace fs = std::filesystem;

namespace {

std::string ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteBytes(const fs::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

class XmlTest : public krvtest::TempFolderTest {
protected:
    XmlTest() : TempFolderTest("krv_xml_") {}
};

// The layout of the module's name/value stores.
constexpr const char* kStore = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                               "<Root Name=\"Maschinendaten\" Version=\"2\">\n"
                               "\t<MachineData Name=\"MachineData\" Version=\"4.0\">\n"
                               "\t\t<General Name=\"General\">\n"
                               "\t\t\t<Data Name=\"Z\" Value=\"100.5\" />\n"
                               "\t\t\t<Data Name=\"L\xC3\xA4nge\" Value=\"12\" />\n"
                               "\t\t\t<Data Name=\"it's\" Value=\"single\" />\n"
                               "\t\t\t<Data Name=\"say &quot;it's&quot;\" Value=\"both\" />\n"
                               "\t\t</General>\n"
                               "\t\t<AxisBoundariesArray Name=\"AxisBoundariesArray\">\n"
                               "\t\t\t<AxisBoundaries Name=\"0\">\n"
                               "\t\t\t\t<Data Name=\"Min\" Value=\"-5\" />\n"
                               "\t\t\t</AxisBoundaries>\n"
                               "\t\t\t<AxisBoundaries Name=\"3\">\n"
                               "\t\t\t\t<Data Name=\"Min\" Value=\"-8\" />\n"
                               "\t\t\t</AxisBoundaries>\n"
                               "\t\t</AxisBoundariesArray>\n"
                               "\t</MachineData>\n"
                               "</Root>\n";

pugi::xml_document LoadStore()
{
    pugi::xml_document doc;
    std::string error;
    EXPECT_TRUE(krv::LoadXmlText(doc, kStore, &error)) << error;
    return doc;
}

}  // namespace

TEST_F(XmlTest, WritesUtf8WithTabsAndReadsBackWindows1252)
{
    pugi::xml_document doc;
    pugi::xml_node root = krv::AppendElement(doc, "Root");
    ASSERT_TRUE(root);
    EXPECT_FALSE(krv::AppendElement(doc, "Second"));  // one document element only
    ASSERT_TRUE(krv::SetAttribute(root, "Name", "Maschinendaten"));
    ASSERT_TRUE(krv::SetAttribute(root, "Version", "2"));
    pugi::xml_node data = krv::AppendElement(root, "MachineData");
    pugi::xml_node item = krv::AppendElement(data, "Data");
    ASSERT_TRUE(krv::SetAttribute(item, "Name", "L\xE4nge"));
    ASSERT_TRUE(krv::SetAttribute(item, "Value", "a<b & \"c\""));
    ASSERT_TRUE(krv::SetChildText(data, "Kommentar",
                                  "Gr\xFC\xDF"
                                  "e"));

    const std::string expected = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                 "<Root Name=\"Maschinendaten\" Version=\"2\">\n"
                                 "\t<MachineData>\n"
                                 "\t\t<Data Name=\"L\xC3\xA4nge\" Value=\"a&lt;b &amp; &quot;c&quot;\" />\n"
                                 "\t\t<Kommentar>Gr\xC3\xBC\xC3\x9F"
                                 "e</Kommentar>\n"
                                 "\t</MachineData>\n"
                                 "</Root>\n";
    EXPECT_EQ(krv::XmlToText(doc), expected);

    const fs::path file = dir_ / "MachineData_2.xml";
    std::string error;
    ASSERT_TRUE(krv::SaveXmlFileAtomically(doc, file, "\t", &error)) << error;
    EXPECT_EQ(ReadBytes(file), expected);

    pugi::xml_document back;
    ASSERT_TRUE(krv::LoadXmlFile(back, file, &error)) << error;
    const pugi::xml_node found = krv::SelectNode(back, "/Root/MachineData/Data[@Name='L\xE4nge']");
    ASSERT_TRUE(found);
    EXPECT_EQ(krv::GetAttribute(found, "Name"), "L\xE4nge");
    EXPECT_EQ(krv::GetAttribute(found, "Value"), "a<b & \"c\"");
    EXPECT_EQ(krv::GetChildText(back.child("Root").child("MachineData"), "Kommentar"), "Gr\xFC\xDF"
                                                                                       "e");
    EXPECT_EQ(krv::NodeName(found), "Data");

    // Another indentation on request.
    EXPECT_NE(krv::XmlToText(back, "  ").find("\n    <Data "), std::string::npos);
}

TEST_F(XmlTest, CommentsOfALoadedFileSurviveASave)
{
    const std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                             "<!-- written by hand -->\n"
                             "<Settings>\n"
                             "\t<!-- the machine's folders -->\n"
                             "\t<KRV System=\"Machines/KRV_Default/System\" />\n"
                             "</Settings>\n";
    pugi::xml_document doc;
    std::string error;
    ASSERT_TRUE(krv::LoadXmlText(doc, text, &error)) << error;
    EXPECT_EQ(krv::GetAttribute(krv::SelectNode(doc, "/Settings/KRV"), "System"), "Machines/KRV_Default/System");
    EXPECT_EQ(krv::XmlToText(doc), text);
}

TEST_F(XmlTest, SlashPathsWithNamePredicates)
{
    const pugi::xml_document doc = LoadStore();
    const pugi::xml_node data = krv::SelectNode(doc, "/Root/MachineData");
    ASSERT_TRUE(data);

    struct Case {
        pugi::xml_node context;
        const char* path;
        const char* value;  // Value of the node found, nullptr for none
    };
    const Case cases[] = {
        {doc, "/Root/MachineData/General/Data[@Name='Z']", "100.5"},
        {doc, "/Root/MachineData/General/Data[@Name=\"Z\"]", "100.5"},
        {data, "General/Data[@Name='L\xE4nge']", "12"},
        {data, "AxisBoundariesArray/AxisBoundaries[@Name='3']/Data[@Name='Min']", "-8"},
        {data, "AxisBoundariesArray/AxisBoundaries[@Name='03']/Data[@Name='Min']", nullptr},
        {data, "AxisBoundariesArray/AxisBoundaries/Data", "-5"},  // first in document order
        {data, "General/Data[@Name='z']", nullptr},               // names match case
        {data, "/General/Data[@Name='Z']", nullptr},              // absolute from the top
        {doc, "/Root/Nothing/Data[@Name='Z']", nullptr},
        {data, "General/Data[@Name='Z']/@Value", "100.5"},  // attribute -> its element
        // Malformed paths select nothing and do not throw.
        {data, "General/Data[@Name='Z", nullptr},
        {data, "General//[", nullptr},
        {data, "count(General)", nullptr},  // not a node set
        {data, "", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const pugi::xml_node found = krv::SelectNode(c.context, c.path);
        if (c.value == nullptr) {
            EXPECT_FALSE(found);
        } else {
            ASSERT_TRUE(found);
            EXPECT_EQ(krv::GetAttribute(found, "Value"), c.value);
        }
    }
    EXPECT_FALSE(krv::SelectNode(pugi::xml_node(), "Root"));

    const auto all = krv::SelectNodes(data, "AxisBoundariesArray/AxisBoundaries");
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(krv::GetAttribute(all[0], "Name"), "0");
    EXPECT_EQ(krv::GetAttribute(all[1], "Name"), "3");
    EXPECT_TRUE(krv::SelectNodes(data, "General/Data[").empty());
    EXPECT_EQ(krv::SelectNodes(data, "General/Data/@Name").size(), 4u);
}

TEST_F(XmlTest, QuotesInValuesCannotChangeTheQuery)
{
    const pugi::xml_document doc = LoadStore();
    const pugi::xml_node general = krv::SelectNode(doc, "/Root/MachineData/General");
    ASSERT_TRUE(general);

    EXPECT_EQ(krv::XPathLiteral("Z"), "'Z'");
    EXPECT_EQ(krv::XPathLiteral("it's"), "\"it's\"");
    EXPECT_EQ(krv::XPathLiteral("a'b\"c"), "concat('a', \"'\", 'b\"c')");
    EXPECT_EQ(krv::NamePredicate("Name", "Z"), "[@Name='Z']");

    // Pasted between quotes, this key would match every element.
    const std::string hostile = "x' or '1'='1";
    ASSERT_TRUE(krv::SelectNode(general, "Data[@Name='" + hostile + "']"));
    EXPECT_FALSE(krv::SelectNode(general, "Data" + krv::NamePredicate("Name", hostile)));
    EXPECT_FALSE(krv::SelectNode(general, "Data[@Name=$key]", {{"key", hostile}}));

    struct Case {
        const char* key;
        const char* value;
    };
    const Case cases[] = {{"it's", "single"}, {"say \"it's\"", "both"}, {"L\xE4nge", "12"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const pugi::xml_node byLiteral = krv::SelectNode(general, "Data" + krv::NamePredicate("Name", c.key));
        ASSERT_TRUE(byLiteral);
        EXPECT_EQ(krv::GetAttribute(byLiteral, "Value"), c.value);
        const pugi::xml_node byVariable = krv::SelectNode(general, "Data[@Name=$key]", {{"key", c.key}});
        EXPECT_EQ(byVariable, byLiteral);
    }
    EXPECT_EQ(krv::SelectNodes(doc, "//Data[@Name=$k]", {{"k", "Min"}}).size(), 2u);
    EXPECT_FALSE(krv::SelectNode(general, "Data[@Name=$undefined]"));
}

TEST_F(XmlTest, LoadFailuresSayWhy)
{
    pugi::xml_document doc;
    std::string error;
    EXPECT_FALSE(krv::LoadXmlFile(doc, dir_ / "missing.xml", &error));
    EXPECT_NE(error.find("missing.xml"), std::string::npos) << error;

    const fs::path broken = dir_ / "broken.xml";
    WriteBytes(broken, "<?xml version=\"1.0\"?>\n<Root>\n  <Data Name=\"a\">\n</Root>\n");
    ASSERT_TRUE(krv::LoadXmlText(doc, "<Old/>"));
    EXPECT_FALSE(krv::LoadXmlFile(doc, broken, &error));
    EXPECT_NE(error.find("broken.xml"), std::string::npos) << error;
    EXPECT_NE(error.find("line 4"), std::string::npos) << error;
    EXPECT_FALSE(doc.first_child());  // nothing of the old document is left

    const fs::path empty = dir_ / "empty.xml";
    WriteBytes(empty, "");
    EXPECT_FALSE(krv::LoadXmlFile(doc, empty, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(krv::LoadXmlText(doc, "<A></B>", nullptr));  // no error text wanted

    // A folder of the file's name is an error that names it, not an abort.
    const fs::path folder = dir_ / "Produced_1.prd";
    fs::create_directories(folder);
    EXPECT_FALSE(krv::LoadXmlFile(doc, folder, &error));
    EXPECT_NE(error.find("Produced_1.prd"), std::string::npos) << error;
}

// Documents nested deeper than any file of the module needs are refused,
// so that no reader that walks the tree runs out of stack.
TEST_F(XmlTest, DeeplyNestedDocumentsAreRefused)
{
    auto nested = [](int depth) {
        std::string text;
        for (int i = 0; i < depth; ++i)
            text += "<a>";
        for (int i = 0; i < depth; ++i)
            text += "</a>";
        return text;
    };
    pugi::xml_document doc;
    std::string error;
    EXPECT_TRUE(krv::LoadXmlText(doc, nested(krv::kMaxXmlDepth), &error)) << error;
    EXPECT_FALSE(krv::LoadXmlText(doc, nested(krv::kMaxXmlDepth + 1), &error));
    EXPECT_NE(error.find("nested deeper than"), std::string::npos) << error;
    EXPECT_FALSE(doc.first_child());
    // The deepest element counts wherever it stands; text and comments below
    // it do not.
    auto inner = [&](int depth, const std::string& core) {
        std::string open, close;
        for (int i = 0; i < depth; ++i) {
            open += "<a>";
            close += "</a>";
        }
        return open + core + close;
    };
    const struct {
        std::string text;
        bool ok;
    } placed[] = {
        {"<r><s/><s>t<!--c--></s>" + inner(krv::kMaxXmlDepth - 1, "text") + "<s/></r>", true},
        {"<r><s/><s>t</s>" + inner(krv::kMaxXmlDepth, "") + "<s/></r>", false},
        {"<r><s>" + inner(krv::kMaxXmlDepth - 2, "<!--c-->") + "</s><s/></r>", true},
        {"<r><s>" + inner(krv::kMaxXmlDepth - 2, "<b/>") + "</s><s/></r>", false},
    };
    for (const auto& c : placed) {
        SCOPED_TRACE(c.text.substr(0, 40));
        EXPECT_EQ(krv::LoadXmlText(doc, c.text, &error), c.ok) << error;
    }
    const fs::path deep = dir_ / "deep.xml";
    WriteBytes(deep, nested(200000));
    EXPECT_FALSE(krv::LoadXmlFile(doc, deep, &error));
    EXPECT_NE(error.find("deep.xml"), std::string::npos) << error;
}

TEST_F(XmlTest, ReadsFilesDeclaredInOtherEncodings)
{
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"cp1252", "<?xml version=\"1.0\" encoding=\"windows-1252\"?><A N=\"L\xE4nge \x80\"/>"},
        {"latin1", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><A N=\"L\xE4nge \xA4\"/>"},
        {"utf8bom", "\xEF\xBB\xBF<A N=\"L\xC3\xA4nge \xE2\x82\xAC\"/>"},
    };
    // ISO-8859-1's 0xA4 is the currency sign, which Windows-1252 also has at 0xA4.
    const char* expected[] = {"L\xE4nge \x80", "L\xE4nge \xA4", "L\xE4nge \x80"};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        const fs::path file = dir_ / (std::string(cases[i].name) + ".xml");
        WriteBytes(file, cases[i].bytes);
        pugi::xml_document doc;
        std::string error;
        ASSERT_TRUE(krv::LoadXmlFile(doc, file, &error)) << error;
        EXPECT_EQ(krv::GetAttribute(doc.child("A"), "N"), expected[i]);
        // Saved again, the file is UTF-8 and says so.
        ASSERT_TRUE(krv::SaveXmlFileAtomically(doc, file));
        const std::string saved = ReadBytes(file);
        EXPECT_EQ(saved.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n", 0), 0u);
        EXPECT_EQ(saved.find("windows-1252"), std::string::npos);
    }
}

TEST_F(XmlTest, FailedSaveKeepsTheOldFile)
{
    const fs::path file = dir_ / "Settings.xml";
    const std::string old = "<?xml version=\"1.0\"?>\n<Settings Old=\"1\"/>\n";
    WriteBytes(file, old);

    pugi::xml_document doc;
    pugi::xml_node root = krv::AppendElement(doc, "Settings");
    for (int i = 0; i < 2000; ++i)
        krv::SetChildText(krv::AppendElement(root, "Entry"), "Value", std::to_string(i));

    // The child may write at most 64 bytes per file: the new document cannot be
    // written, as on a full disk.
    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{64, 64};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        std::string error;
        const bool saved = krv::SaveXmlFileAtomically(doc, file, "\t", &error);
        ::_exit(saved ? 1 : (error.find("Settings.xml") != std::string::npos ? 0 : 2));
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);  // the save answered false with an error text
    EXPECT_EQ(ReadBytes(file), old);
    std::size_t files = 0;
    for (const auto& entry : fs::directory_iterator(dir_)) {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(files, 1u);  // no temporary file left behind

    // Into a folder that does not exist: false, nothing made.
    std::string error;
    EXPECT_FALSE(krv::SaveXmlFileAtomically(doc, dir_ / "no" / "Settings.xml", "\t", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(fs::exists(dir_ / "no"));

    // And a good save replaces it.
    ASSERT_TRUE(krv::SaveXmlFileAtomically(doc, file));
    pugi::xml_document back;
    ASSERT_TRUE(krv::LoadXmlFile(back, file));
    EXPECT_EQ(krv::SelectNodes(back, "/Settings/Entry").size(), 2000u);
}

TEST_F(XmlTest, HelpersRefuseWhatWouldBreakTheFile)
{
    pugi::xml_document doc;
    pugi::xml_node root = krv::AppendElement(doc, "Root");
    EXPECT_FALSE(krv::AppendElement(root, ""));
    EXPECT_FALSE(krv::AppendElement(root, "two words"));
    EXPECT_FALSE(krv::AppendElement(root, "a<b"));
    EXPECT_FALSE(krv::AppendElement(root, "1st"));
    EXPECT_FALSE(krv::SetAttribute(root, "bad name", "x"));
    EXPECT_FALSE(krv::SetAttribute(pugi::xml_node(), "Name", "x"));
    EXPECT_FALSE(krv::SetText(pugi::xml_node(), "x"));
    EXPECT_TRUE(krv::AppendElement(root, "Gr\xF6\xDF"
                                         "e"));  // umlauts are fine in names

    // Set twice: one attribute, the last value.
    EXPECT_TRUE(krv::SetAttribute(root, "Name", "a"));
    EXPECT_TRUE(krv::SetAttribute(root, "Name", "b"));
    EXPECT_EQ(krv::GetAttribute(root, "Name"), "b");
    EXPECT_EQ(std::distance(root.attributes_begin(), root.attributes_end()), 1);
    EXPECT_EQ(krv::GetAttribute(root, "Missing", "fallback"), "fallback");
    EXPECT_FALSE(krv::FindAttribute(root, "Missing").has_value());
    EXPECT_EQ(krv::GetChildText(root, "Missing", "none"), "none");

    pugi::xml_document back;
    ASSERT_TRUE(krv::LoadXmlText(back, krv::XmlToText(doc)));
    EXPECT_TRUE(krv::SelectNode(back, "/Root/Gr\xF6\xDF"
                                      "e"));
}

namespace {

// A part file's layout: header children around the machinings, the planes
// and the presettings, which a header reader leaves out.
constexpr const char* kPart = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                              "<!-- written by hand -->\n"
                              "<Bar Length=\"1450\" Name='Rahmen &amp; Fl\xC3\xBCgel'>\n"
                              "\t<ParameterList><Parameter Name=\"a\" Value=\"1\"/></ParameterList>\n"
                              "\t<Programming_Planes><Plane Name=\"Profil_Basis\" /></Programming_Planes>\n"
                              "\t<ProcessingList>\n"
                              "\t\t<Macro Name=\"M\"><!-- a -- b --><X Value=\"1\" />text &lt; 2</Macro>\n"
                              "\t\t<ProcessingList />\n"
                              "\t</ProcessingList>\n"
                              "\t<Article Name=\"101070\"\r\n\t\tSystem=\"70\" />\n"
                              "\t<Presettings/>\n"
                              "\t<ShiftCut Value=\"2\"></ShiftCut   >\n"
                              "</Bar>\n"
                              "<!-- end -->\n";

// What a reader sees of a loaded part: the root's attributes, its texts and
// comments one by one (a text split in two is not one text), and its elements,
// each printed whole.
std::string Seen(const pugi::xml_document& doc)
{
    const pugi::xml_node root = doc.document_element();
    std::string out = root.name();
    for (const pugi::xml_attribute a : root.attributes())
        out += std::string(" ") + a.name() + "=" + a.value();
    for (const pugi::xml_node c : root.children()) {
        if (c.type() != pugi::node_element) {
            out += "\n[" + std::to_string(c.type()) + "]" + c.value();
            continue;
        }
        std::ostringstream s;
        c.print(s);
        out += "\n" + s.str();
    }
    return out;
}

const std::initializer_list<std::string_view> kSkipped = {"ProcessingList", "Programming_Planes", "Presettings"};

// Loads the bytes whole and without the skipped elements; both must answer
// alike: the same success, the same error, the same tree but for those.
// Answers whether the whole load succeeded.
bool LoadsAlike(const fs::path& file, const std::string& bytes)
{
    WriteBytes(file, bytes);
    pugi::xml_document whole, part;
    std::string wholeError = "unset", partError = "unset";
    const bool wholeOk = krv::LoadXmlFile(whole, file, &wholeError);
    const bool partOk = krv::LoadXmlFileWithout(part, file, kSkipped, &partError);
    EXPECT_EQ(partOk, wholeOk) << bytes;
    EXPECT_EQ(partError, wholeError) << bytes;
    // The load in place, into storage kept from the files before (longer
    // ones among them), gives the same tree whenever it takes a file.
    static std::string storage;
    pugi::xml_document plain;
    if (krv::LoadPlainXmlFileWithout(plain, file, kSkipped, storage)) {
        EXPECT_TRUE(partOk) << bytes;
        if (partOk) {
            EXPECT_EQ(Seen(plain), Seen(part)) << bytes;
        }
    } else {
        EXPECT_FALSE(plain.first_child()) << bytes;
    }
    if (!wholeOk || !partOk)
        return wholeOk;
    pugi::xml_node root = whole.document_element();
    for (const std::string_view name : kSkipped)
        while (root.child(std::string(name).c_str()))
            root.remove_child(std::string(name).c_str());
    EXPECT_EQ(Seen(part), Seen(whole)) << bytes;
    EXPECT_FALSE(part.document_element().child("ProcessingList")) << bytes;
    return wholeOk;
}

}  // namespace

// Loading without the machinings gives what loading the whole file and
// dropping them gives, and fails exactly as loading the whole file fails,
// wherever the file is broken: every byte left out, and seeded bytes put in
// or overwritten at every place, in several encodings.
TEST_F(XmlTest, LoadingWithoutElementsAnswersAsTheWholeLoad)
{
    const fs::path file = dir_ / "BGE00001.01.xml";
    int compared = 0, loaded = 0;
    auto compare = [&](const std::string& bytes) {
        ++compared;
        if (LoadsAlike(file, bytes))
            ++loaded;
    };
    const std::string base = kPart;
    const std::string latin1 = [&] {
        std::string s = base;
        s.replace(s.find("UTF-8"), 5, "ISO-8859-1");
        s.replace(s.find("\xC3\xBC"), 2, "\xFC");
        return s;
    }();
    std::string cp1252 = latin1;
    cp1252.replace(cp1252.find("ISO-8859-1"), 10, "windows-1252");
    std::mt19937 random(41);
    const char kInserts[] = "<>/!?-=\"' \t\nx&;\0\xC3";
    const std::string inserts(kInserts, sizeof kInserts - 1);
    for (const std::string& doc : {base, latin1, cp1252}) {
        compare(doc);
        for (std::size_t i = 0; i < doc.size(); ++i) {
            compare(doc.substr(0, i) + doc.substr(i + 1));
            const char c = inserts[random() % inserts.size()];
            compare(doc.substr(0, i) + c + doc.substr(i));
            compare(doc.substr(0, i) + inserts[random() % inserts.size()] + doc.substr(i + 1));
            compare(doc.substr(0, i));
        }
    }
    // Forms the quick check leaves to the whole load.
    for (const std::string& doc :
         {"\xEF\xBB\xBF" + base, std::string("<!DOCTYPE Bar>\n<Bar><ProcessingList/></Bar>"),
          std::string("<Bar><ProcessingList><![CDATA[<x>]]></ProcessingList><Article Name=\"1\"/></Bar>"),
          std::string("<Bar><?pi x?><ProcessingList/></Bar>"), std::string("</Bar><Bar/>"),
          std::string("<Bar a = \"1\"><ProcessingList/></Bar>"), std::string(300, ' ') + std::string(300, '<') + "x"})
        compare(doc);
    EXPECT_GT(loaded, 3);
    EXPECT_GT(compared - loaded, 1000);
}

// Documents of forms a part file may take, sound and broken: each loads
// without the skipped elements as it loads whole. `quick` says whether the
// quick check takes it (the rest is left to the whole load).
TEST_F(XmlTest, LoadingWithoutElementsTakesTrickyDocuments)
{
    const std::string decl = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    const std::string deep = [] {
        std::string open, close;
        for (int i = 2; i < krv::kMaxXmlDepth; ++i) {
            open += "<D>";
            close += "</D>";
        }
        return open + close;
    }();
    const std::string utf16 = [] {
        const std::string text = "<Bar><ProcessingList/><Article Name=\"1\"/></Bar>";
        std::string out = "\xFF\xFE";
        for (const char c : text)
            out += std::string{c, '\0'};
        return out;
    }();
    struct Case {
        const char* what;
        std::string doc;
        bool quick;
    };
    const Case cases[] = {
        {"comments naming the element",
         decl + "<!-- <ProcessingList> -->\n<Bar><!-- </Bar> --><ProcessingList>"
                "<!-- </ProcessingList> --></ProcessingList><A/><!--x--></Bar>",
         true},
        {"quoted > and /> in attributes",
         "<Bar N='a>b'><ProcessingList V=\"x/>y\" W='\"'><M V=\"</ProcessingList>\"/></ProcessingList>"
         "<A V=\"1>0\"/></Bar>",
         true},
        {"< in an attribute", "<Bar><ProcessingList V=\"a<b\"/><A V=\"c<d\"/></Bar>", true},
        {"entities",
         "<Bar N=\"&amp;&#x3C;&#60;\"><ProcessingList>&lt;&unknown;</ProcessingList>"
         "<A V=\"&quot;&apos;\">&gt;&#xE4;</A></Bar>",
         true},
        {"names alike but not the same",
         "<Bar><ProcessingListX/><Processinglist/><ProcessingList/><A><ProcessingList/></A></Bar>", true},
        {"root of a skipped name", "<ProcessingList><ProcessingList/><A/></ProcessingList>", true},
        {"self-closing root", decl + "<Bar A=\"1\"/>", true},
        {"end tag with space, CR LF in a tag", "<Bar\r\n\tA=\"1\"><ProcessingList\r\n/><A></A \r\n></Bar >", true},
        {"single-quoted declaration, trailing comment", "<?xml version='1.0'?><Bar/><!--e-->\n", true},
        {"text beside a skipped element", "<Bar>a<ProcessingList/>b<A/>c</Bar>", false},
        {"text inside a skipped element", "<Bar><ProcessingList>a<M>b</M>c</ProcessingList><A>d</A></Bar>", true},
        {"deepest nesting allowed", "<Bar><ProcessingList>" + deep + "</ProcessingList></Bar>", true},
        {"one deeper than allowed", "<Bar><ProcessingList><D>" + deep + "</D></ProcessingList></Bar>", false},
        {"CDATA", "<Bar><ProcessingList><![CDATA[</ProcessingList>]]></ProcessingList><A/></Bar>", false},
        {"DOCTYPE with an entity", "<!DOCTYPE Bar [<!ENTITY e \"x\">]><Bar><ProcessingList/><A/></Bar>", false},
        {"processing instruction", "<Bar><ProcessingList><?pi </ProcessingList>?></ProcessingList></Bar>", false},
        {"UTF-8 BOM", "\xEF\xBB\xBF" + decl + "<Bar><ProcessingList/><A/></Bar>", false},
        {"UTF-16 with BOM", utf16, false},
        {"latin-1",
         "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><Bar N=\"\xFC\"><ProcessingList N=\"\xE4\"/>"
         "<A V=\"\xF6\"/></Bar>",
         true},
        {"windows-1252",
         "<?xml version=\"1.0\" encoding=\"windows-1252\"?><Bar N=\"\x80\"><ProcessingList/>"
         "<A V=\"\x9C\"/></Bar>",
         true},
        {"space around =", "<Bar><ProcessingList A = \"1\"/></Bar>", false},
        {"space before the declaration", " " + decl + "<Bar/>", false},
        {"two roots", "<Bar/><Bar/>", false},
        {"broken: mismatched end in a skipped element", "<Bar><ProcessingList><M></N></ProcessingList></Bar>", false},
        {"broken: unclosed comment in a skipped element", "<Bar><ProcessingList><!-- </ProcessingList></Bar>", false},
        {"broken: unquoted attribute in a skipped element", "<Bar><ProcessingList A=1/></Bar>", false},
        {"broken: bare < in a skipped element", "<Bar><ProcessingList>a < b</ProcessingList></Bar>", false},
        {"broken: unclosed root", "<Bar><ProcessingList/>", false},
        {"empty", "", false},
        {"declaration only", decl, false},
    };
    const fs::path file = dir_ / "BGE00001.01.xml";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoadsAlike(file, c.doc);
        EXPECT_EQ(krv::WithoutTopLevelElements(c.doc, kSkipped).has_value(), c.quick);
        // The load in place takes what the quick check takes, but a file
        // declared windows-1252, which is converted first.
        pugi::xml_document plain;
        std::string storage;
        EXPECT_EQ(krv::LoadPlainXmlFileWithout(plain, file, kSkipped, storage),
                  c.quick && c.doc.find("windows-1252") == std::string::npos);
    }
}

// The quick check looks at names, values and texts eight bytes at a time:
// a name, value or text of every length up to two words, ending in what it
// must and in a byte that breaks it, near the end of the text or not, is
// taken or left exactly as byte by byte.
TEST_F(XmlTest, QuickCheckTakesEveryLengthAlike)
{
    const fs::path file = dir_ / "BGE00001.01.xml";
    for (std::size_t n = 0; n <= 17; ++n) {
        const std::string letters = std::string(n, 'a');
        const std::string chars = std::string(n, 'x');
        struct Case {
            std::string middle;
            bool quick;
        };
        std::vector<Case> cases = {
            {"<A N" + letters + "=\"1\"/>", true},
            {"<A N" + letters + "9-._=\"1\"/>", true},
            {"<A N" + letters + "_" + letters + "=\"1\"/>", true},
            {"<A N" + letters + "-9" + letters + ".x='1'/>", true},
            {"<A N" + letters + " =\"1\"/>", false},
            {"<A N" + letters + "_" + letters + " =\"1\"/>", false},
            {"<A N" + letters + "='1'/>", true},
            {"<A N=\"" + chars + "\"/>", true},
            {"<A N='" + chars + "\"'/>", true},
            {"<A N=\"" + chars + "<>'\"/>", true},
            {"<A N=\"" + chars + "\"M=\"\"/>", false},
            {"<A N=\"" + chars + "\"  M=\"\" />", true},
            {"<A" + letters + "/>", true},
            {"<A" + letters + "\x01/>", false},
            {"<A>" + chars + "<B/>" + chars + "</A>", true},
            {"<A" + letters + ">" + std::string(n, '\t') + "</A" + letters + " >", true},
            {"<A" + letters + "></A" + letters + "b>", false},
        };
        // Bytes next to the letters, and high ones, end a name.
        for (const char bad : std::string("@[`{:\x80\xC1\xDB\xFB")) {
            cases.push_back({"<A N" + letters + bad + "=\"1\"/>", false});
            cases.push_back({"<A N" + letters + "_" + letters + bad + "=\"1\"/>", false});
        }
        for (const Case& c : cases)
            for (const std::string& tail : {std::string(), std::string(n, ' ')}) {
                // The element last, then the same cut off at every length.
                const std::string doc = "<Bar><ProcessingList/>" + c.middle + "</Bar>" + tail;
                SCOPED_TRACE(doc);
                EXPECT_EQ(krv::WithoutTopLevelElements(doc, kSkipped).has_value(), c.quick);
                LoadsAlike(file, doc);
                for (std::size_t cut = 0; cut + tail.size() + 6 < doc.size(); ++cut)
                    ASSERT_FALSE(krv::WithoutTopLevelElements(doc.substr(0, cut), kSkipped).has_value()) << cut;
            }
    }
}

// Elements and tags that come again are taken as the first of them was, but
// only where the same bytes would be taken: not one level deeper than room
// allows, not when they differ in a byte, not when the text ends in them.
TEST_F(XmlTest, QuickCheckTakesRepeatsAsTheirFirst)
{
    const fs::path file = dir_ / "BGE00001.01.xml";
    const std::string element = "<E N=\"abcdefghijklmnop\"><F N=\"1\"/><!--c--></E>";  // two levels
    const std::string tag = "<T N=\"abcdefghijklmnop\" M='\"'>";
    const std::string empty = "<G N=\"abcdefghijklmnop\"/>";
    auto nested = [](int levels, const std::string& inner) {
        std::string open, close;
        for (int i = 0; i < levels; ++i) {
            open += "<D>";
            close += "</D>";
        }
        return open + inner + close;
    };
    auto part = [](const std::string& machinings) {
        return "<Bar><ProcessingList>\n\t" + machinings + "\n</ProcessingList><A/></Bar>";
    };
    std::string changed = element;
    changed[changed.size() - 2] = 'F';
    // Long enough to be kept also by bytes of its child.
    const std::string longer = "<E N=\"abcdefghijklmnop\"><F N=\"" + std::string(120, 'v') + "\"/><!--c--></E>";
    std::string longerChanged = longer;
    longerChanged[longerChanged.size() - 2] = 'F';
    struct Case {
        const char* what;
        std::string doc;
        bool quick;
    };
    const Case cases[] = {
        {"again and again",
         part(element + "\n\t" + element + tag + "</T>" + element + tag + empty + empty + element + "</T>"), true},
        {"a long one again and again", part(longer + "\n\t" + longer + element + longer), true},
        {"a long one again where it just has room", part(longer + nested(krv::kMaxXmlDepth - 4, longer)), true},
        {"a long one again one level too deep", part(longer + nested(krv::kMaxXmlDepth - 3, longer)), false},
        {"a long one again but for a byte", part(longer + longerChanged), false},
        {"again where it just has room", part(element + nested(krv::kMaxXmlDepth - 4, element)), true},
        {"again one level too deep", part(element + nested(krv::kMaxXmlDepth - 3, element)), false},
        {"a tag again one level too deep", part(tag + "</T>" + nested(krv::kMaxXmlDepth - 2, tag + "</T>")), false},
        {"again but for a byte", part(element + changed), false},
        {"a tag again in a broken element", part(tag + "</T>" + tag + "</U>"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(krv::WithoutTopLevelElements(c.doc, kSkipped).has_value(), c.quick);
        LoadsAlike(file, c.doc);
    }
    const std::string doc = cases[0].doc;
    for (std::size_t cut = 0; cut < doc.size(); ++cut)
        ASSERT_FALSE(krv::WithoutTopLevelElements(doc.substr(0, cut), kSkipped).has_value()) << cut;
}

// Repeats kept from texts walked before on the thread count only as the same
// bytes: not where the text now differs, even in the memory they were taken
// from (a reader's storage is refilled file by file), not deeper than room
// allows, not where the text ends in them; and an element too long to keep
// is looked at anew. Each case follows the ones before it.
TEST_F(XmlTest, QuickCheckTakesRepeatsOfEarlierTextsAsTheirFirst)
{
    const std::string element = "<E N=\"abcdefghijklmnop\"><F N=\"1\"/><!--c--></E>";  // two levels
    const std::string tag = "<T N=\"abcdefghijklmnop\" M='\"'>";
    const std::string longElement = "<L N=\"" + std::string(400, 'x') + "\"><F N=\"1\"/></L>";
    auto nested = [](int levels, const std::string& inner) {
        std::string open, close;
        for (int i = 0; i < levels; ++i) {
            open += "<D>";
            close += "</D>";
        }
        return open + inner + close;
    };
    auto part = [](const std::string& machinings) {
        return "<Bar><ProcessingList>\n\t" + machinings + "\n</ProcessingList><A/></Bar>";
    };
    // The end tag of the element's last byte but one changed: broken.
    auto broken = [](std::string e) {
        e[e.size() - 2] = 'X';
        return e;
    };
    for (const std::string& kept : {element, longElement}) {
        SCOPED_TRACE(kept.substr(0, 3));
        std::string text = part(kept + tag + "</T>");
        EXPECT_TRUE(krv::WithoutTopLevelElements(text, kSkipped).has_value());
        text.replace(text.find(kept), kept.size(), broken(kept));
        EXPECT_FALSE(krv::WithoutTopLevelElements(text, kSkipped).has_value());
    }
    struct Case {
        const char* what;
        std::string doc;
        bool quick;
    };
    const std::string whole = part(element);
    const Case cases[] = {
        {"again in another text", part(element + tag + "</T>" + longElement), true},
        {"again but for a byte", part(broken(element)), false},
        {"a long one again but for a byte", part(broken(longElement)), false},
        {"again one level too deep", part(nested(krv::kMaxXmlDepth - 3, element)), false},
        {"again where it just has room", part(nested(krv::kMaxXmlDepth - 4, element)), true},
        {"a tag again one level too deep", part(nested(krv::kMaxXmlDepth - 2, tag + "</T>")), false},
        {"the text ends in it", whole.substr(0, whole.find(element) + element.size() - 1), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(krv::WithoutTopLevelElements(c.doc, kSkipped).has_value(), c.quick);
    }
}

// Many kinds of element kept from one walk to the next, more than the kept
// ones have places: each kind still counts only as its own bytes. The text
// is changed in place, where the bytes taken from it lay.
TEST_F(XmlTest, QuickCheckKeepsManyKindsApart)
{
    std::string machinings;
    std::vector<std::pair<std::size_t, std::size_t>> spans;  // where each element starts, and its size
    for (int i = 0; i < 400; ++i) {
        const std::string element = "<E N=\"" + std::to_string(i * 7919) + "abcdefghijkl\"><F/></E>";
        spans.emplace_back(machinings.size(), element.size());
        machinings += element + "\n\t";
    }
    const std::string head = "<Bar><ProcessingList>\n\t";
    std::string text = head + machinings + "\n</ProcessingList><A/></Bar>";
    ASSERT_TRUE(krv::WithoutTopLevelElements(text, kSkipped).has_value());
    for (const auto& [start, size] : spans) {
        // The end tag's name changed: broken, then whole again.
        char& name = text[head.size() + start + size - 2];
        name = 'X';
        ASSERT_FALSE(krv::WithoutTopLevelElements(text, kSkipped).has_value()) << start;
        name = 'E';
        ASSERT_TRUE(krv::WithoutTopLevelElements(text, kSkipped).has_value()) << start;
    }
}

// A file is parsed in the buffer it was read into, which the parse rewrites
// (line ends, blanks in values, references, in UTF-8 or converted from
// UTF-16): the tree must be the one its text gives from memory, and a file
// that fails must fail as before.
TEST_F(XmlTest, FilesLoadToTheTreeOfTheirText)
{
    auto utf16 = [](const std::string& ascii, bool bigEndian) {
        std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
        for (char c : ascii) {
            out += bigEndian ? '\0' : c;
            out += bigEndian ? c : '\0';
        }
        return out;
    };
    const std::string plain = "<A N=\"1\">\n\t<B>t</B>\n</A>\n";
    const struct {
        const char* name;
        std::string bytes;
        std::string text;  // UTF-8 text of the same document
    } cases[] = {
        {"crlf", "<A N=\"1\">\r\n\t<B>t\r\nu</B>\r\n</A>\r\n", "<A N=\"1\">\n\t<B>t\nu</B>\n</A>\n"},
        {"references", "<A N=\"&lt;&amp;&#228;&#x20AC;\"><B>&quot;x&apos;</B></A>",
         "<A N=\"&lt;&amp;\xC3\xA4\xE2\x82\xAC\"><B>\"x'</B></A>"},
        {"references in utf16", utf16("<A N=\"&lt;\">&amp;x</A>", false), "<A N=\"&lt;\">&amp;x</A>"},
        {"blanks in values", "<A N=\"a\tb\r\nc\nd\" M='e\rf'>x\r\ny\tz<B/></A>",
         "<A N=\"a\tb\r\nc\nd\" M='e\rf'>x\r\ny\tz<B/></A>"},
        {"cdata", "<A><![CDATA[<not an element>]]><!--c--></A>", "<A><![CDATA[<not an element>]]><!--c--></A>"},
        {"utf16le", utf16(plain, false), plain},
        {"utf16be", utf16(plain, true), plain},
        {"declared", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + plain,
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + plain},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = dir_ / (std::string(c.name) + ".xml");
        WriteBytes(file, c.bytes);
        pugi::xml_document fromFile, fromText;
        std::string error;
        ASSERT_TRUE(krv::LoadXmlFile(fromFile, file, &error)) << error;
        ASSERT_TRUE(krv::LoadXmlText(fromText, c.text, &error)) << error;
        EXPECT_EQ(krv::XmlToText(fromFile), krv::XmlToText(fromText));
    }
    // Failures after a good load leave nothing behind and say where.
    const struct {
        const char* name;
        std::string bytes;
        const char* says;
    } broken[] = {
        {"cut", "<A>\r\n<B>\r\n", "line"},
        {"lone", "<", "line"},
        {"text", "just text", "No document element"},
    };
    for (const auto& c : broken) {
        SCOPED_TRACE(c.name);
        const fs::path file = dir_ / (std::string(c.name) + ".xml");
        WriteBytes(file, c.bytes);
        pugi::xml_document doc;
        std::string error;
        ASSERT_TRUE(krv::LoadXmlText(doc, "<Old/>"));
        EXPECT_FALSE(krv::LoadXmlFile(doc, file, &error));
        EXPECT_FALSE(doc.first_child());
        EXPECT_NE(error.find(file.filename().string()), std::string::npos) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}
