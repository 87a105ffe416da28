/*
 * Maps DXF drawing points to device pixels and sets up the device context to match.
 * DxfDarstellungTransformieren turns extents, rotation, mirroring and margins into signs, an axis
 * swap, offsets and a scale held in CDxfDaten; PunktInAnsicht and PunktTransformieren then apply
 * them point by point, so it has to run before them and again after the extents change. Display
 * length, colours and directory come from one process-wide host, with neutral values while none is
 * set.
 */
#include "foundation/DxfDarstellung.h"

#include <atomic>
#include <climits>
#include <cmath>

#include "foundation/DxfDaten.h"
#include "platform/DeviceContext.h"

namespace krv {

namespace {
// Held by plain pointer and never deleted here; the atomic covers swapping the pointer, not the
// lifetime of the host behind it.
std::atomic<DxfViewHost*> g_viewHost{nullptr};
}

DxfViewHost::~DxfViewHost() = default;

void SetDxfViewHost(DxfViewHost* host)
{
    g_viewHost.store(host);
}

DxfViewHost* GetDxfViewHost()
{
    return g_viewHost.load();
}

double DxfDisplayLength()
{
    // Loaded once into a local, so the null test and the call use the same host even if another
    // thread replaces it in between.
    DxfViewHost* host = GetDxfViewHost();
    return host ? host->DisplayLength() : 0.0;
}

std::array<uint32_t, 7> DxfDisplayColours()
{
    DxfViewHost* host = GetDxfViewHost();
    return host ? host->DisplayColours() : std::array<uint32_t, 7>{};
}

std::string DxfDirectory()
{
    DxfViewHost* host = GetDxfViewHost();
    return host ? host->DirectoryDxf() : std::string();
}

int DxfDoubleToInt(double value)
{
    // The processor's truncating conversion answers INT_MIN for what it cannot hold.
    if (!(value > -2147483649.0 && value < 2147483648.0))
        return INT_MIN;
    return static_cast<int>(value);
}

}  // namespace krv

namespace {

int AddSaturated(int a, int b)
{
    // Added in 64 bits, since an int sum could overflow before it was compared.
    const long long s = static_cast<long long>(a) + b;
    if (s > INT_MAX)
        return INT_MAX;
    if (s < INT_MIN)
        return INT_MIN;
    return static_cast<int>(s);
}

// The smaller of |l / a| and |l / b|; a zero extent (infinite or NaN
// quotient) yields to the other, as the reader's scale does.
double Kleiner(double l, double a, double b)
{
    const double sa = std::fabs(l / a);
    const double sb = std::fabs(l / b);
    return sb < sa ? sb : sa;
}

}  // namespace

// False for numbers outside 0..7, and rgb then keeps its old value.
bool DxfFarbnummerZuRgb(int farbnummer, uint32_t& rgb)
{
    static constexpr uint32_t kFarben[8] = {0x303030, 0x0000FF, 0x00FFFF, 0x00FF00,
                                            0xFFFF00, 0xFF0000, 0xFF00FF, 0xFFFFFF};
    if (farbnummer < 0 || farbnummer > 7)
        return false;
    rgb = kFarben[farbnummer];
    return true;
}

// Stores the reference size and fills palette entries 1 to 7 with the seven display colours in a
// changed order; without a host they all become 0.
void DxfMassstabSetzen(CDxfDaten& daten, double referenzGroesse)
{
    daten.m_dReferenceSize = referenzGroesse;
    const std::array<uint32_t, 7> f = krv::DxfDisplayColours();
    daten.m_Palette[0] = 0;
    daten.m_Palette[1] = f[4];
    daten.m_Palette[2] = f[5];
    daten.m_Palette[3] = f[3];
    daten.m_Palette[4] = f[6];
    daten.m_Palette[5] = f[0];
    daten.m_Palette[6] = f[1];
    daten.m_Palette[7] = f[2];
}

void CDxfDaten::PunktInAnsicht(double x, double y, int relativ, double& viewX, double& viewY) const
{
    // The minimum is taken off in drawing coordinates, so this has to precede the axis swap.
    if (relativ) {
        x -= m_dMinX;
        y -= m_dMinY;
    }
    // Example for 90 degrees, unmirrored, extents 100 x 50, no margins or offset: signs -1 and 1,
    // axes swapped, offset X 50, so the relative point (10, 20) gives (-20 + 50, 10) = (30, 10).
    viewX = m_dSignX * (m_nAxesSwapped ? y : x) + m_dOffsetX;
    viewY = m_dSignY * (m_nAxesSwapped ? x : y) + m_dOffsetY;
}

void CDxfDaten::PunktTransformieren(double x, double y, int relativ, int& drawX, int& drawY) const
{
    double vx = 0.0, vy = 0.0;
    PunktInAnsicht(x, y, relativ, vx, vy);
    // Scaled and truncated toward zero first; the origin is already in pixels and is added
    // unscaled.
    drawX = AddSaturated(krv::DxfDoubleToInt(vx * m_dScale), m_nPixelOriginX);
    drawY = AddSaturated(krv::DxfDoubleToInt(vy * m_dScale), m_nPixelOriginY);
}

