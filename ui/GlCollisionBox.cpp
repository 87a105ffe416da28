#include "ui/GlCollisionBox.h"

#include <vector>

#include "foundation/KollQuader.h"
#include "foundation/VektorArray.h"
#include "machine/ToolData_3D.h"
#include "machine/ToolPlace.h"
#include "ui/GlPrisms.h"
#include "ui/GlRoundBodies.h"
#include "ui/GlSink.h"

using namespace krv::gl;

namespace {

double F(double v)
{
    return static_cast<double>(static_cast<float>(v));
}

// An angle that is not set turns nothing.
double Angle(double a)
{
    return a == CSchwenkwinkel::kUnset ? 0.0 : a;
}

void TurnX()
{
    Sink().Rotate(90.0, 1.0, 0.0, 0.0);
}
void TurnZ()
{
    Sink().Rotate(90.0, 0.0, 0.0, 1.0);
}
void TurnXZ()
{
    Sink().Rotate(90.0, 1.0, 0.0, 1.0);
}

// The tool shapes named by the tool-place record that the box keeps in its
// polygon points.
const CToolData_3D* ToolShapes(const CKollQuader& box, const ToolShapeLookup& tools)
{
    if (!tools)
        return nullptr;
    const std::vector<CVektor>& p = box.GetPolygonpunkte();
    if (p.size() < 2)
        return nullptr;
    const double record[6] = {p[0].x, p[0].y, p[0].z, p[1].x, p[1].y, p[1].z};
    CToolPlace place;
    place.FromIdentRecord(record);
    return tools(place);
}

void RotationBody(const CKollQuader& box)
{
    const int alignment = box.Ausrichtung3DKoerper;
    CVektorArray profile;
    for (const CVektor& q : box.GetPolygonpunkte()) {
        if (alignment == 3)
            profile.Add(q);
        else if (alignment == 2)
            profile.Add(CVektor(q.z, q.x, q.y));
        else
            profile.Add(CVektor(q.z, q.y, q.x));
    }
    if (profile.GetSize() >= 2 && profile[0].z > profile[profile.GetSize() - 1].z)
        profile.Umkehren();
    if (alignment == 1)
        TurnX();
    else if (alignment == 2)
        TurnZ();
    DrawRevolvedProfile(profile, 30, 0.0);
}

}  // namespace

void DrawCollisionBox(const CKollQuader& box, float alpha, const ToolShapeLookup& tools)
{
    Sink().PushMatrix();
    const CVektor& e = box.Einfuegvektor;
    Sink().Translate(-e.y, e.z, -e.x);
    if (box.CDrehenAktiv)
        Sink().Rotate(Angle(box.Achsdrehung.C), 0.0, 1.0, 0.0);
    if (box.BDrehenAktiv)
        Sink().Rotate(-Angle(box.Achsdrehung.B), 1.0, 0.0, 0.0);
    if (box.ADrehenAktiv)
        Sink().Rotate(-Angle(box.Achsdrehung.A), 0.0, 0.0, 1.0);
    DrawCollisionBoxBody(box, box.Einfuegdrehung.A, box.Einfuegdrehung.B, box.Einfuegdrehung.C, alpha, tools);
    Sink().PopMatrix();
}

