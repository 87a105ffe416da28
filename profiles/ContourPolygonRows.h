#pragma once
// The rows of a contour-polygon table as read from the profile database, and
// their decoding into a profile's contours.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

class CContourPolygons;

// One row of "ContourPolygons" (+ suffix).
struct ContourPolygonRow {
    std::string articleNr;
    int32_t fixPos = 0;
    int32_t index = 0;
    int32_t winding = 0;
    std::vector<std::uint8_t> bytes;  // the serialised point list
};

// Decodes an article's polygon rows (ascending index) into the contours:
// name "%s.%02d" of the first row, index 0 the envelope, the others the
// contour list with their winding types; a list of fewer than 4 points
// becomes empty. Everything is decoded first, so a damaged row (no points,
// a broken point list, a point that is no valid number, an unknown winding)
// throws krv::OdbcError naming the table and leaves the contours as they
// were. No rows: the contours are left unchanged. The rows are only read
// (the point-list reader takes its bytes by reference).
void ApplyContourPolygonRows(std::span<ContourPolygonRow> rows, const std::string& table, CContourPolygons& contours);
