#include "ui/PlacePicture.h"

#include <cctype>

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

bool DrawPartSection(krv::DeviceContext& dc, const PlacePictureArea& area, const CBgDaten& bg,
                     const CProfilDaten& profile, const std::string& profileName)
{
    if (!bg.m_ProfilDxf.HatElemente() || area.Empty())
        return false;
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
    DxfDatenZeichnen(drawing, &dc, attribute, 1, kDxfModusZeichnen);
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
