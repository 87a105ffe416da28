#include "ui/ScaleBar.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <cmath>
#include <limits>

#include "ui/tests/QtTestApp.h"

namespace {

using namespace krv::ui;

// The longest round length that fits, for scales from a close-up of a tool
// to a whole bar.
TEST(ScaleBarTest, ChoosesTheLongestRoundLengthThatFits)
{
    struct Case {
        double mmPerPixel;
        double mostPixels;
        double millimetres;
    };
    for (const Case& c :
         {Case{1.0, 200.0, 200.0}, Case{2.7, 200.0, 500.0}, Case{0.013, 200.0, 2.0}, Case{7.3, 240.0, 1000.0},
          Case{0.5, 100.0, 50.0}, Case{0.001, 240.0, 0.2}, Case{13.0, 186.0, 2000.0}, Case{0.1, 99.0, 5.0}}) {
        SCOPED_TRACE(testing::Message() << c.mmPerPixel << " mm/px, " << c.mostPixels << " px");
        const ScaleBarLength bar = ChooseScaleBar(c.mmPerPixel, c.mostPixels);
        EXPECT_NEAR(bar.millimetres, c.millimetres, c.millimetres * 1e-9);
        EXPECT_NEAR(bar.pixels, c.millimetres / c.mmPerPixel, 1e-6);
        EXPECT_LE(bar.pixels, c.mostPixels * (1.0 + 1e-9));
    }
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (const auto& [scale, most] : {std::pair{0.0, 200.0}, std::pair{-1.0, 200.0}, std::pair{nan, 200.0},
                                      std::pair{inf, 200.0}, std::pair{1.0, 0.0}, std::pair{1.0, nan}})
        EXPECT_EQ(ChooseScaleBar(scale, most).millimetres, 0.0) << scale << " " << most;
}

TEST(ScaleBarTest, LabelsTheLengthInMillimetres)
{
    EXPECT_EQ(ScaleBarText(200.0), "200 mm");
    EXPECT_EQ(ScaleBarText(0.5), "0.5 mm");
    EXPECT_EQ(ScaleBarText(2000.0), "2000 mm");
}

bool IsLight(QRgb p)
{
    return qRed(p) > 200 && qGreen(p) > 200 && qBlue(p) > 200;
}

// Drawn into an image: the bar lies in the lower left corner, as long as the
// chosen length, with its label above its right end, all inside the area;
// on every view size and scale.
TEST(ScaleBarTest, DrawsTheBarAtItsLengthInTheLowerLeftCorner)
{
    krv::ui::test::App();
    struct Case {
        int width, height;
        double mmPerPixel;
    };
    for (const Case& c :
         {Case{745, 700, 1450.0 / 640.0}, Case{400, 300, 40.0 / 300.0}, Case{1180, 720, 0.05}, Case{200, 120, 3.0}}) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " at " << c.mmPerPixel);
        QImage image(c.width, c.height, QImage::Format_RGB32);
        image.fill(Qt::black);
        QRect drawn;
        {
            QPainter painter(&image);
            drawn = DrawScaleBar(painter, image.rect(), c.mmPerPixel);
        }
        const ScaleBarLength bar = ChooseScaleBar(c.mmPerPixel, std::min(240.0, c.width / 4.0));
        ASSERT_FALSE(drawn.isEmpty());
        EXPECT_TRUE(image.rect().contains(drawn));
        EXPECT_LT(drawn.right(), c.width / 2) << "in the left half";
        EXPECT_GT(drawn.top(), c.height / 2) << "in the lower half";
        // The bar's row: light from its start to its length, dark beyond.
        const int y = c.height - 1 - 16;
        int first = -1, last = -1;
        for (int x = 0; x < c.width; ++x)
            if (IsLight(image.pixel(x, y))) {
                if (first < 0)
                    first = x;
                last = x;
            }
        EXPECT_EQ(first, 16);
        EXPECT_NEAR(last - first, bar.pixels, 1.5);
        // Ink of the label above the bar's right half.
        int label = 0;
        for (int row = drawn.top(); row < y - 8; ++row)
            for (int x = first + (last - first) / 2; x <= drawn.right(); ++x)
                label += IsLight(image.pixel(x, row)) ? 1 : 0;
        EXPECT_GT(label, 10) << "the length is written";
    }
}

// No bar where there is no scale or no room: the image stays as it was.
TEST(ScaleBarTest, DrawsNothingWithoutAScaleOrRoom)
{
    krv::ui::test::App();
    for (const auto& [size, scale] :
         {std::pair{QSize(60, 40), 1.0}, std::pair{QSize(400, 300), 0.0},
          std::pair{QSize(400, 300), std::numeric_limits<double>::quiet_NaN()}, std::pair{QSize(80, 300), 1.0}}) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::black);
        const QImage before = image;
        QRect drawn;
        {
            QPainter painter(&image);
            drawn = DrawScaleBar(painter, image.rect(), scale);
        }
        EXPECT_TRUE(drawn.isEmpty()) << size.width() << "x" << size.height() << " at " << scale;
        EXPECT_EQ(image, before);
    }
}

}  // namespace
