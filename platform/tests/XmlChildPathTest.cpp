// SelectNode follows paths of child steps through the tree directly: it must
// select what the XPath query of the same path selects first (SelectNodes,
// which always runs the query), including where the first match lies under a
// later parent, list all of them as the query does, and leave every other path
// to XPath.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Text.h"
#include "platform/Xml.h"
#include "platform/XmlChildPath.h"

namespace {

constexpr const char* kDocument = R"(<?xml version="1.0" encoding="UTF-8"?>
<Root Name="r">
  <Machine Name="m1">
    <Axis Name="X"/>
    <Axis Name="E" Unit=""/>
  </Machine>
  <Machine Name="m2">
    <Axis Name="Y"/>
    <Axis Name="Z" Unit="mm"/>
    <Data Name="Länge" Value="1"/>
    <Data Name="it's" Value="2"/>
    <Data Name='say "a"' Value="3"/>
    <Sub.Part-1 Name="s"><Data Name="k"/></Sub.Part-1>
  </Machine>
  <!-- Axis -->
  <Other><Axis Name="Y"/></Other>
</Root>
)";

class XmlChildPathTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(doc_.load_string(kDocument)); }
    pugi::xml_document doc_;
};

TEST_F(XmlChildPathTest, SelectsWhatTheQuerySelectsFirst)
{
    const pugi::xml_node machine2 = doc_.child("Root").find_child_by_attribute("Machine", "Name", "m2");
    struct Case {
        pugi::xml_node context;
        std::string path;
    };
    const std::vector<Case> cases = {
        {doc_, "/Root"},
        {doc_, "/Root/Machine"},
        {doc_, "/Root/Machine/Axis"},
        // The first match under the second parent, not the first parent's.
        {doc_, "/Root/Machine/Axis[@Name='Y']"},
        {doc_, "/Root/Machine/Axis[@Unit=\"mm\"]"},
        {doc_, "/Root/Machine/Axis[@Unit='']"},
        {doc_, "/Root/Machine/Axis[@Name='W']"},
        {doc_, "/Root/Machine/Axis[@Missing='X']"},
        {doc_, "/Root/Nothing/Axis"},
        {doc_, "/Machine"},
        // Windows-1252 in the value, and quotes of the other kind.
        {doc_, "/Root/Machine/Data[@Name='L\xe4nge']"},
        {doc_, "/Root/Machine/Data[@Name=\"it's\"]"},
        {doc_, "/Root/Machine/Data[@Name='say \"a\"']"},
        {doc_, "/Root/Machine/Data" + krv::NamePredicate("Name", "it's")},
        {doc_, "/Root/Machine/Sub.Part-1/Data[@Name='k']"},
        // Tests on the steps between.
        {doc_, "/Root/Machine[@Name='m2']/Axis"},
        {doc_, "/Root/Machine[@Name='m1']/Axis[@Name='Y']"},
        {doc_, "/Root[@Name='r']/Machine[@Name='m2']/Sub.Part-1[@Name='s']/Data[@Name='k']"},
        // Relative to an element, and absolute from it.
        {machine2, "Axis"},
        {machine2, "Axis[@Name='Z']"},
        {machine2, "/Root/Other/Axis"},
        // Paths of other forms, answered by XPath.
        {doc_, "//Axis[@Name='Y']"},
        {doc_, "/Root/*/Axis"},
        {doc_, "/Root/Machine[2]/Axis"},
        {doc_, "/Root/Machine/Axis[@Name = 'Z']"},
        {machine2, "../Other/Axis"},
        {doc_, "/Root/Machine/Axis/@Name"},
    };
    for (const Case& c : cases) {
        const std::vector<pugi::xml_node> all = krv::SelectNodes(c.context, c.path);
        const pugi::xml_node expected = all.empty() ? pugi::xml_node() : all.front();
        EXPECT_EQ(krv::SelectNode(c.context, c.path), expected) << c.path;
        // All matches of a child path (given in UTF-8), as the query lists them.
        if (const auto direct = krv::SelectAllByChildPath(c.context, krv::Cp1252ToUtf8(c.path))) {
            EXPECT_EQ(*direct, all) << c.path;
        }
    }
    // The table compares with something: the match under the second parent.
    EXPECT_EQ(krv::SelectNode(doc_, "/Root/Machine/Axis[@Name='Y']"), machine2.child("Axis"));
    EXPECT_EQ(krv::SelectNode(doc_, "/Root/Machine/Data[@Name='L\xe4nge']").attribute("Value").as_int(), 1);
}

