/*
 * Feeds closed contours to the GLU tessellator and keeps what comes back as outline loops or
 * triangles. Tesselieren registers the callbacks, passes the contours in and lets the callbacks
 * fill a private Sammler; only then does it take the lock and move the collected data into the
 * module-wide Ergebnis. The getters copy out of that record under the same lock, so they show the
 * last published run, whichever object made it.
 */
#include "foundation/Tesselation.h"

#include <GL/glu.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/Errors.h"

namespace {

// Module-wide results, guarded by ResultMutex().
struct Ergebnis {
    CVektorArrayArray konturen;
    CTriangleArray dreiecke;
    CGLVertexList vertices;
};

std::recursive_mutex& ResultMutex()
{
    // Recursive, because a thread that holds the lock from ErgebnisSperren takes it again in
    // Tesselieren and in the getters; a plain mutex would deadlock there.
    static std::recursive_mutex m;
    return m;
}

Ergebnis& Results()
{
    static Ergebnis e;
    return e;
}

// What one tessellation collects before it publishes.
struct Sammler {
    bool umriss = false;
    CVektorArrayArray konturen;
    CTriangleArray dreiecke;
    int ecke = 0;  // corners already set in the last triangle
    // A list, since GLU keeps pointers to these records while OnCombine adds more; growth must not
    // move them.
    CGLVertexList vertices;
};

double Abschneiden(double v)
{
    // Rounds towards minus infinity, not towards zero: 1.2345678 becomes 1.234567, while
    // -1.2345678 becomes -1.234568.
    return std::floor(v * 1000000.0) / 1000000.0;
}

void GLAPIENTRY OnBegin(GLenum type, void* daten)
{
    auto* s = static_cast<Sammler*>(daten);
    if (s->umriss) {
        // With GLU_TESS_BOUNDARY_ONLY set, GLU delivers each outline as a line loop, so every
        // begin opens a new result contour.
        if (type == GL_LINE_LOOP)
            s->konturen.Add(CVektorArray());
    } else if (type == GL_TRIANGLES) {
        s->dreiecke.Add(CTriangle());
        s->ecke = 0;
    }
}

void GLAPIENTRY OnVertex(void* vertex, void* daten)
{
    auto* s = static_cast<Sammler*>(daten);
    const auto* v = static_cast<const CGLVertex*>(vertex);
    if (s->umriss) {
        if (!s->konturen.IsEmpty())
            s->konturen.ElementAt(s->konturen.GetUpperBound()).Add(CVektor(v->x, v->y, v->z));
        return;
    }
    // One GL_TRIANGLES run can carry many triangles. OnBegin opens only the first; with six
    // vertices, the fourth finds ecke at 3 and opens the second triangle here.
    if (s->dreiecke.IsEmpty() || s->ecke > 2) {
        s->dreiecke.Add(CTriangle());
        s->ecke = 0;
    }
    CVektor& p = s->dreiecke.ElementAt(s->dreiecke.GetUpperBound()).m_Punkte[s->ecke];
    // Only x and y are taken over; the vertex's z is dropped in triangle mode, whereas outline
    // mode keeps it.
    p.x = v->x;
    p.y = v->y;
    ++s->ecke;
}

void GLAPIENTRY OnEnd(void*) {}

void GLAPIENTRY OnError(GLenum, void*)
{
    // Errors of the tessellator are not reported; the results hold what the
    // callbacks delivered.
}

void GLAPIENTRY OnEdgeFlag(GLboolean, void*)
{
    // Registered only so that the tessellator delivers separate triangles.
}

// GLU calls this where it needs a vertex that the input lacks, such as at a crossing. The record
// handed back through aus later arrives in OnVertex like an input vertex.
void GLAPIENTRY OnCombine(GLdouble coords[3], void* /*nachbarn*/[4], GLfloat /*gewichte*/[4], void** aus, void* daten)
{
    auto* s = static_cast<Sammler*>(daten);
    CGLVertex v;
    v.x = coords[0];
    v.y = coords[1];
    v.z = coords[2];
    s->vertices.push_back(v);
    *aus = &s->vertices.back();
}

struct TessDeleter {
    void operator()(GLUtesselator* t) const { gluDeleteTess(t); }
};

}  // namespace

CTesselation::~CTesselation() = default;

void CTesselation::SetKontur(int i, const CVektorArray& kontur)
{
    if (i < 0)
        krv::ThrowRange("CTesselation::SetKontur: negative index " + std::to_string(i));
    // Grows but never shrinks: index 4 on an array of two contours gives size 5, while a smaller
    // index replaces just that contour.
    if (i >= m_Konturen.GetSize())
        m_Konturen.SetSize(i + 1);
    m_Konturen.ElementAt(i) = kontur;
}

void CTesselation::KonturAnhaengen(const CVektorArray& kontur)
{
    m_KonturListe.AddTail(kontur);
}

void CTesselation::KonturenLoeschen()
{
    m_Konturen.RemoveAll();
    m_KonturListe.RemoveAll();
    // The object's own contours need no lock; only the shared results do. Their vertex records
    // stay untouched here.
    std::lock_guard lock(ResultMutex());
    Results().konturen.RemoveAll();
    Results().dreiecke.RemoveAll();
}