void DxfDarstellungTransformieren(CDxfDaten& daten, krv::DeviceContext* dc, const CDxfGraphikAttribute& attribut,
                                  const double* offset)
{
    daten.m_nSinglePen = attribut.m_nSinglePen;
    daten.m_nPixelOriginX = attribut.m_nPixelOriginX;
    daten.m_nPixelOriginY = attribut.m_nPixelOriginY;
    // The optional offset is a pair of view units (X, Y), applied before scaling; it does not
    // enter the fitted size.
    const double s = offset ? offset[0] : 0.0;
    const double v = offset ? offset[1] : 0.0;

    // Row of the table below: 1 to 4 for the right angles, 0 for any other rotation, plus 5 when
    // mirrored, so the index stays within 0..9.
    int code = 0;
    switch (attribut.m_nRotation) {
    case 0: code = 1; break;
    case 90: code = 2; break;
    case 180: code = 3; break;
    case 270: code = 4; break;
    default: code = 0; break;
    }
    if (attribut.m_nMirrored)
        code += 5;

    const double w = std::fabs(daten.m_dMaxX - daten.m_dMinX);
    const double h = std::fabs(daten.m_dMaxY - daten.m_dMinY);
    daten.m_dWidth = w;
    daten.m_dHeight = h;
    double mx = 0.0, my = 0.0;
    // Margins and depth come only from the profile values; without them all three are 0.
    if (const CProfilZeichenwerte* p = attribut.m_pProfilWerte) {
        mx = p->m_dRandX;
        my = p->m_dRandY;
        daten.m_dMinZ = 0.0;
        daten.m_dMaxZ = p->m_dProfilLaenge;
    } else {
        daten.m_dMinZ = 0.0;
        daten.m_dMaxZ = 0.0;
    }
    daten.m_dDepth = std::fabs(daten.m_dMaxZ - daten.m_dMinZ);

    // Per orientation code: mirrored, axes swapped, rotation, signs and which
    // offsets (margin or the new width / height) apply.
    struct Zeile {
        int mirrored;
        int swapped;
        double rotation;
        double signX;
        double signY;
        bool fit;
        // A negative sign sends coordinates below zero, and the full width or height as offset
        // brings them back into the positive range.
        bool offsetXIstBreite;  // offset X = width (else margin X), plus S
        bool offsetYIstHoehe;   // offset Y = height (else margin Y), plus V
    };
    static constexpr Zeile kTabelle[10] = {
        {0, 0, 0.0, 1, 1, false, false, false},  {0, 0, 0.0, 1, 1, true, false, false},
        {0, 1, 90.0, -1, 1, true, true, false},  {0, 0, 180.0, -1, -1, true, true, true},
        {0, 1, 270.0, 1, -1, true, false, true}, {1, 0, 0.0, 1, 1, false, false, false},
        {1, 0, 0.0, -1, 1, true, true, false},   {1, 1, 90.0, -1, -1, true, true, true},
        {1, 0, 180.0, 1, -1, true, false, true}, {1, 1, 270.0, 1, 1, true, false, false},
    };
    const Zeile& z = kTabelle[code];
    daten.m_nMirrored = z.mirrored;
    daten.m_nAxesSwapped = z.swapped;
    daten.m_dRotation = z.rotation;
    daten.m_dSignX = z.signX;
    daten.m_dSignY = z.signY;
    if (!z.fit) {
        // Codes 0 and 5: the extents as they are, no margins.
        daten.m_dOffsetX = s;
        daten.m_dOffsetY = v;
    } else {
        daten.m_dWidth = (z.swapped ? h : w) + mx;
        daten.m_dHeight = (z.swapped ? w : h) + my;
        // The tighter direction decides: length 1000 with width 100 and height 200 gives 10 and 5,
        // so the scale is 5.
        daten.m_dScale = Kleiner(krv::DxfDisplayLength(), daten.m_dWidth, daten.m_dHeight);
        daten.m_dOffsetX = (z.offsetXIstBreite ? daten.m_dWidth : mx) + s;
        daten.m_dOffsetY = (z.offsetYIstHoehe ? daten.m_dHeight : my) + v;
    }
    // Computed before a given scale can replace the fitted one, so that scale changes the points
    // but not the window extent. Codes 0 and 5 use the scale daten already held.
    const int fensterBreite = krv::DxfDoubleToInt(daten.m_dScale * daten.m_dWidth);
    const int fensterHoehe = krv::DxfDoubleToInt(daten.m_dScale * daten.m_dHeight);

    if (attribut.m_nScaleGiven)
        daten.m_dScale = attribut.m_dScale;

    if (!attribut.m_nMapToRectangle) {
        daten.m_nReferenceY = attribut.m_nTop;
        return;
    }
    // Without a device context the point mapping is still complete; only the device setup is left
    // out.
    if (!dc)
        return;
    dc->SetMapMode(krv::kMapModeIsotropic);
    dc->SetWindowOrg(0, 0);
    dc->SetWindowExt(fensterBreite, fensterHoehe);
    const int rw = attribut.m_nRight - attribut.m_nLeft;
    const int rh = attribut.m_nBottom - attribut.m_nTop;
    const int modus = attribut.m_nPlacementMode;
    // Any other mode leaves the viewport as the caller had it, although map mode and window are
    // already set.
    if (modus != 1 && modus != 2 && modus != 3)
        return;
    dc->SetViewportExt(rw, rh);
    dc->SetViewportOrg(attribut.m_nLeft, attribut.m_nTop);
    if (modus == 2) {
        // The conversion depends on the extents set above, so it has to follow them. With a window
        // width of 400 and a rectangle 1000 logical units wide the origin becomes -600, which puts
        // logical x 400 on the right edge.
        const krv::Size logisch = dc->DPtoLP(krv::Size{rw, rh});
        dc->SetWindowOrg(AddSaturated(fensterBreite, -logisch.cx), 0);
    } else if (modus == 3) {
        const krv::Size logisch = dc->DPtoLP(krv::Size{rw, rh});
        dc->SetWindowOrg(0, AddSaturated(logisch.cy, fensterHoehe));
    }
}
