#pragma once
// DxfDateiSchreiben: writes typed point lists (the contours of a profile
// section) as a minimal ASCII DXF file for other programs: one ENTITIES
// section with one closed POLYLINE per selected point list.

#include <filesystem>

class CPolygon;

// Writes every point list of `konturen` whose type has a bit in common with
// `typMaske` (the profile subsystem passes 12), in list order. Lines end with
// "\n"; numbers are written "%lf" in the C locale; group codes carry two
// leading blanks ("  0", "  62", "  999").
//
// A polyline's first point is the POLYLINE entity's own point and its
// VERTEX entities carry the points after it, so that a list whose last point
// repeats its first reads back as the same closed outline. A list that is not
// closed that way also gets its first point as the first VERTEX, so that no
// point is lost to a reader that takes the vertices only.
//
// The file is replaced atomically: true when it was written completely;
// false when it could not be created or a write failed (a full disk), and
// then no file or the previous file is left, never a part.
bool DxfDateiSchreiben(const std::filesystem::path& datei, const CPolygon& konturen, int typMaske);
