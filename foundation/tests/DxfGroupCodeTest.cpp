/*
 * Checks that the DXF reader stores each group code of an entity, a layer table entry and a block
 * header in the member meant for it. A table holds, for each entity type, the input pairs, the
 * functions that read the members back, and the expected values. One loop wraps the pairs in a
 * minimal ENTITIES section, parses the text, and compares the results. A mistake such as two
 * swapped codes then shows up as a named member with the wrong value.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/DxfDaten.h"

namespace {

using Paare = std::vector<std::pair<int, std::string>>;

// Writes each pair as two lines, the code and then its value, which is the layout of a text DXF
// file. The codes are not padded, so the reader has to accept them without leading blanks.
std::string Dxf(const Paare& paare)
{
    std::string s;
    for (const auto& [code, wert] : paare)
        s += std::to_string(code) + "\n" + wert + "\n";
    return s;
}

// One entity with a distinct value in every group code the reader takes,
// and the member each value must land in.
struct Fall {
    const char* name;
    Paare paare;  // after the entity's group code 0 pair
    // Every getter returns a double, so integers, coordinates and name checks fit in one list. A
    // name check returns 1 when the text matches and 0 when it does not.
    std::vector<std::pair<const char*, std::function<double(const CDxfElement&)>>> werte;
    // Matched to the getters by position, not by label, so a new member needs an entry at the same
    // index in both lists. Only the getter's label appears in a failure message.
    std::vector<std::pair<const char*, double>> erwartet;
};

TEST(DxfGroupCodeTest, EveryGroupCodeOfAnEntityFillsItsOwnMember)
{
    // Within an entity the coordinates, widths and radii differ from each other, so a value in the
    // wrong member cannot pass by accident. The fractions are exact in binary and need no
    // tolerance. Several inputs avoid special handling: the ARC has a positive extrusion Z, so it
    // is not mirrored; the flags 8 and 0 do not close the polylines; and the LWPOLYLINE gives its
    // widths before the first point, because a later 40 is not read as a width.
    const std::vector<Fall> faelle = {
        {"LINE",
         {{8, "l"}, {62, "3"}, {10, "1.5"}, {20, "2.5"}, {11, "3.5"}, {21, "4.5"}, {42, "5.5"}},
         {{"color", [](const CDxfElement& e) { return e.GetLine()->m_nColor; }},
          {"start x", [](const CDxfElement& e) { return e.GetLine()->m_dStartX; }},
          {"start y", [](const CDxfElement& e) { return e.GetLine()->m_dStartY; }},
          {"end x", [](const CDxfElement& e) { return e.GetLine()->m_dEndX; }},
          {"end y", [](const CDxfElement& e) { return e.GetLine()->m_dEndY; }},
          {"code 42", [](const CDxfElement& e) { return e.GetLine()->m_dCode42; }}},
         {{"color", 3}, {"start x", 1.5}, {"start y", 2.5}, {"end x", 3.5}, {"end y", 4.5}, {"code 42", 5.5}}},
        {"ARC",
         {{8, "l"},
          {62, "4"},
          {10, "1.5"},
          {20, "2.5"},
          {40, "3.5"},
          {50, "10"},
          {51, "20"},
          {210, "0.25"},
          {220, "0.5"},
          {230, "2"}},
         {{"color", [](const CDxfElement& e) { return e.GetArc()->m_nColor; }},
          {"centre x", [](const CDxfElement& e) { return e.GetArc()->m_dCenterX; }},
          {"centre y", [](const CDxfElement& e) { return e.GetArc()->m_dCenterY; }},
          {"radius", [](const CDxfElement& e) { return e.GetArc()->m_dRadius; }},
          {"start", [](const CDxfElement& e) { return e.GetArc()->m_dStartAngle; }},
          {"end", [](const CDxfElement& e) { return e.GetArc()->m_dEndAngle; }},
          {"extrusion x", [](const CDxfElement& e) { return e.GetArc()->m_dExtrusionX; }},
          {"extrusion y", [](const CDxfElement& e) { return e.GetArc()->m_dExtrusionY; }},
          {"extrusion z", [](const CDxfElement& e) { return e.GetArc()->m_dExtrusionZ; }}},
         {{"color", 4},
          {"centre x", 1.5},
          {"centre y", 2.5},
          {"radius", 3.5},
          {"start", 10},
          {"end", 20},
          {"extrusion x", 0.25},
          {"extrusion y", 0.5},
          {"extrusion z", 2}}},
        {"CIRCLE",
         {{8, "l"}, {62, "5"}, {10, "1.5"}, {20, "2.5"}, {40, "3.5"}},
         {{"color", [](const CDxfElement& e) { return e.GetCircle()->m_nColor; }},
          {"centre x", [](const CDxfElement& e) { return e.GetCircle()->m_dCenterX; }},
          {"centre y", [](const CDxfElement& e) { return e.GetCircle()->m_dCenterY; }},
          {"radius", [](const CDxfElement& e) { return e.GetCircle()->m_dRadius; }}},
         {{"color", 5}, {"centre x", 1.5}, {"centre y", 2.5}, {"radius", 3.5}}},
        {"INSERT",
         {{2, "b"}, {8, "l"}, {62, "6"}, {10, "1.5"}, {20, "2.5"}, {41, "3.5"}, {42, "4.5"}, {43, "5.5"}, {50, "30"}},
         {{"color", [](const CDxfElement& e) { return e.GetInsert()->m_nColor; }},
          {"x", [](const CDxfElement& e) { return e.GetInsert()->m_dInsertX; }},
          {"y", [](const CDxfElement& e) { return e.GetInsert()->m_dInsertY; }},
          {"scale x", [](const CDxfElement& e) { return e.GetInsert()->m_dScaleX; }},
          {"scale y", [](const CDxfElement& e) { return e.GetInsert()->m_dScaleY; }},
          {"scale z", [](const CDxfElement& e) { return e.GetInsert()->m_dScaleZ; }},
          {"rotation", [](const CDxfElement& e) { return e.GetInsert()->m_dRotation; }},
          {"block named", [](const CDxfElement& e) { return e.GetInsert()->m_strBlock == "B" ? 1.0 : 0.0; }}},
         {{"color", 6},
          {"x", 1.5},
          {"y", 2.5},
          {"scale x", 3.5},
          {"scale y", 4.5},
          {"scale z", 5.5},
          {"rotation", 30},
          {"block named", 1}}},
        {"POLYLINE",
         {{8, "l"},
          {62, "7"},
          {66, "1"},
          {70, "8"},
          {10, "1.5"},
          {20, "2.5"},
          {30, "3.5"},
          {40, "4.5"},
          {41, "5.5"},
          {0, "VERTEX"},
          {8, "v"},
          {62, "9"},
          {10, "11.5"},
          {20, "12.5"},
          {30, "13.5"},
          {40, "14.5"},
          {41, "15.5"},
          {42, "0.75"},
          {0, "SEQEND"}},
         {{"color", [](const CDxfElement& e) { return e.GetPolyline()->m_nColor; }},
          {"follow", [](const CDxfElement& e) { return e.GetPolyline()->m_nVerticesFollow; }},
          {"flags", [](const CDxfElement& e) { return e.GetPolyline()->m_nFlags; }},
          {"x", [](const CDxfElement& e) { return e.GetPolyline()->m_dX; }},
          {"y", [](const CDxfElement& e) { return e.GetPolyline()->m_dY; }},
          {"z", [](const CDxfElement& e) { return e.GetPolyline()->m_dZ; }},
          {"start width", [](const CDxfElement& e) { return e.GetPolyline()->m_dStartWidth; }},
          {"end width", [](const CDxfElement& e) { return e.GetPolyline()->m_dEndWidth; }},
          {"vertex color", [](const CDxfElement& e) { return e.GetPolyline()->m_Vertices.at(0).m_nColor; }},
          {"vertex x", [](const CDxfElement& e) { return e.GetPolyline()->m_Vertices.at(0).m_dX; }},
          {"vertex y", [](const CDxfElement& e) { return e.GetPolyline()->m_Vertices.at(0).m_dY; }},
          {"vertex z", [](const CDxfElement& e) { return e.GetPolyline()->m_Vertices.at(0).m_dZ; }},
          {"vertex start width", [](const CDxfElement& e) { return e.GetPolyline()->m_Vertices.at(0).m_dStartWidth; }},
          {"vertex end width", [](const CDxfElement& e) { return e.GetPolyline()->m_Vertices.at(0).m_dEndWidth; }},
          {"vertex bulge", [](const CDxfElement& e) { return e.GetPolyline()->m_Vertices.at(0).m_dBulge; }},
          {"vertex layer",
           [](const CDxfElement& e) { return e.GetPolyline()->m_Vertices.at(0).m_strLayer == "V" ? 1.0 : 0.0; }}},
         {{"color", 7},
          {"follow", 1},
          {"flags", 8},
          {"x", 1.5},
          {"y", 2.5},
          {"z", 3.5},
          {"start width", 4.5},
          {"end width", 5.5},
          {"vertex color", 9},
          {"vertex x", 11.5},
          {"vertex y", 12.5},
          {"vertex z", 13.5},
          {"vertex start width", 14.5},
          {"vertex end width", 15.5},
          {"vertex bulge", 0.75},
          {"vertex layer", 1}}},
        {"LWPOLYLINE",
         {{8, "l"}, {62, "10"}, {70, "0"}, {40, "1.5"}, {41, "2.5"}, {10, "3.5"}, {20, "4.5"}, {42, "0.5"}},
         {{"color", [](const CDxfElement& e) { return e.GetLwPolyline()->m_nColor; }},
          {"start width", [](const CDxfElement& e) { return e.GetLwPolyline()->m_dStartWidth; }},
          {"end width", [](const CDxfElement& e) { return e.GetLwPolyline()->m_dEndWidth; }},
          {"x", [](const CDxfElement& e) { return e.GetLwPolyline()->m_Points.at(0).x; }},
          {"y", [](const CDxfElement& e) { return e.GetLwPolyline()->m_Points.at(0).y; }},
          {"bulge", [](const CDxfElement& e) { return e.GetLwPolyline()->m_Bulges.at(0); }}},
         {{"color", 10}, {"start width", 1.5}, {"end width", 2.5}, {"x", 3.5}, {"y", 4.5}, {"bulge", 0.5}}},
    };
    for (const Fall& f : faelle) {
        Paare p = {{0, "SECTION"}, {2, "ENTITIES"}, {0, f.name}};
        // The pairs follow directly after the entity's name, so they belong to that entity until
        // the next code 0. For POLYLINE they also bring their own VERTEX and SEQEND records.
        p.insert(p.end(), f.paare.begin(), f.paare.end());
        p.insert(p.end(), {{0, "ENDSEC"}, {0, "EOF"}});
        CDxfDaten d;
        // The ASSERT checks come first because the getters use the typed pointer without a null
        // test. A failed one leaves the whole test, so the entities after it are not checked in
        // that run.
        ASSERT_EQ(d.DxfTextLesen(Dxf(p)), kDxfGelesen) << f.name;
        // The POLYLINE's vertex names the layer "v", and that must not create a second layer: only
        // the entity's own layer counts.
        ASSERT_EQ(d.m_Layers.size(), 1u) << f.name;
        // The input is a lower case "l", so this also shows that layer names are stored in upper
        // case.
        EXPECT_EQ(d.m_Layers[0].m_strName, "L") << f.name;
        ASSERT_EQ(d.m_Layers[0].m_Elements.size(), 1u) << f.name;
        const CDxfElement& e = d.m_Layers[0].m_Elements[0];
        // The loop below indexes both lists with the same i, so lists of different length would
        // read past the end of the shorter one.
        ASSERT_EQ(f.werte.size(), f.erwartet.size()) << f.name;
        for (size_t i = 0; i < f.werte.size(); ++i)
            EXPECT_EQ(f.werte[i].second(e), f.erwartet[i].second) << f.name << " " << f.werte[i].first;
    }
}

TEST(DxfGroupCodeTest, LayerTableAndBlockHeaderFillTheirMembers)
{
    // Codes 62 and 70 occur in the layer entry and in the block header with different values, 3
    // and 4 against 5 and 6. A reader that applied them to the wrong object would therefore be
    // noticed. The name in code 2 also has two uses: after TABLE it selects the kind of table, and
    // after LAYER it names the layer.
    const Paare p = {{0, "SECTION"}, {2, "TABLES"}, {0, "TABLE"},  {2, "LAYER"},  {0, "LAYER"},   {2, "eins"},
                     {62, "3"},      {70, "4"},     {0, "ENDTAB"}, {0, "ENDSEC"}, {0, "SECTION"}, {2, "BLOCKS"},
                     {0, "BLOCK"},   {8, "eins"},   {62, "5"},     {70, "6"},     {2, "blk"},     {10, "1.5"},
                     {20, "2.5"},    {0, "ENDBLK"}, {0, "ENDSEC"}, {0, "EOF"}};
    CDxfDaten d;
    ASSERT_EQ(d.DxfTextLesen(Dxf(p)), kDxfGelesen);
    ASSERT_FALSE(d.m_Layers.empty());
    // No entity refers to this layer, so it can only come from the table.
    EXPECT_EQ(d.m_Layers[0].m_strName, "EINS");
    EXPECT_EQ(d.m_Layers[0].m_nColor, 3);
    EXPECT_EQ(d.m_Layers[0].m_nFlags, 4);
    ASSERT_EQ(d.m_Blocks.size(), 1u);
    const CDxfBlockElement& b = d.m_Blocks[0];
    EXPECT_EQ(b.m_strName, "BLK");
    // The block keeps the name of its layer as text, in upper case like the layer's own name, so
    // the two can be compared directly.
    EXPECT_EQ(b.m_strLayer, "EINS");
    EXPECT_EQ(b.m_nColor, 5);
    EXPECT_EQ(b.m_nFlags, 6);
    // The base point is stored as it was read. The block has no elements, so nothing else could
    // have set these values.
    EXPECT_EQ(b.m_dBaseX, 1.5);
    EXPECT_EQ(b.m_dBaseY, 2.5);
}

}  // namespace
