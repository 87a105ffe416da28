/*
 * Checks the DXF reader from raw text to finished drawing: sections, tables, blocks, entities,
 * number parsing, result codes and the bounds computed while reading. Most tests build a list of
 * code and value pairs, turn it into text with Dxf, and parse it from memory; some also write it
 * to a temporary file to show that both ways in give the same answer. Entities go to the layer
 * they name, which is created when it does not exist yet. Bounds then grow from elements to blocks
 * and layers and on to the extents of the drawing.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "foundation/DxfDaten.h"
#include "platform/Text.h"

namespace fs = std::filesystem;

namespace {

using Paare = std::vector<std::pair<int, std::string>>;

// DXF text of pairs, each code written right-aligned in three places.
std::string Dxf(const Paare& paare, const char* zeilenende = "\n")
{
    std::string s;
    for (const auto& [code, wert] : paare) {
        const std::string c = std::to_string(code);
        // The size test guards the unsigned subtraction, which would wrap to a huge padding for a
        // code of more than three digits. Code 8 becomes two blanks and an 8, and code 11 becomes
        // " 11", which the result code test searches for.
        s += std::string(c.size() < 3 ? 3 - c.size() : 0, ' ') + c + zeilenende + wert + zeilenende;
    }
    return s;
}

// Wraps the pairs in an ENTITIES section. Without the closing EOF pair the text ends right after
// ENDSEC, which the reader must accept as well.
Paare Entities(const Paare& inhalt, bool mitEof = true)
{
    Paare p = {{0, "SECTION"}, {2, "ENTITIES"}};
    p.insert(p.end(), inhalt.begin(), inhalt.end());
    p.push_back({0, "ENDSEC"});
    if (mitEof)
        p.push_back({0, "EOF"});
    return p;
}

class DxfReaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::random_device rd;
        // The random part keeps test processes that run at the same time out of each other's
        // directory.
        m_dir = fs::temp_directory_path() / ("krv_dxf_" + std::to_string(rd()) + std::to_string(rd()));
        fs::create_directories(m_dir);
    }
    void TearDown() override
    {
        std::error_code ec;
        // The overload with an error code does not throw, so a file that cannot be deleted does
        // not turn a passed test into a failed one.
        fs::remove_all(m_dir, ec);
    }

    fs::path Schreiben(const std::string& name, const std::string& text)
    {
        const fs::path p = m_dir / name;
        // Binary mode keeps the line ends exactly as given, which the CRLF and LF cases depend on.
        // The temporary stream is closed at the end of the statement, so the file is complete
        // before its path is returned.
        std::ofstream(p, std::ios::binary) << text;
        return p;
    }

    fs::path m_dir;
};

// One drawing that touches most of the reader's rules. Entity and layer names come in mixed case,
// the layer "Neu" is missing from the table, TEXT is a type that is skipped, and several values
// are left out so that defaults apply. PruefeProfil holds the matching expectations, so the two
// must be changed together.
const Paare kProfil = {
    {0, "SECTION"},  {2, "HEADER"},   {9, "$ACADVER"},   {1, "AC1009"},   {0, "ENDSEC"},     {0, "SECTION"},
    {2, "TABLES"},   {0, "TABLE"},    {2, "LTYPE"},      {70, "1"},       {0, "LTYPE"},      {2, "CONTINUOUS"},
    {0, "ENDTAB"},   {0, "TABLE"},    {2, "LAYER"},      {70, "2"},       {0, "LAYER"},      {2, "Profil"},
    {70, "64"},      {62, "7.9"},     {6, "CONTINUOUS"}, {0, "LAYER"},    {2, "BEM_ORIG"},   {62, "3"},
    {0, "ENDTAB"},   {0, "ENDSEC"},   {0, "SECTION"},    {2, "BLOCKS"},   {0, "BLOCK"},      {8, "0"},
    {2, "Schraube"}, {70, "0"},       {10, "1.5"},       {20, "2.5"},     {62, "4"},         {0, "CIRCLE"},
    {8, "0"},        {10, "0"},       {20, "0"},         {40, "2"},       {0, "ENDBLK"},     {8, "0"},
    {0, "ENDSEC"},   {0, "SECTION"},  {2, "ENTITIES"},   {0, "line"},     {8, "profil"},     {10, "0"},
    {20, "0"},       {11, "100"},     {21, "50"},        {62, "5"},       {0, "Arc"},        {8, "PROFIL"},
    {10, "50"},      {20, "50"},      {40, "10"},        {50, "0"},       {51, "90"},        {0, "CIRCLE"},
    {8, "Neu"},      {10, "-20"},     {20, "0"},         {40, "5"},       {62, "1"},         {0, "INSERT"},
    {8, "NEU"},      {2, "Schraube"}, {10, "200"},       {20, "0"},       {41, "2"},         {50, "45"},
    {0, "TEXT"},     {8, "PROFIL"},   {1, "ignored"},    {10, "1000"},    {0, "LWPOLYLINE"}, {8, "BEM_ORIG"},
    {90, "3"},       {70, "1"},       {10, "0"},         {20, "0"},       {10, "10"},        {20, "0"},
    {42, "0.5"},     {10, "10"},      {20, "10"},        {0, "POLYLINE"}, {8, "PROFIL"},     {66, "1"},
    {70, "1"},       {40, "0.25"},    {0, "VERTEX"},     {8, "PROFIL"},   {10, "1"},         {20, "2"},
    {30, "3"},       {0, "VERTEX"},   {8, "PROFIL"},     {10, "4"},       {20, "5"},         {42, "0"},
    {0, "SEQEND"},   {8, "PROFIL"},   {0, "ENDSEC"},     {0, "EOF"}};

// Shared by the tests that read kProfil. A failed ASSERT leaves only this function, and the
// calling test carries on.
void PruefeProfil(const CDxfDaten& d)
{
    ASSERT_EQ(d.m_Layers.size(), 3u);
    EXPECT_EQ(d.m_Layers[0].m_strName, "PROFIL");
    // The text is "7.9": colour numbers are read as a double and cut to an int.
    EXPECT_EQ(d.m_Layers[0].m_nColor, 7);
    EXPECT_EQ(d.m_Layers[0].m_nFlags, 64);
    EXPECT_EQ(d.m_Layers[1].m_strName, "BEM_ORIG");
    // Table layers come first in table order. This one was created by the CIRCLE that names it, so
    // it follows them and has colour 0.
    EXPECT_EQ(d.m_Layers[2].m_strName, "NEU");
    EXPECT_EQ(d.m_Layers[2].m_nColor, 0);
    EXPECT_EQ(d.m_Layers[2].m_nVisible, 1);

    const CDxfLayerElement& profil = d.m_Layers[0];
    // LINE, ARC and POLYLINE. The TEXT on this layer was skipped together with its pairs.
    ASSERT_EQ(profil.m_Elements.size(), 3u);
    const CDxfLineElement* line = profil.m_Elements[0].GetLine();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->m_dEndX, 100);
    EXPECT_EQ(line->m_dEndY, 50);
    EXPECT_EQ(line->m_dCode42, 1.0);
    EXPECT_EQ(line->m_nColor, 5);
    EXPECT_EQ(line->m_strLayer, "PROFIL");
    // A getter for another type returns null, which is how callers tell the element types apart.
    EXPECT_EQ(profil.m_Elements[0].GetArc(), nullptr);

    const CDxfArcElement* arc = profil.m_Elements[1].GetArc();
    ASSERT_NE(arc, nullptr);
    // -1 marks an entity that gave no colour of its own.
    EXPECT_EQ(arc->m_nColor, -1);
    EXPECT_EQ(arc->m_dExtrusionZ, 1.0);
    EXPECT_NEAR(arc->m_dMinX, 50, 1e-9);
    EXPECT_NEAR(arc->m_dMaxX, 60, 1e-9);
    EXPECT_NEAR(arc->m_dMinY, 50, 1e-9);
    EXPECT_NEAR(arc->m_dMaxY, 60, 1e-9);

    const CDxfPolylineElement* poly = profil.m_Elements[2].GetPolyline();
    ASSERT_NE(poly, nullptr);
    EXPECT_EQ(poly->m_nVerticesFollow, 1);
    EXPECT_TRUE(poly->IstGeschlossen());
    ASSERT_EQ(poly->m_Vertices.size(), 3u);  // closed: the first vertex repeated
    EXPECT_EQ(poly->m_Vertices[0].m_dZ, 3);
    // The vertex has no code 40, so it takes the polyline's 0.25. Neither of them gives an end
    // width, so that stays at the default of 1.
    EXPECT_EQ(poly->m_Vertices[0].m_dStartWidth, 0.25);
    EXPECT_EQ(poly->m_Vertices[0].m_dEndWidth, 1.0);
    EXPECT_EQ(poly->m_Vertices[0].m_nColor, -1);
    EXPECT_EQ(poly->m_Vertices[2].m_dX, 1);
    EXPECT_EQ(poly->m_dMinX, 1);
    EXPECT_EQ(poly->m_dMaxY, 5);
    // Although the vertices have Z values, the bounds cover X and Y only and Z keeps its start
    // value.
    EXPECT_EQ(poly->m_dMinZ, kDxfGrenzeStart);

    // The layer's bounds: the line, the arc's own bounds, the polyline.
    EXPECT_EQ(profil.m_dMinX, 0);
    // The skipped TEXT lies at X = 1000 and must not widen the layer.
    EXPECT_EQ(profil.m_dMaxX, 100);
    EXPECT_NEAR(profil.m_dMaxY, 60, 1e-9);
    EXPECT_EQ(profil.m_dMinZ, kDxfGrenzeStart);

    const CDxfLwPolylineElement* lw = d.m_Layers[1].m_Elements.at(0).GetLwPolyline();
    ASSERT_NE(lw, nullptr);
    // Three points were given, and the closed flag adds the first one again at the end.
    ASSERT_EQ(lw->m_Points.size(), 4u);
    // Code 42 came after the second point, so the bulge belongs to index 1.
    EXPECT_EQ(lw->m_Bulges[1], 0.5);
    EXPECT_EQ(lw->m_Points[3].x, 0);
    EXPECT_EQ(lw->m_dMaxX, 10);

    ASSERT_EQ(d.m_Blocks.size(), 1u);
    const CDxfBlockElement& block = d.m_Blocks[0];
    EXPECT_EQ(block.m_strName, "SCHRAUBE");
    EXPECT_EQ(block.m_dBaseX, 1.5);
    EXPECT_EQ(block.m_nColor, 4);
    // The circle of radius 2 around the origin gives -2 to 2. The base point of 1.5 is stored but
    // not subtracted.
    EXPECT_EQ(block.m_dMinX, -2);
    EXPECT_EQ(block.m_dMaxY, 2);

    const CDxfLayerElement& neu = d.m_Layers[2];
    ASSERT_EQ(neu.m_Elements.size(), 2u);
    const CDxfInsertElement* ins = neu.m_Elements[1].GetInsert();
    ASSERT_NE(ins, nullptr);
    EXPECT_EQ(ins->m_strBlock, "SCHRAUBE");
    EXPECT_EQ(ins->m_dScaleX, 2);
    EXPECT_EQ(ins->m_dScaleY, 1);
    EXPECT_EQ(ins->m_dRotation, 45);
    // The insert adds the block's bounds shifted by its point (scale ignored).
    EXPECT_EQ(neu.m_dMinX, -25);
    // The block's right edge of 2 moved by the insert's 200. Applying the scale of 2 would give
    // 204. The minimum of -25 comes from the circle at -20 with radius 5.
    EXPECT_EQ(neu.m_dMaxX, 202);

    EXPECT_EQ(d.m_nExtentsValid, 1);
    EXPECT_EQ(d.m_dMinX, -25);
    EXPECT_EQ(d.m_dMaxX, 202);
    EXPECT_EQ(d.m_dMinY, -5);
    EXPECT_NEAR(d.m_dMaxY, 60, 1e-9);
    EXPECT_DOUBLE_EQ(d.m_dWidth, 227);
    EXPECT_DOUBLE_EQ(d.m_dDepth, 2e7);
    // The scale is 10000 divided by the larger side. The width of 227 exceeds the height of 65.
    EXPECT_DOUBLE_EQ(d.m_dScale, 10000.0 / 227);
}

}  // namespace

TEST_F(DxfReaderTest, ReadsSectionsTablesBlocksAndEntities)
{
    // The whole check runs once per line ending, since a carriage return left on a value would
    // spoil names and keywords.
    for (const char* ende : {"\n", "\r\n"}) {
        SCOPED_TRACE(ende[0] == '\r' ? "CRLF" : "LF");
        CDxfDaten d;
        const fs::path p = Schreiben("4711.dxf", Dxf(kProfil, ende));
        ASSERT_EQ(d.DxfDateiLesen(p, nullptr), kDxfGelesen);
        EXPECT_EQ(d.m_strFileName, p.string());
        PruefeProfil(d);

        CDxfDaten ausText;
        ASSERT_EQ(ausText.DxfTextLesen(Dxf(kProfil, ende)), kDxfGelesen);
        PruefeProfil(ausText);
    }
}

TEST_F(DxfReaderTest, ValuesAreUpperCasedInWindows1252)
{
    CDxfDaten d;
    ASSERT_EQ(d.DxfTextLesen(Dxf(Entities({{0, "Line"}, {8, "Ma\xdf-\xe4\xf6\xfc"}, {11, "1"}}))), kDxfGelesen);
    ASSERT_EQ(d.m_Layers.size(), 1u);
    // In Windows-1252 the umlauts have upper case forms 0x20 below the lower case ones, so 0xE4
    // becomes 0xC4. The sharp s, 0xDF, has no upper case form there and stays.
    EXPECT_EQ(d.m_Layers[0].m_strName, "MA\xdf-\xc4\xd6\xdc");
    EXPECT_NE(d.FindLayer("MA\xdf-\xc4\xd6\xdc"), nullptr);
    // The search compares exactly and does not convert its argument, so callers have to pass the
    // name in upper case.
    EXPECT_EQ(d.FindLayer("ma\xdf-\xe4\xf6\xfc"), nullptr);
}

TEST_F(DxfReaderTest, LwPolylinePointsAreAssembledFromTheirCodes)
{
    CDxfDaten d;
    // Four polylines on one layer, for four cases: a width before the first point, a point without
    // a Y value, a closed outline, and a closed flag with no points at all.
    ASSERT_EQ(d.DxfTextLesen(Dxf(Entities({
                  {0, "LWPOLYLINE"}, {8, "A"},  {40, "2"}, {10, "1"},         {20, "2"}, {10, "3"},   {20, "4"},
                  {0, "LWPOLYLINE"}, {8, "A"},  {10, "1"}, {10, "3"},         {20, "4"}, {42, "0.7"}, {40, "9"},
                  {0, "LWPOLYLINE"}, {8, "A"},  {70, "1"}, {10, "0"},         {20, "0"}, {42, "0.3"}, {10, "5"},
                  {20, "0"},         {10, "5"}, {20, "5"}, {0, "LWPOLYLINE"}, {8, "A"},  {70, "1"},
              }))),
              kDxfGelesen);
    const auto& el = d.m_Layers.at(0).m_Elements;
    ASSERT_EQ(el.size(), 4u);
    const CDxfLwPolylineElement& a = *el[0].GetLwPolyline();
    ASSERT_EQ(a.m_Points.size(), 2u);
    EXPECT_EQ(a.m_Points[1].x, 3);
    // A 10 starts a new point and the following 20 completes it, giving (1, 2) and (3, 4).
    EXPECT_EQ(a.m_Points[1].y, 4);
    EXPECT_EQ(a.m_dStartWidth, 2);
    EXPECT_EQ(a.m_dEndWidth, 1);

    const CDxfLwPolylineElement& b = *el[1].GetLwPolyline();
    ASSERT_EQ(b.m_Points.size(), 2u);
    EXPECT_EQ(b.m_Points[0].x, 1);
    // The second 10 arrived before any 20, so the first point is kept with Y = 0.
    EXPECT_EQ(b.m_Points[0].y, 0);
    EXPECT_EQ(b.m_Points[1].x, 3);
    EXPECT_EQ(b.m_Points[1].y, 4);
    EXPECT_EQ(b.m_Bulges[0], 0);
    // A bulge goes to the latest point. The first point had none and keeps 0.
    EXPECT_EQ(b.m_Bulges[1], 0.7);
    EXPECT_EQ(b.m_dStartWidth, 1);  // 40 after the first point is not a width

    const CDxfLwPolylineElement& c = *el[2].GetLwPolyline();
    ASSERT_EQ(c.m_Points.size(), 4u);
    EXPECT_EQ(c.m_Points[3].x, 0);
    EXPECT_EQ(c.m_Points[3].y, 0);
    // The closing point is a copy of the first one, including the bulge of 0.3 that was read after
    // it.
    EXPECT_EQ(c.m_Bulges[3], 0.3);
    EXPECT_EQ(c.m_dMaxY, 5);
    EXPECT_EQ(c.m_dMaxZ, -kDxfGrenzeStart);

    EXPECT_TRUE(el[3].GetLwPolyline()->m_Points.empty());  // closed without points: no closing point
}

TEST_F(DxfReaderTest, MirroredArcIsTurnedIntoThePlainFrame)
{
    CDxfDaten d;
    ASSERT_EQ(d.DxfTextLesen(Dxf(Entities({{0, "ARC"},
                                           {8, "A"},
                                           {10, "10"},
                                           {20, "5"},
                                           {40, "2"},
                                           {50, "0"},
                                           {51, "90"},
                                           {210, "0"},
                                           {220, "0"},
                                           {230, "-1"}}))),
              kDxfGelesen);
    const CDxfArcElement& a = *d.m_Layers.at(0).m_Elements.at(0).GetArc();
    // An extrusion Z of -1 means that the arc is seen from behind. The centre X changes sign, and
    // each angle a becomes 180 - a. Start and end also change places to keep the counterclockwise
    // direction, so 0 to 90 becomes 90 to 180.
    EXPECT_EQ(a.m_dCenterX, -10);
    EXPECT_EQ(a.m_dCenterY, 5);
    EXPECT_NEAR(a.m_dStartAngle, 90, 1e-9);
    EXPECT_NEAR(a.m_dEndAngle, 180, 1e-9);
    // The bounds belong to the turned arc: from the centre at -10, the quarter reaches 2 to the
    // left and 2 up.
    EXPECT_NEAR(a.m_dMinX, -12, 1e-9);
    EXPECT_NEAR(a.m_dMaxX, -10, 1e-9);
    EXPECT_NEAR(a.m_dMaxY, 7, 1e-9);
    EXPECT_NEAR(a.m_dMinY, 5, 1e-9);
}

TEST(DxfBogenGrenzenTest, ArcBoundsFollowTheQuadrants)
{
    // Angles in degrees, followed by the bounds expected for a radius of 1 around the origin.
    struct Fall {
        double a0, a1;
        double minX, maxX, minY, maxY;
    } const faelle[] = {
        {0, 90, 0, 1, 0, 1},
        {90, 180, -1, 0, 0, 1},
        {0, 180, -1, 1, 0, 1},
        {270, 90, 0, 1, -1, 1},
        {90, 0, -1, 1, -1, 1},
        {180, 360, -1, 1, -1, 0},
        // Both ends right of the Y axis: the arc either passes the left side or not.
        {45, 315, -1, 0.7071, -1, 1},
        {315, 45, 0.7071, 1, -0.7071, 0.7071},
        // Angles outside 0..360 count modulo 360.
        {-90, 90, 0, 1, -1, 1},
        {370, 80, 0.1736, 0.9848, 0.1736, 0.9848},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(std::to_string(f.a0) + " -> " + std::to_string(f.a1));
        CDxfArcElement a;
        a.m_dRadius = 1;
        a.m_dStartAngle = f.a0;
        a.m_dEndAngle = f.a1;
        // Called directly, without the reader, so the table tests only the bounds. An arc reaches
        // the full radius in a direction only if it passes that axis: 315 to 45 passes 0 and gets
        // a maximum X of 1, while 45 to 315 goes round the other side and stops at 0.7071.
        a.GrenzenBerechnen();
        // The table gives its values to four decimals, hence the wider tolerance.
        EXPECT_NEAR(a.m_dMinX, f.minX, 1e-4);
        EXPECT_NEAR(a.m_dMaxX, f.maxX, 1e-4);
        EXPECT_NEAR(a.m_dMinY, f.minY, 1e-4);
        EXPECT_NEAR(a.m_dMaxY, f.maxY, 1e-4);
    }
}

TEST(DxfBogenGrenzenTest, PolylineBulgeArcsWidenTheBounds)
{
    // Each entry is x, y, z and bulge. A bulge bends the segment from its own vertex to the next
    // one, so the bulge of the last vertex has no effect in these open polylines.
    auto poly = [](std::vector<std::array<double, 4>> v) {
        CDxfPolylineElement p;
        for (const auto& e : v) {
            CDxfVertexElement& x = p.m_Vertices.emplace_back();
            x.m_dX = e[0];
            x.m_dY = e[1];
            x.m_dZ = e[2];
            x.m_dBulge = e[3];
        }
        p.GrenzenBerechnen();
        return p;
    };
    // Half circles from (1, 0) to (-1, 0): counterclockwise over the top, clockwise under.
    CDxfPolylineElement oben = poly({{1, 0, 0, 1}, {-1, 0, 0, 0}});
    EXPECT_NEAR(oben.m_dMaxY, 1, 1e-9);
    EXPECT_NEAR(oben.m_dMinY, 0, 1e-9);
    EXPECT_NEAR(oben.m_dMinX, -1, 1e-9);
    CDxfPolylineElement unten = poly({{1, 0, 0, -1}, {-1, 0, 0, 0}});
    EXPECT_NEAR(unten.m_dMinY, -1, 1e-9);
    EXPECT_NEAR(unten.m_dMaxY, 0, 1e-9);
    // A quarter circle (bulge tan(22.5 deg)) from (1, 0) to (0, 1).
    CDxfPolylineElement viertel = poly({{1, 0, 0, std::tan(M_PI / 8)}, {0, 1, 0, 0}});
    EXPECT_NEAR(viertel.m_dMaxX, 1, 1e-9);
    EXPECT_NEAR(viertel.m_dMaxY, 1, 1e-9);
    EXPECT_NEAR(viertel.m_dMinX, 0, 1e-9);
    // Ends on the same XY at different heights: no arc, no NaN.
    CDxfPolylineElement senkrecht = poly({{2, 3, 0, 0.5}, {2, 3, 7, 0}});
    EXPECT_EQ(senkrecht.m_dMinX, 2);
    EXPECT_EQ(senkrecht.m_dMaxY, 3);
    // Fewer than two vertices keep the start values.
    CDxfPolylineElement einzeln = poly({{2, 3, 0, 0}});
    EXPECT_EQ(einzeln.m_dMinX, kDxfGrenzeStart);
    EXPECT_EQ(einzeln.m_dMaxX, -kDxfGrenzeStart);
}

TEST_F(DxfReaderTest, EntitiesFindTheirLayers)
{
    CDxfDaten d;
    ASSERT_EQ(d.DxfTextLesen(Dxf(Entities({
                  {0, "LINE"},
                  {10, "-999"},
                  {11, "999"},  // no layer name and no layer "": dropped
                  {0, "LINE"},
                  {8, "B"},
                  {10, "1"},
                  {11, "2"},
                  {0, "CIRCLE"},
                  {8, "A"},
                  {10, "0"},
                  {40, "1"},
                  {0, "LINE"},
                  {8, "B"},
                  {10, "3"},
                  {11, "4"},
              }))),
              kDxfGelesen);
    ASSERT_EQ(d.m_Layers.size(), 2u);
    // Layers are created in the order in which entities first name them. The third named entity
    // goes back to the existing "B" and does not create another one.
    EXPECT_EQ(d.m_Layers[0].m_strName, "B");
    EXPECT_EQ(d.m_Layers[0].m_Elements.size(), 2u);
    EXPECT_EQ(d.m_Layers[1].m_strName, "A");
    // From the circle of radius 1 around 0. Had the line without a layer been kept, this would be
    // -999.
    EXPECT_EQ(d.m_dMinX, -1);
    EXPECT_EQ(d.m_dMaxX, 4);

    // A second file appends; its entities join the layers already there.
    ASSERT_EQ(d.DxfTextLesen(Dxf(Entities({{0, "LINE"}, {8, "a"}, {10, "50"}}))), kDxfGelesen);
    ASSERT_EQ(d.m_Layers.size(), 2u);
    EXPECT_EQ(d.m_Layers[1].m_Elements.size(), 2u);
    EXPECT_EQ(d.m_dMaxX, 50);

    // Extents start from the first layer and take only further visible ones.
    d.m_Layers[1].m_nVisible = 0;
    d.ExtentsAusLayern();
    // Without layer "A" only the two lines on "B" remain, which run from 1 to 2 and from 3 to 4.
    EXPECT_EQ(d.m_dMinX, 1);
    EXPECT_EQ(d.m_dMaxX, 4);

    const double massstab = d.m_dScale;
    d.Loeschen();
    EXPECT_TRUE(d.m_Layers.empty());
    EXPECT_EQ(d.m_nExtentsValid, 0);
    // Loeschen empties the drawing and withdraws the validity of the extents, but keeps the scale.
    EXPECT_EQ(d.m_dScale, massstab);
    EXPECT_FALSE(d.HatElemente());
}

TEST_F(DxfReaderTest, BlocksGrowByTheFullCircleOfTheirArcs)
{
    CDxfDaten d;
    const Paare p = {{0, "SECTION"},    {2, "BLOCKS"},   {0, "BLOCK"},  {2, "B"},      {8, "L"},         {62, "3"},
                     {0, "ARC"},        {10, "0"},       {20, "0"},     {40, "5"},     {50, "0"},        {51, "90"},
                     {0, "LWPOLYLINE"}, {10, "1"},       {20, "1"},     {0, "ENDBLK"}, {0, "BLOCK"},     {2, "C"},
                     {0, "INSERT"},     {2, "B"},        {10, "100"},   {20, "0"},     {0, "ENDBLK"},    {0, "ENDSEC"},
                     {0, "SECTION"},    {2, "ENTITIES"}, {0, "INSERT"}, {8, "X"},      {2, "UNBEKANNT"}, {0, "ENDSEC"},
                     {0, "EOF"}};
    ASSERT_EQ(d.DxfTextLesen(Dxf(p)), kDxfGelesen);
    ASSERT_EQ(d.m_Blocks.size(), 2u);
    const CDxfBlockElement& b = d.m_Blocks[0];
    // The arc covers only the quarter from 0 to 90, yet the block grows by the full circle of
    // radius 5 while reading. AusdehnungBerechnen uses the arc's own bounds instead, so the two
    // can differ for the same block.
    EXPECT_EQ(b.m_dMinX, -5);
    EXPECT_EQ(b.m_dMaxX, 5);
    EXPECT_EQ(b.m_dMinY, -5);
    EXPECT_EQ(b.m_dMaxY, 5);
    const CDxfLwPolylineElement& lw = *b.m_Elements.at(1).GetLwPolyline();
    // The LWPOLYLINE gives neither colour nor layer and takes both from its block. The arc is
    // treated differently: its missing colour stays at -1.
    EXPECT_EQ(lw.m_nColor, 3);
    EXPECT_EQ(lw.m_strLayer, "L");
    EXPECT_EQ(b.m_Elements.at(0).GetArc()->m_nColor, -1);
    // The bounds of "B", -5 to 5, moved by the insert point of 100. "B" comes before "C" in the
    // file, so its bounds are known when "C" is read.
    EXPECT_EQ(d.m_Blocks[1].m_dMinX, 95);
    EXPECT_EQ(d.m_Blocks[1].m_dMaxX, 105);
    // An insert of an unknown block adds nothing.
    EXPECT_EQ(d.m_Layers.at(0).m_dMinX, kDxfGrenzeStart);
}

TEST_F(DxfReaderTest, BlockWithoutEndblkEndsWithItsSection)
{
    CDxfDaten d;
    ASSERT_EQ(d.DxfTextLesen(Dxf({{0, "SECTION"},
                                  {2, "BLOCKS"},
                                  {0, "BLOCK"},
                                  {2, "B"},
                                  {0, "LINE"},
                                  {11, "1"},
                                  {0, "ENDSEC"},
                                  {0, "SECTION"},
                                  {2, "ENTITIES"},
                                  {0, "LINE"},
                                  {8, "A"},
                                  {11, "2"},
                                  {0, "ENDSEC"},
                                  {0, "EOF"}})),
              kDxfGelesen);
    ASSERT_EQ(d.m_Blocks.size(), 1u);
    // The ENDSEC closes the open block and keeps the line read so far. The line of the next
    // section must go to its layer and not into this block.
    EXPECT_EQ(d.m_Blocks[0].m_Elements.size(), 1u);
    ASSERT_EQ(d.m_Layers.size(), 1u);
    EXPECT_EQ(d.m_Layers[0].m_Elements.size(), 1u);
    EXPECT_TRUE(d.HatElemente());
}

TEST_F(DxfReaderTest, PolylineEndsAtTheNextEntityWithoutSeqend)
{
    CDxfDaten d;
    ASSERT_EQ(d.DxfTextLesen(Dxf(Entities({{0, "POLYLINE"},
                                           {8, "A"},
                                           {62, "2"},
                                           {40, "3"},
                                           {41, "4"},
                                           {0, "VERTEX"},
                                           {10, "1"},
                                           {20, "1"},
                                           {62, "6"},
                                           {0, "VERTEX"},
                                           {8, "Z"},
                                           {10, "2"},
                                           {20, "1"},
                                           {41, "9"},
                                           {0, "LINE"},
                                           {8, "A"},
                                           {11, "7"}}))),
              kDxfGelesen);
    const auto& el = d.m_Layers.at(0).m_Elements;
    ASSERT_EQ(el.size(), 2u);
    const CDxfPolylineElement& p = *el[0].GetPolyline();
    ASSERT_EQ(p.m_Vertices.size(), 2u);
    EXPECT_EQ(p.m_Vertices[0].m_nColor, 6);
    EXPECT_EQ(p.m_Vertices[0].m_dStartWidth, 3);
    // The second vertex falls back to the polyline's colour of 2, not to the 6 of the vertex
    // before it. Each vertex starts again from the polyline's values.
    EXPECT_EQ(p.m_Vertices[1].m_nColor, 2);
    EXPECT_EQ(p.m_Vertices[1].m_strLayer, "Z");
    EXPECT_EQ(p.m_Vertices[1].m_dEndWidth, 9);
    // Code 66 was missing, yet the vertices were collected: the flag is only stored and does not
    // decide whether they are read.
    EXPECT_EQ(p.m_nVerticesFollow, 0);
    // The LINE that ends the polyline has already been read at that moment, so it must be handled
    // as the next entity and not lost.
    ASSERT_NE(el[1].GetLine(), nullptr);
    EXPECT_EQ(el[1].GetLine()->m_dEndX, 7);
}

TEST_F(DxfReaderTest, ResultCodes)
{
    struct Fall {
        const char* name;
        std::string text;
        uint16_t ergebnis;
        size_t elemente;  // elements read on the first layer (when there is one)
        // Expected to be 1 only after a successful read; an aborted one leaves the extents
        // unmarked.
        int extentsValid;
    };
    const Paare zweiLinien = {{0, "LINE"}, {8, "A"}, {11, "1"}, {0, "LINE"}, {8, "A"}, {11, "2"}};
    const std::string voll = Dxf(Entities(zweiLinien));
    const std::string ohneEof = Dxf(Entities(zweiLinien, false));
    // Cuts the text right after the second "LINE" and its line end: the 5 is four letters plus the
    // line end. Case texts can then be continued from a clean line boundary.
    const std::string bisZurZweitenLinie = voll.substr(0, voll.find("LINE", voll.find("LINE") + 1) + 5);
    // Positions found in voll also fit the other texts up to the first " 11", because they start
    // with the same pairs. The case that drops 30 characters removes EOF (8), ENDSEC (11), the
    // last 11 pair (6) and 5 of the 6 characters of the 8 pair, so the second line breaks off and
    // one element remains. In the last case the value "eof" ends the reading whatever its code or
    // case, so the unnamed SECTION behind it is never reported.
    const std::vector<Fall> faelle = {
        {"complete", voll, kDxfGelesen, 2, 1},
        {"ends after ENDSEC without EOF", ohneEof, kDxfGelesen, 2, 1},
        {"blank lines after the last ENDSEC", ohneEof + "\n\n  \n", kDxfGelesen, 2, 1},
        {"only a header", Dxf({{0, "SECTION"}, {2, "HEADER"}, {9, "$X"}, {0, "ENDSEC"}, {0, "EOF"}}), kDxfKeinLayer, 0,
         0},
        {"empty text", "", kDxfKeinLayer, 0, 0},
        {"SECTION without a name", Dxf({{0, "SECTION"}, {1, "ENTITIES"}, {0, "EOF"}}), kDxfSectionOhneName, 0, 0},
        {"ends inside an entity", voll.substr(0, voll.size() - 30), kDxfLesefehler, 1, 0},
        {"ends after a code line", bisZurZweitenLinie + "  8\n", kDxfLesefehler, 1, 0},
        {"ends after SECTION", Dxf({{0, "SECTION"}}), kDxfLesefehler, 0, 0},
        {"group code not a number", Dxf(Entities({{0, "LINE"}, {8, "A"}})).replace(0, 3, "abc"), kDxfLesefehler, 0, 0},
        {"group code with trailing text", Dxf(Entities(zweiLinien)).replace(voll.find(" 11"), 3, "11x"), kDxfLesefehler,
         0, 0},
        {"group code too large",
         Dxf(Entities({{0, "LINE"}, {8, "A"}, {11, "1"}})).replace(voll.find(" 11"), 3, "99999999999"), kDxfLesefehler,
         0, 0},
        {"blank line inside a section", voll.substr(0, voll.find(" 11")) + "\n" + voll.substr(voll.find(" 11")),
         kDxfLesefehler, 0, 0},
        {"EOF as a value ends the file",
         Dxf({{0, "SECTION"},
              {2, "ENTITIES"},
              {0, "LINE"},
              {8, "A"},
              {0, "ENDSEC"},
              {999, "eof"},
              {0, "SECTION"},
              {1, "X"}}),
         kDxfGelesen, 1, 1},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        CDxfDaten d;
        EXPECT_EQ(d.DxfTextLesen(f.text), f.ergebnis);
        EXPECT_EQ(d.m_nExtentsValid, f.extentsValid);
        // A 0 in the table means that the count is not checked, not that the layer has to be
        // empty.
        if (f.elemente > 0) {
            ASSERT_FALSE(d.m_Layers.empty());
            // Elements completed before an error stay in the drawing, so a caller that gets
            // kDxfLesefehler has to expect partial content.
            EXPECT_EQ(d.m_Layers[0].m_Elements.size(), f.elemente);
        }
        // The file reader gives the same answers.
        CDxfDaten ausDatei;
        // The same file name is used for each case; opening the stream for output cuts off the old
        // content.
        EXPECT_EQ(ausDatei.DxfDateiLesen(Schreiben("f.dxf", f.text)), f.ergebnis);
    }
    CDxfDaten d;
    EXPECT_EQ(d.DxfDateiLesen(m_dir / "fehlt.dxf"), kDxfNichtGeoeffnet);
    EXPECT_TRUE(d.m_Layers.empty());
}

TEST_F(DxfReaderTest, NumbersFollowTheCLibraryRules)
{
    CDxfDaten d;
    ASSERT_EQ(d.DxfTextLesen(Dxf(Entities({
                  {0, "LINE"},
                  {8, "A"},
                  {10, " 1.5e1"},
                  {20, "2,5"},
                  {11, ""},
                  {21, "x"},
                  {62, "1e300"},
                  {0, "LINE"},
                  {8, "A"},
                  {62, "nan"},
                  {42, "-7.25"},
                  {0, "LINE"},
                  {8, "A"},
                  {62, "-3.9"},
              }))),
              kDxfGelesen);
    const auto& el = d.m_Layers.at(0).m_Elements;
    const CDxfLineElement& a = *el.at(0).GetLine();
    // Leading blanks and an exponent are accepted, so " 1.5e1" is 15. Reading stops at the first
    // character that does not fit: "2,5" gives 2, because a comma is no decimal point here, and an
    // empty value or "x" gives 0.
    EXPECT_EQ(a.m_dStartX, 15);
    EXPECT_EQ(a.m_dStartY, 2);
    EXPECT_EQ(a.m_dEndX, 0);
    EXPECT_EQ(a.m_dEndY, 0);
    // Colour numbers that no int holds get the processor's INT_MIN.
    EXPECT_EQ(a.m_nColor, INT_MIN);
    EXPECT_EQ(el.at(1).GetLine()->m_nColor, INT_MIN);
    EXPECT_EQ(el.at(1).GetLine()->m_dCode42, -7.25);
    // The conversion cuts toward zero, so -3.9 becomes -3 and not -4.
    EXPECT_EQ(el.at(2).GetLine()->m_nColor, -3);
}

TEST_F(DxfReaderTest, CopiesAreIndependent)
{
    CDxfDaten d;
    ASSERT_EQ(d.DxfTextLesen(Dxf(kProfil)), kDxfGelesen);
    CDxfDaten kopie = d;
    // Changes the copy at several depths, in an element, in a vertex list and in a block, so a
    // level that still shared its data would show up when the original is checked again.
    kopie.m_Layers[0].m_Elements[0].GetLine()->m_dEndX = -1;
    kopie.m_Layers[0].m_Elements[2].GetPolyline()->m_Vertices.clear();
    kopie.m_Blocks[0].m_Elements.clear();
    PruefeProfil(d);

    CDxfElement e = d.m_Layers[0].m_Elements[1];
    ASSERT_NE(e.GetArc(), nullptr);
    // Copying an element must create a second arc. Two elements holding the same pointer would
    // both try to free it.
    EXPECT_NE(e.GetArc(), d.m_Layers[0].m_Elements[1].GetArc());
    // Assigning an empty element replaces the arc held by e. The element in the drawing is not
    // affected.
    e = CDxfElement();
    EXPECT_TRUE(e.IstLeer());

    CDxfLayerElement layer("PROFIL");
    CDxfLineElement line;
    line.m_dEndX = 3;
    layer.AppendLine(line);
    // Changed after the call, so the 3 found in the layer shows that AppendLine stored its own
    // copy.
    line.m_dEndX = 4;
    ASSERT_EQ(layer.m_Elements.size(), 1u);
    EXPECT_EQ(layer.m_Elements[0].GetLine()->m_dEndX, 3);
    EXPECT_EQ(layer.m_Elements[0].GetTyp(), kDxfLine);
}

TEST_F(DxfReaderTest, NumberValuesEqualAtof)
{
    // Edge cases of number syntax: hexadecimal, missing digits around the point, a sign alone,
    // unfinished exponents, values too large or too small for a double, and the words for infinity
    // and NaN. The reader must agree with krv::Atof on each of them.
    std::vector<std::string> werte = {"+2",
                                      "0x10",
                                      "-0X1p3",
                                      ".5",
                                      "-.5",
                                      "5.",
                                      "-",
                                      "-.",
                                      "1e-400",
                                      "1e400",
                                      "-1e400",
                                      "1E5",
                                      "2.5e",
                                      "7e+",
                                      "00012.50",
                                      "-0",
                                      "123456789012345678901234567890",
                                      "0.1000000000000000055511151231257827",
                                      "inf",
                                      "NaN",
                                      "\t3",
                                      "4 5"};
    // The fixed seed makes a failure repeatable when the same test program runs again.
    std::mt19937 rng(7);
    for (int i = 0; i < 300; ++i) {
        char puffer[64];
        // The random 32 bit number is shifted to a signed range and scaled by a power of two
        // between -60 and 19, so very small and large magnitudes both occur. The largest is 2 to
        // the power of 50, about 1.1e15, and even with six decimals it fits easily into the 64
        // characters.
        const double v = std::ldexp(static_cast<double>(rng()) - 2147483648.0, static_cast<int>(rng() % 80) - 60);
        // Alternates between 17 significant digits, enough to identify a double exactly, and fixed
        // notation, where very small values are written as zeros.
        std::snprintf(puffer, sizeof puffer, i % 2 ? "%.17g" : "%.6f", v);
        werte.push_back(puffer);
    }
    Paare paare;
    for (const std::string& w : werte) {
        paare.push_back({0, "LINE"});
        paare.push_back({8, "A"});
        paare.push_back({10, w});
    }
    CDxfDaten d;
    ASSERT_EQ(d.DxfTextLesen(Dxf(Entities(paare))), kDxfGelesen);
    const auto& el = d.m_Layers.at(0).m_Elements;
    // One line per text on a single layer and in the same order, so the index below pairs each
    // result with its text.
    ASSERT_EQ(el.size(), werte.size());
    for (size_t i = 0; i < werte.size(); ++i) {
        const double erwartet = krv::Atof(werte[i]);
        const double gelesen = el[i].GetLine()->m_dStartX;
        // NaN never compares equal, not even to itself, so it needs its own branch.
        if (std::isnan(erwartet)) {
            EXPECT_TRUE(std::isnan(gelesen)) << werte[i];
        } else {
            EXPECT_EQ(gelesen, erwartet) << werte[i];
            // -0 and 0 compare equal, so the sign of a text such as "-0" has to be checked
            // separately.
            EXPECT_EQ(std::signbit(gelesen), std::signbit(erwartet)) << werte[i];
        }
    }
}
