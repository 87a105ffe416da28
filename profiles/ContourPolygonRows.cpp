/*
 * Decodes the rows one by one into local lists and moves these into the contours only after the
 * last row has passed its checks. Errors carry the polygon index, the name built from the first
 * row and the table. An accepted contour adds one entry to the list and one to the windings, so
 * both stay in step.
 */
#include "profiles/ContourPolygonRows.h"

#include "foundation/VektorArray.h"
#include "foundation/WindingTypesList.h"
#include "platform/Archive.h"
#include "platform/OdbcDatabase.h"
#include "platform/Text.h"
#include "profiles/ContourPolygons.h"
#include "profiles/ProfileDataChecks.h"

void ApplyContourPolygonRows(std::span<ContourPolygonRow> rows, const std::string& table, CContourPolygons& contours)
{
    if (rows.empty())
        return;
    const std::string name = krv::Format("%s.%02d", rows.front().articleNr.c_str(), rows.front().fixPos);
    CVektorArray envelope;
    bool haveEnvelope = false;
    CVektorArrayList list;
    CWindingTypesList windings;
    for (ContourPolygonRow& row : rows) {
        CVektorArray points;
        auto damaged = [&](const std::string& why) {
            return krv::OdbcError(krv::Format("Polygon %d of %s in %s is damaged: %s", row.index, name.c_str(),
                                              table.c_str(), why.c_str()));
        };
        // A row without points (an empty or NULL blob) describes nothing.
        if (row.bytes.empty())
            throw damaged("no points");
        try {
            points.ObjektInByteArraySerialisieren(row.bytes, false);
        } catch (const CArchiveException& e) {
            throw damaged(e.what());
        }
        for (const CVektor& p : points)
            if (!profildaten::IstGlaubhafteZahl(p.y) || !profildaten::IstGlaubhafteZahl(p.z))
                throw damaged("a point is no valid number");
        // The envelope has no entry in the winding list, so its winding value is not checked.
        if (row.index != 0 && row.winding != WINDING_OUTER && row.winding != WINDING_INNER)
            throw damaged(krv::Format("winding %d", row.winding));
        // Three points or fewer are emptied rather than skipped: the contour still takes its place
        // beside its winding type.
        if (points.GetSize() < 4)
            points.RemoveAll();
        if (row.index == 0) {
            envelope = std::move(points);
            haveEnvelope = true;
        } else {
            list.AddTail(points);
            windings.AddTail(row.winding);
        }
    }
    contours.m_strName = name;
    // Without a row of index 0 the envelope keeps its former points, while the two lists are
    // replaced in any case.
    if (haveEnvelope)
        static_cast<CVektorArray&>(contours.m_HuellPolygon) = std::move(envelope);
    contours.m_KonturPolygone = std::move(list);
    contours.m_WindingTypes = std::move(windings);
}
