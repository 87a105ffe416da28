#pragma once
// CDxfDaten: an ASCII DXF file read into memory. A list of layers, each with
// the entities drawn on it, a list of block definitions that INSERT entities
// name, the extents of the drawing and the scale at which it is shown.
//
// The reader covers the DXF that the module's drawings use: the LAYER table,
// BLOCKS, and the entities LINE, ARC, CIRCLE, POLYLINE with VERTEX and SEQEND,
// LWPOLYLINE and INSERT. Everything else in a file is skipped. Every value
// line is upper-cased (Windows-1252), so keywords match in any letter case and
// all layer and block names in memory are upper case.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/DxfElemente.h"
#include "platform/PathFwd.h"
// ---- dxfdraw: display, drawing and contours (begin) ----
#include "foundation/Linie.h"
#include "foundation/Polygon.h"
#include <array>
// ---- dxfdraw (end) ----
#include "platform/Object.h"

// Results of DxfDateiLesen.
inline constexpr uint16_t kDxfGelesen = 0;          // read
inline constexpr uint16_t kDxfNichtGeoeffnet = 1;   // the file cannot be opened
inline constexpr uint16_t kDxfSectionOhneName = 2;  // "SECTION" not followed by group code 2
inline constexpr uint16_t kDxfLesefehler = 4;       // the file ends inside a section, or a pair is malformed
inline constexpr uint16_t kDxfKeinLayer = 6;        // the file holds no layer at all

// The pair being read: group code, value as number and as text.
class CDxfGruppe : public CObject {
public:
    int m_nCode = 0;
    double m_dValue = 0.0;
    std::string m_strValue;

    CDxfGruppe() = default;
    CDxfGruppe(const CDxfGruppe&) = default;
    CDxfGruppe& operator=(const CDxfGruppe&) = default;
    ~CDxfGruppe() override = default;
};

class CDxfDaten : public CObject {
public:
    // Layers in order of creation, blocks in order of reading. Callers index
    // them directly and look them up by name with an exact comparison.
    std::vector<CDxfLayerElement> m_Layers;
    std::vector<CDxfBlockElement> m_Blocks;

    int m_nExtentsValid = 0;  // 1 after the extents have been computed
    double m_dScale = 1.0;
    double m_dReferenceSize = 10000.0;  // length to which the larger extent is scaled
    double m_dWidth = 0.0;              // |max X - min X|
    double m_dHeight = 0.0;             // |max Y - min Y|
    double m_dDepth = 0.0;              // |max Z - min Z|
    double m_dMinX = 0.0;
    double m_dMinY = 0.0;
    double m_dMinZ = 0.0;
    double m_dMaxX = 0.0;
    double m_dMaxY = 0.0;
    double m_dMaxZ = 0.0;

    std::string m_strFileName;  // the file last given to DxfDateiLesen
    int m_nChanged = 0;         // set by callers after they added a layer

    CDxfDaten() = default;
    CDxfDaten(const CDxfDaten&) = default;
    CDxfDaten(CDxfDaten&&) noexcept = default;
    CDxfDaten& operator=(const CDxfDaten&) = default;
    CDxfDaten& operator=(CDxfDaten&&) noexcept = default;
    ~CDxfDaten() override = default;

    // Reads a DXF file and appends its layers, blocks and elements to what the
    // drawing holds (callers call Loeschen first). Answers
    //   0 read;
    //   1 the file cannot be opened;
    //   2 a "SECTION" pair is not followed by group code 2;
    //   4 the file ends inside a section, or a group code line holds no number
    //     (what was read before stays, without extents);
    //   6 the file holds no layer at all.
    // A file that ends between two sections, without "EOF", reads as if "EOF"
    // followed. After 0 the extents and the scale are computed and
    // m_nExtentsValid is 1. The second argument is not used (callers pass 0).
    uint16_t DxfDateiLesen(const std::filesystem::path& datei, const void* reserviert = nullptr);