bool CTesselation::Tesselieren(bool nurUmriss, int windingRule, double toleranz)
{
    std::unique_ptr<GLUtesselator, TessDeleter> tess(gluNewTess());
    if (!tess)
        return false;

    Sammler s;
    s.umriss = nurUmriss;

    // The _DATA variants hand each callback the pointer given to gluTessBeginPolygon, here the
    // Sammler, so no global state is needed during the run.
    gluTessCallback(tess.get(), GLU_TESS_BEGIN_DATA, reinterpret_cast<_GLUfuncptr>(&OnBegin));
    gluTessCallback(tess.get(), GLU_TESS_VERTEX_DATA, reinterpret_cast<_GLUfuncptr>(&OnVertex));
    gluTessCallback(tess.get(), GLU_TESS_END_DATA, reinterpret_cast<_GLUfuncptr>(&OnEnd));
    gluTessCallback(tess.get(), GLU_TESS_ERROR_DATA, reinterpret_cast<_GLUfuncptr>(&OnError));
    gluTessCallback(tess.get(), GLU_TESS_COMBINE_DATA, reinterpret_cast<_GLUfuncptr>(&OnCombine));
    gluTessCallback(tess.get(), GLU_TESS_EDGE_FLAG_DATA, reinterpret_cast<_GLUfuncptr>(&OnEdgeFlag));

    gluTessProperty(tess.get(), GLU_TESS_BOUNDARY_ONLY, nurUmriss ? GL_TRUE : GL_FALSE);
    gluTessProperty(tess.get(), GLU_TESS_WINDING_RULE, windingRule);
    gluTessProperty(tess.get(), GLU_TESS_TOLERANCE, toleranz);
    // A fixed normal makes GLU project onto the xy plane instead of deriving a plane from the
    // points, which also fixes the sense of the signed winding rules.
    gluTessNormal(tess.get(), 0.0, 0.0, 1.0);

    // One block for the vertex records of all contour points; it is not
    // resized while the tessellator holds pointers into it.
    std::size_t gesamt = 0;
    for (const CVektorArray& k : m_Konturen)
        gesamt += k.size();
    for (const CVektorArray& k : m_KonturListe)
        gesamt += k.size();
    // Sized by all points, including those skipped later as not finite, so naechster cannot run
    // past the end.
    std::vector<CGLVertex> block(gesamt);
    std::size_t naechster = 0;

    auto kontur = [&](const CVektorArray& k) {
        gluTessBeginContour(tess.get());
        for (const CVektor& p : k) {
            if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
                continue;
            CGLVertex& v = block[naechster++];
            v.x = Abschneiden(p.x);
            v.y = Abschneiden(p.y);
            v.z = Abschneiden(p.z);
            GLdouble koord[3] = {v.x, v.y, v.z};
            // GLU stores the address of v and returns it in OnVertex, so block has to outlive
            // gluTessEndPolygon.
            gluTessVertex(tess.get(), koord, &v);
        }
        gluTessEndContour(tess.get());
    };

    gluTessBeginPolygon(tess.get(), &s);
    for (const CVektorArray& k : m_Konturen)
        kontur(k);
    for (const CVektorArray& k : m_KonturListe)
        kontur(k);
    gluTessEndPolygon(tess.get());
    tess.reset();

    std::lock_guard lock(ResultMutex());
    Ergebnis& e = Results();
    // The vertex records are replaced in both modes, but only the result of the current mode is;
    // an outline run leaves earlier triangles standing.
    e.vertices = std::move(s.vertices);
    if (nurUmriss)
        e.konturen = std::move(s.konturen);
    else
        e.dreiecke = std::move(s.dreiecke);
    return true;
}

int CTesselation::GetErgebnisAnzahl() const
{
    std::lock_guard lock(ResultMutex());
    return Results().konturen.GetSize();
}

CVektorArray CTesselation::GetErgebnisKontur(int i) const
{
    std::lock_guard lock(ResultMutex());
    const CVektorArrayArray& k = Results().konturen;
    if (i < 0 || i >= k.GetSize())
        krv::ThrowRange("CTesselation::GetErgebnisKontur: index " + std::to_string(i) + " of " +
                        std::to_string(k.GetSize()) + " results");
    // The returned copy is made before the lock is released, so no reference to the shared array
    // leaves the function.
    return k.GetAt(i);
}

CTriangleArray CTesselation::GetDreieckListe() const
{
    std::lock_guard lock(ResultMutex());
    return Results().dreiecke;
}

CGLVertexList CTesselation::GetVertexListe() const
{
    std::lock_guard lock(ResultMutex());
    return Results().vertices;
}

bool CTesselation::ErgebnisFreigeben()
{
    std::lock_guard lock(ResultMutex());
    Ergebnis& e = Results();
    e.vertices.clear();
    e.konturen.RemoveAll();
    e.dreiecke.RemoveAll();
    return true;
}

std::unique_lock<std::recursive_mutex> CTesselation::ErgebnisSperren()
{
    // Ownership of the lock passes to the caller, and it is released when the returned object is
    // destroyed; a discarded return value unlocks at once.
    return std::unique_lock<std::recursive_mutex>(ResultMutex());
}
