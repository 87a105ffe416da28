#include "ui/PlacePicture.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <utility>

#include "foundation/DxfGraphikAttribute.h"
#include "foundation/DxfZeichnen.h"
#include "jobs/BgDaten.h"
#include "profiles/FixPosition.h"
#include "profiles/ProfilDaten.h"

namespace krv::ui {

namespace {

constexpr krv::COLORREF kWhite = krv::Rgb(255, 255, 255);
constexpr krv::COLORREF kYellow = krv::Rgb(255, 255, 0);
constexpr krv::COLORREF kBlack = krv::Rgb(0, 0, 0);
// Less ink than this share of the area shows no section.
constexpr double kLeastInk = 0.015;

void Bar(krv::DeviceContext& dc, int left, int top, int right, int bottom)
{
    if (right > left && bottom > top)
        dc.Rectangle(left, top, right, bottom);
}

// The leading integer of a name, as atoi reads it.
long LeadingNumber(const std::string& name)
{
    size_t i = 0;
    while (i < name.size() && (name[i] == ' ' || name[i] == '\t'))
        ++i;
    long value = 0;
    for (; i < name.size() && std::isdigit(static_cast<unsigned char>(name[i])) != 0 && value < 100000000; ++i)
        value = value * 10 + (name[i] - '0');
    return value;
}

}  // namespace

PlacePictureArea DrawPlaceBackground(krv::DeviceContext& dc, int side, bool fixedStop, PlaceBars bars)
{
    dc.Clear(fixedStop ? kYellow : kWhite);
    const krv::Pen oldPen = dc.SelectPen(krv::Pen{krv::kPenSolid, 1, kBlack});
    const krv::Brush oldBrush = dc.SelectBrush(krv::Brush::Solid(kBlack));
    const bool dialog = bars == PlaceBars::Dialog;
    const int t = dialog ? 8 : 4;
    // The dialog keeps a margin of 2 pixels; the list's picture uses it all.
    const int m = dialog ? 2 : 0;
    const int left = m, top = m, right = dc.Width() - m, bottom = dc.Height() - m;
    const int half = (right - left - t) / 2;
    PlacePictureArea area;
    switch (side) {
    case 1:
        Bar(dc, left, top, left + t, bottom);
        Bar(dc, left + t, bottom - t, right, bottom);
        area = {left + t, top, right, bottom - t, false};
        break;
    case 3:
        Bar(dc, left + half, top, left + half + t, bottom);
        Bar(dc, left, bottom - t, dialog ? right : left + half + t, bottom);
        area = {left, top, left + half - 1, bottom - t, true};
        break;
    case 4:
        Bar(dc, left + half, top, left + half + t, bottom);
        Bar(dc, left, bottom - t, right, bottom);
        area = {left + t + half, top, right, bottom - t, false};
        break;
    default: break;
    }
    dc.SelectBrush(oldBrush);
    dc.SelectPen(oldPen);
    return area;
}

namespace {

// The profile's closed contours (points (0, y, z)) fitted into the area with
// a margin, as the profile's contour view shows them: y across, z upward;
// the left half of a double place shows them mirrored. False when there are
// none.
bool DrawProfileContours(krv::DeviceContext& dc, const PlacePictureArea& area, const CProfilDaten& profile)
{
    const auto& contours = profile.GetKonturPolygone().m_KonturPolygone;
    double zmin = 1e300, zmax = -1e300, ymin = 1e300, ymax = -1e300;
    for (const CVektorArray& contour : contours)
        for (const CVektor& p : contour) {
            zmin = std::min(zmin, p.z);
            zmax = std::max(zmax, p.z);
            ymin = std::min(ymin, p.y);
            ymax = std::max(ymax, p.y);
        }
    if (!(zmax > zmin) || !(ymax > ymin))
        return false;
    const double margin = std::max(2.0, 0.08 * std::min(area.right - area.left, area.bottom - area.top));
    const double width = area.right - area.left - 2 * margin;
    const double height = area.bottom - area.top - 2 * margin;
    if (width <= 0 || height <= 0)
        return false;
    const double scale = std::min(width / (ymax - ymin), height / (zmax - zmin));
    const double left = area.left + margin + (width - scale * (ymax - ymin)) / 2;
    const double top = area.top + margin + (height - scale * (zmax - zmin)) / 2;
    auto at = [&](const CVektor& p) {
        const double across = area.mirrored ? ymax - p.y : p.y - ymin;
        return std::pair<int, int>{static_cast<int>(std::lround(left + across * scale)),
                                   static_cast<int>(std::lround(top + (zmax - p.z) * scale))};
    };
    const krv::Pen oldPen = dc.SelectPen(krv::Pen{krv::kPenSolid, 1, kBlack});
    for (const CVektorArray& contour : contours) {
        if (contour.GetSize() < 2)
            continue;
        const auto [x0, y0] = at(contour[0]);
        dc.MoveTo(x0, y0);
        for (int i = 1; i < contour.GetSize(); ++i) {
            const auto [x, y] = at(contour[i]);
            dc.LineTo(x, y);
        }
        dc.LineTo(x0, y0);
    }
    dc.SelectPen(oldPen);
    return true;
}

// The share of the area's pixels that differ from its background.
double InkShare(const krv::DeviceContext& dc, const PlacePictureArea& area, krv::COLORREF background)
{
    long ink = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            if (dc.GetPixel(x, y) != background)
                ++ink;
    return static_cast<double>(ink) / (static_cast<double>(area.right - area.left) * (area.bottom - area.top));
}

// True when ink lies in the middle half of the area (a section fitted into
// it does; a frame around it or a speck in a corner does not).
bool InkNearCentre(const krv::DeviceContext& dc, const PlacePictureArea& area, krv::COLORREF background)
{
    const int w = area.right - area.left, h = area.bottom - area.top;
    const PlacePictureArea middle{area.left + w / 4, area.top + h / 4, area.right - w / 4, area.bottom - h / 4, false};
    return !middle.Empty() && InkShare(dc, middle, background) > 0.0;
}

}  // namespace

bool DrawPartSection(krv::DeviceContext& dc, const PlacePictureArea& area, const CBgDaten& bg,
                     const CProfilDaten& profile, const std::string& profileName)
{
    if (area.Empty())
        return false;
    // A part without a drawing of its own shows its profile's contours.
    if (!bg.m_ProfilDxf.HatElemente())
        return DrawProfileContours(dc, area, profile);
    CDxfDaten drawing = bg.m_ProfilDxf;
    CProfilZeichenwerte values = profile.m_Zeichenwerte;
    if (!profileName.empty())
        values.SetDxfName(profileName);
    CDxfGraphikAttribute attribute;
    attribute.m_nMapToRectangle = 1;
    attribute.m_nLeft = area.left;
    attribute.m_nTop = area.top;
    attribute.m_nRight = area.right;
    attribute.m_nBottom = area.bottom;
    // The profile's own display orientation, turned over once more on the
    // left half of a double place.
    attribute.m_nMirrored = profile.m_Common.DxfMirror != area.mirrored ? 1 : 0;
    attribute.m_nRotation = profile.m_Common.DxfRotation;
    // A drawing without rotation is mirrored only as one turned by 0 degrees.
    if (attribute.m_nMirrored != 0 && attribute.m_nRotation < 0)
        attribute.m_nRotation = 0;
    attribute.m_nDrawRectangles = 1;
    attribute.m_pProfilWerte = &values;
    attribute.m_nSinglePen = 1;
    attribute.m_nPenStyle = krv::kPenSolid;
    attribute.m_PenColor = kBlack;
    attribute.m_FillColor = kWhite;
    const krv::COLORREF background = dc.GetPixel(area.left, area.top);
    // The drawing sets its own mapping; the contours are drawn in pixels.
    const int mode = dc.GetMapMode();
    const krv::Point windowOrg = dc.GetWindowOrg(), viewportOrg = dc.GetViewportOrg();
    const krv::Size windowExt = dc.GetWindowExt(), viewportExt = dc.GetViewportExt();
    DxfDatenZeichnen(drawing, &dc, attribute, 1, kDxfModusZeichnen);
    // A drawing that shows no section in the area (its elements lie where
    // the fit puts them into a corner, or it is a frame only) gives way to
    // the profile's contours.
    if (InkShare(dc, area, background) < kLeastInk || !InkNearCentre(dc, area, background)) {
        dc.SetMapMode(mode);
        dc.SetWindowExt(windowExt.cx, windowExt.cy);
        dc.SetViewportExt(viewportExt.cx, viewportExt.cy);
        dc.SetWindowOrg(windowOrg.x, windowOrg.y);
        dc.SetViewportOrg(viewportOrg.x, viewportOrg.y);
        const krv::Pen oldPen = dc.SelectPen(krv::Pen{krv::kPenSolid, 1, background});
        const krv::Brush oldBrush = dc.SelectBrush(krv::Brush::Solid(background));
        dc.Rectangle(area.left, area.top, area.right, area.bottom);
        dc.SelectBrush(oldBrush);
        dc.SelectPen(oldPen);
        if (!DrawProfileContours(dc, area, profile))
            DxfDatenZeichnen(drawing, &dc, attribute, 1, kDxfModusZeichnen);
    }
    return true;
}

bool MirroredProfileName(const std::string& name, std::string& out)
{
    if (LeadingNumber(name) == 0) {
        out = name;
        return true;
    }
    std::string mirrored;
    if (GetGespiegelteProfilLage(name, mirrored))
        return false;
    out = mirrored;
    return true;
}

QImage ToImage(const krv::DeviceContext& dc)
{
    const std::string png = dc.PngBytes();
    QImage image;
    image.loadFromData(reinterpret_cast<const uchar*>(png.data()), static_cast<int>(png.size()), "PNG");
    return image;
}

}  // namespace krv::ui
