/*
 * Picks a round length that fits the view's scale and paints it as a small ruler. DrawScaleBar
 * limits the width, asks ChooseScaleBar for the length and its pixels, and returns an empty
 * rectangle before touching the painter's state if the result is unusable. Otherwise it draws the
 * lines first and the texts after them, each in black and then in white.
 */
#include "ui/ScaleBar.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/Text.h"

namespace krv::ui {

namespace {

constexpr int kMargin = 16;       // from the area's left and bottom edges
constexpr int kMostPixels = 240;  // the longest bar
constexpr int kLeastPixels = 24;  // a shorter bar reads as a dot
constexpr int kEndTick = 8;
constexpr int kMiddleTick = 5;

}  // namespace

// Starts from the largest power of ten within the limit and tries 5 and then 2 times it, so the
// first that fits is the longest. At 0.5 mm per pixel and 240 pixels the limit is 120 mm: 500 and
// 200 are too long, so the result is 100 mm and 200 pixels.
ScaleBarLength ChooseScaleBar(double mmPerPixel, double mostPixels)
{
    if (!std::isfinite(mmPerPixel) || mmPerPixel <= 0.0 || !std::isfinite(mostPixels) || mostPixels <= 0.0)
        return {};
    const double most = mmPerPixel * mostPixels;
    double decade = std::pow(10.0, std::floor(std::log10(most)));
    // log10 rounds: the decade may come out one step too high.
    if (decade > most)
        decade /= 10.0;
    double length = decade;
    // The small tolerance keeps a step that equals the limit but for rounding, such as 50 against
    // 49.99999999999.
    for (double step : {5.0, 2.0})
        if (step * decade <= most * (1.0 + 1e-9)) {
            length = step * decade;
            break;
        }
    return {length, length / mmPerPixel};
}

std::string ScaleBarText(double millimetres)
{
    return Format("%g mm", millimetres);
}

QRect DrawScaleBar(QPainter& painter, const QRect& area, double mmPerPixel)
{
    // An area 800 pixels wide allows 200 pixels; from 960 on the fixed maximum holds.
    const double most = std::min<double>(kMostPixels, area.width() / 4.0);
    const ScaleBarLength bar = ChooseScaleBar(mmPerPixel, most);
    const QFontMetrics metrics(painter.font());
    const int textHeight = metrics.height();
    if (bar.millimetres <= 0.0 || bar.pixels < kLeastPixels || area.height() < 2 * kMargin + textHeight + kEndTick)
        return {};
    const QString text = QString::fromStdString(ScaleBarText(bar.millimetres));
    const int x0 = area.left() + kMargin;
    const int x1 = x0 + static_cast<int>(std::lround(bar.pixels));
    const int y = area.bottom() - kMargin;
    const int xm = (x0 + x1) / 2;

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    // A dark line under a light one: the bar reads on dark and light scenes.
    for (const auto& [colour, width] : {std::pair{QColor(0, 0, 0), 3}, std::pair{QColor(255, 255, 255), 1}}) {
        painter.setPen(QPen(colour, width, Qt::SolidLine, Qt::FlatCap));
        painter.drawLine(x0, y, x1, y);
        painter.drawLine(x0, y, x0, y - kEndTick);
        painter.drawLine(x1, y, x1, y - kEndTick);
        painter.drawLine(xm, y, xm, y - kMiddleTick);
    }
    const int textWidth = metrics.horizontalAdvance(text);
    const QRect label(x1 - textWidth, y - kEndTick - 2 - textHeight, textWidth, textHeight);
    painter.setPen(QColor(0, 0, 0));
    painter.drawText(label.translated(1, 1), Qt::AlignLeft | Qt::AlignVCenter, text);
    painter.setPen(QColor(255, 255, 255));
    painter.drawText(label, Qt::AlignLeft | Qt::AlignVCenter, text);
    const QRect zero(x0, label.top(), metrics.horizontalAdvance(QStringLiteral("0")), textHeight);
    // The zero is left out when the length label, which is aligned to the bar's right end, would
    // come too close to it.
    if (zero.right() + 4 < label.left()) {
        painter.setPen(QColor(0, 0, 0));
        painter.drawText(zero.translated(1, 1), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("0"));
        painter.setPen(QColor(255, 255, 255));
        painter.drawText(zero, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("0"));
    }
    painter.restore();
    return QRect(QPoint(x0 - 1, label.top()), QPoint(std::max(x1, label.right()) + 2, y + 2));
}

}  // namespace krv::ui