    // The same over the bytes of a DXF file held in memory (answers never 1).
    uint16_t DxfTextLesen(std::string_view text);

    // Destroys all layers and blocks and clears m_nExtentsValid; the scale and
    // the extents keep their values.
    void Loeschen();

    // True when any layer or block holds an element.
    bool HatElemente() const;

    // The first layer / block of that name (exact comparison), or null.
    CDxfLayerElement* FindLayer(std::string_view name);
    const CDxfLayerElement* FindLayer(std::string_view name) const;
    CDxfBlockElement* FindBlock(std::string_view name);
    const CDxfBlockElement* FindBlock(std::string_view name) const;

    // Extents from the first layer, widened by every further visible layer;
    // then width, height, depth and the scale. Used after reading.
    void ExtentsAusLayern();

    // ---- dxfdraw: display, drawing and contours (begin) ----
    // Members defined in DxfDatenGrenzen.cpp, DxfKonturen.cpp,
    // DxfDarstellung.cpp and DxfZeichnen.cpp.

    // Display fields: written by DxfDarstellungTransformieren and
    // DxfDatenZeichnen before they are read.
    int m_nPixelOriginX = 0;  // added to every transformed point after scaling
    int m_nPixelOriginY = 0;
    int m_nFillSeedX = 0;  // device point of the section fill; -1 = none found
    int m_nFillSeedY = 0;
    int m_nReferenceY = 0;                // device Y for the fill-seed search without mapping
    int m_nUseViewportOrigin = 0;         // 1 = the fill-seed search uses the viewport origin Y
    std::array<uint32_t, 8> m_Palette{};  // pen colour (COLORREF) per DXF colour 0..7
    int m_nSinglePen = 0;                 // 1 = every element drawn with the request's pen
    int m_nMirrored = 0;                  // 1 = mirrored about the Y axis
    int m_nAxesSwapped = 0;               // 1 = X and Y exchanged (rotations 90 and 270)
    double m_dRotation = 0.0;             // 0, 90, 180 or 270
    double m_dSignX = 1.0;
    double m_dSignY = 1.0;
    double m_dOffsetX = 0.0;  // added after the signs, before scaling
    double m_dOffsetY = 0.0;
    double m_dArcStep = 0.1;  // greatest distance between an arc and its chords
    CLinieArray m_Segments;   // filled by drawing in segment mode (5)
    CPolygon m_Konturen;      // closed contours made by KonturenErzeugen

    // Recomputes the bounds of every block and layer, then the extents over
    // the visible layers, width, height, depth and the scale. The
    // extents-valid flag is not changed.
    void AusdehnungBerechnen();

    // Recomputes the extents (AusdehnungBerechnen) and rebuilds m_Konturen
    // from the elements of the visible layers (inserted blocks included):
    // lines and polyline segments as they are, arcs, circles and bulges as
    // chords of at most m_dArcStep height, joined end to end into closed
    // point lists (type 0, in drawing coordinates, z 0). Answers the number
    // of contours.
    int KonturenErzeugen();

    // The view point of (x, y): relative to min X / min Y when `relativ` is
    // set, then exchanged, signed and offset (no scale, no pixel origin).
    void PunktInAnsicht(double x, double y, int relativ, double& viewX, double& viewY) const;
    // The logical drawing point of (x, y): the view point times the scale
    // (truncated toward zero; NaN and values outside int give INT_MIN), plus
    // the pixel origin.
    void PunktTransformieren(double x, double y, int relativ, int& drawX, int& drawY) const;
    // ---- dxfdraw (end) ----

private:
    // The extents are the bounds of one layer.
    void ExtentsSetzen(const CDxfLayerElement& l);
    // Widens the extents by the bounds of one layer.
    void ExtentsErweitern(const CDxfLayerElement& l);
    // Width, height and depth from the extents, and the scale that brings
    // the larger of width and height to the reference size.
    void MassstabAusExtents();
};