void DrawCollisionBoxBody(const CKollQuader& box, double a, double b, double c, float alpha,
                          const ToolShapeLookup& tools)
{
    Sink().Rotate(Angle(c), 0.0, 1.0, 0.0);
    Sink().Rotate(-Angle(b), 1.0, 0.0, 0.0);
    Sink().Rotate(-Angle(a), 0.0, 0.0, 1.0);
    const CVektor& o = box.Offsetvektor;
    Sink().Translate(-o.y, o.z, -o.x);
    SetMaterialColor(box.FarbanteilRot, box.FarbanteilGruen, box.FarbanteilBlau, alpha);

    const double ex = F(box.Ausdehnvektor.x);
    const double ey = F(box.Ausdehnvektor.y);
    const double ez = F(box.Ausdehnvektor.z);
    const double cone = F(box.Kegelradius);
    const int alignment = box.Ausrichtung3DKoerper;
    switch (box.Koerper3D) {
    case kKoerperRechteck3D:
        if (alignment == 1) {
            TurnX();
            DrawRoundedBox(0.0, -ex / 2.0, 0.0, 5.0, ey, ez, ex, 0.125);
        } else if (alignment == 2) {
            TurnZ();
            DrawRoundedBox(0.0, -ey / 2.0, 0.0, 5.0, ez, ex, ey, 0.125);
        } else if (alignment == 3) {
            DrawRoundedBox(0.0, -ez / 2.0, 0.0, 5.0, ey, ex, ez, 0.125);
        }
        break;
    case kKoerperZylinder3D:
        if (alignment == 1) {
            TurnX();
            DrawCylinder(0.0, -ex / 2.0, 0.0, ez / 2.0, ex, ez / 80.0);
        } else if (alignment == 2) {
            TurnZ();
            DrawCylinder(0.0, -ey / 2.0, 0.0, ez / 2.0, ey, ez / 80.0);
        } else if (alignment == 3) {
            DrawCylinder(0.0, -ez / 2.0, 0.0, ex / 2.0, ez, ex / 80.0);
        }
        break;
    case kKoerperKegel3D:
        if (alignment == 1) {
            TurnX();
            DrawTruncatedCone(0.0, -ex / 2.0, 0.0, ez / 2.0, cone, ex, ez / 80.0);
        } else if (alignment == 2) {
            TurnZ();
            DrawTruncatedCone(0.0, -ey / 2.0, 0.0, ez / 2.0, cone, ey, ez / 80.0);
        } else if (alignment == 3) {
            DrawTruncatedCone(0.0, -ez / 2.0, 0.0, ex / 2.0, cone, ez, ex / 80.0);
        }
        break;
    case kKoerperPolygon3D: {
        double half = 0.0;
        if (alignment == 1) {
            half = ex / 2.0;
        } else if (alignment == 2) {
            Sink().Rotate(90.0, 0.0, 1.0, 0.0);
            half = ey / 2.0;
        } else if (alignment == 3) {
            TurnXZ();
            half = ez / 2.0;
        } else {
            break;
        }
        std::vector<double> flat;
        for (const CVektor& q : box.GetPolygonpunkte()) {
            flat.push_back(q.x);
            flat.push_back(q.y);
            flat.push_back(q.z);
        }
        const CVektor& f = box.VektorFase;
        DrawChamferedPrism(reinterpret_cast<const double(*)[3]>(flat.data()), box.GetAnzahlPolygonpunkte(), half, true,
                           f.x, f.y, f.z, box.FasenLage);
        break;
    }
    case kKoerperRotation3D:
        if (alignment >= 1 && alignment <= 3)
            RotationBody(box);
        break;
    case kKoerperWerkzeugKontur3D: {
        if (alignment != 3)
            break;
        const CToolData_3D* shapes = ToolShapes(box, tools);
        if (!shapes || shapes->m_HalterPunkte.IsEmpty())
            break;
        DrawRevolvedProfile(shapes->m_HalterPunkte, 30, -ez / 2.0 - shapes->m_HalterPunkte[0].z);
        break;
    }
    case kKoerperWerkzeugArt3D: {
        if (alignment != 3)
            break;
        const CToolData_3D* shapes = ToolShapes(box, tools);
        if (!shapes)
            break;
        if (shapes->m_nKoerperArt == CToolData_3D::kKoerperRotation) {
            DrawRevolvedProfile(shapes->m_KoerperDaten, 30, 0.0);
        } else if (shapes->m_nKoerperArt == CToolData_3D::kKoerperGeneriert) {
            DrawTwistedProfile(shapes->m_KoerperDaten, shapes->m_Dreiecke, 0.0, alpha);
            if (shapes->m_vKoerper2.Betrag() > 0.1) {
                // The tooth colour is a colour reference: red in the low byte.
                const unsigned m = static_cast<unsigned>(shapes->m_nMuster);
                SetMaterialColor((m & 0xFF) / 255.0f, ((m >> 8) & 0xFF) / 255.0f, ((m >> 16) & 0xFF) / 255.0f, alpha);
                DrawToothRing(shapes->m_vKoerper1, shapes->m_vKoerper2, shapes->m_dStartWinkel,
                              shapes->m_dTeilungWinkel);
            }
        }
        break;
    }
    default: break;
    }
}