TEST_F(XmlChildPathTest, ChildrenByNameSelectWhatThePathFromTheDocumentSelects)
{
    // Below both machines: the matches of the first come before the second's.
    const krv::ChildrenByName machines(krv::SelectNodes(doc_, "/Root/Machine"));
    const char* const relative[] = {"Axis",
                                    "Axis[@Name='Y']",
                                    "Axis[@Unit='']",
                                    "Data[@Name='L\xe4nge']",
                                    "Sub.Part-1/Data",
                                    "Sub.Part-1[@Name='s']/Data[@Name='k']",
                                    "Sub.Part-1[@Name='t']/Data",
                                    "Nothing",
                                    "Axis/Nothing"};
    for (const char* path : relative) {
        const auto selected = machines.SelectAll(krv::Cp1252ToUtf8(path));
        ASSERT_TRUE(selected.has_value()) << path;
        EXPECT_EQ(*selected, krv::SelectNodes(doc_, std::string("/Root/Machine/") + path)) << path;
    }
    EXPECT_EQ(machines.SelectAll("Axis")->size(), 4u);
    // Absolute paths and paths of other forms are not answered.
    for (const char* path : {"/Root/Machine/Axis", "", "Axis[1]", "../Other", "*/Axis", "Axis/"})
        EXPECT_FALSE(machines.SelectAll(path).has_value()) << path;
    // Comments and text are no children by name.
    const krv::ChildrenByName root(krv::SelectNodes(doc_, "/Root"));
    EXPECT_EQ(*root.SelectAll("Other/Axis"), krv::SelectNodes(doc_, "/Root/Other/Axis"));
}

TEST(XmlChildPath, NodesOtherThanElementsAreNeverSelected)
{
    // Read with declarations and processing instructions kept: a node of
    // another kind with the step's name (and, for the declaration, the
    // attribute) stands before the element.
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string("<?xml version=\"1.0\"?><?Data Name=\"k\"?><Root><?Data Name=\"k\"?>"
                                "<Data Name=\"j\"/><Data Name=\"k\" Value=\"2\"/></Root>",
                                pugi::parse_full));
    const char* const paths[] = {"/xml[@version='1.0']", "/Root/Data[@Name='k']", "/Data[@Name='k']",
                                 "/Root/Data[@Name='x']"};
    for (const char* path : paths) {
        const std::vector<pugi::xml_node> all = krv::SelectNodes(doc, path);
        const pugi::xml_node expected = all.empty() ? pugi::xml_node() : all.front();
        EXPECT_EQ(krv::SelectNode(doc, path), expected) << path;
        if (const auto direct = krv::SelectAllByChildPath(doc, path)) {
            EXPECT_EQ(*direct, all) << path;
        }
    }
    EXPECT_EQ(krv::SelectNode(doc, "/Root/Data[@Name='k']").attribute("Value").as_int(), 2);
}

TEST(XmlChildPath, TakesOnlyChildStepsByNameWithOneAttributeTest)
{
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string("<A><B Name='x'/></A>"));
    const std::vector<std::string> simple = {
        "/A", "A", "/A/B", "/A/B[@Name='x']", "/A/B[@Name=\"x\"]", "/A/B[@N='']", "/A[@N='1']/B"};
    for (const std::string& path : simple)
        EXPECT_TRUE(krv::SelectByChildPath(doc, path).has_value()) << path;
    std::vector<std::string> others = {"",
                                       "/",
                                       "//B",
                                       "/A//B",
                                       "/A/B[1]",
                                       "/A/B[@Name='x'][1]",
                                       "/A/*",
                                       "/A/B/@Name",
                                       "./A",
                                       "/A/../A",
                                       "/A /B",
                                       "/A/B[@Name='x']C",
                                       "/A/1B",
                                       "/A/B[@Name",
                                       "/A/B[@Name='x]",
                                       "/A/B[@Name=x]",
                                       "/A/text()",
                                       "/A/B[@Name='x' or @N='y']",
                                       "A/",
                                       "/A/ns:B"};
    others.push_back(std::string("/A/B[@Name='x\0y']", 17));
    for (const std::string& path : others)
        EXPECT_FALSE(krv::SelectByChildPath(doc, path).has_value()) << path;
}

}  // namespace
