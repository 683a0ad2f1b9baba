#include "QtCanvas.h"
#include "PictureCache.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{
constexpr QRgb kWhite = 0xFFFFFFFF;

// A white picture to draw on, painted through the canvas and checked pixel by pixel.
class QtCanvasTest : public ::testing::Test
{
protected:
    QtCanvasTest() : m_image(120, 80, QImage::Format_ARGB32_Premultiplied) { m_image.fill(kWhite); }

    template <typename Draw>
    void Paint(Draw draw)
    {
        QPainter painter(&m_image);
        CQtCanvas canvas(painter);
        draw(canvas);
    }
    QRgb At(int x, int y) const { return m_image.pixel(x, y); }
    int DarkIn(QRect area) const
    {
        int dark = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                dark += qGray(At(x, y)) < 128;
        return dark;
    }

    bool AllWhite(QRect area) const
    {
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (At(x, y) != kWhite)
                    return false;
        return true;
    }

    QImage m_image;
};

TEST_F(QtCanvasTest, FillsLinesAndOutlinesCoverWholePixels)
{
    Paint(
        [](CQtCanvas& c)
        {
            c.FillRectangle({10, 10, 20, 10}, 0xFFFF0000);
            c.DrawLine(5, 40, 50, 40, {0xFF000000, 1});
            c.DrawRectangle({60, 10, 20, 20}, {0xFF0000FF, 1});
            c.FillEllipse({90, 40, 20, 20}, 0xFF00FF00);
            c.FillRectangle({10, 60, 10, 10}, 0x00FF0000); // fully transparent: nothing
        });
    EXPECT_EQ(At(10, 10), 0xFFFF0000u);
    EXPECT_EQ(At(29, 19), 0xFFFF0000u);
    EXPECT_EQ(At(30, 10), kWhite);
    EXPECT_EQ(At(10, 20), kWhite);
    // A one-pixel line lies on one row, not smeared over two.
    EXPECT_EQ(At(20, 40), 0xFF000000u);
    EXPECT_EQ(At(20, 39), kWhite);
    EXPECT_EQ(At(20, 41), kWhite);
    // The outline runs from x to x + width; the inside stays unpainted.
    EXPECT_EQ(At(60, 20), 0xFF0000FFu);
    EXPECT_EQ(At(80, 20), 0xFF0000FFu);
    EXPECT_EQ(At(70, 30), 0xFF0000FFu);
    EXPECT_EQ(At(70, 20), kWhite);
    EXPECT_EQ(At(100, 50), 0xFF00FF00u);
    EXPECT_EQ(At(91, 41), kWhite); // outside the ellipse, inside its box
    EXPECT_EQ(At(15, 65), kWhite);
}

// Scrolling moves the drawing, clips cut it off, and Restore undoes both.
TEST_F(QtCanvasTest, TranslateScaleAndClip)
{
    Paint(
        [](CQtCanvas& c)
        {
            c.Save();
            c.Translate(50, 0);
            c.FillRectangle({0, 0, 10, 10}, 0xFF000000);
            c.Scale(2, 2);
            c.FillRectangle({0, 20, 5, 5}, 0xFF000000); // 50..60 x 40..50 after both
            c.Restore();
            c.Save();
            c.Clip({0, 60, 10, 10});
            c.FillRectangle({0, 50, 40, 30}, 0xFFFF0000);
            c.Restore();
            c.FillRectangle({100, 0, 5, 5}, 0xFF0000FF);
        });
    EXPECT_EQ(At(50, 0), 0xFF000000u);
    EXPECT_EQ(At(0, 0), kWhite);
    EXPECT_EQ(At(59, 49), 0xFF000000u);
    EXPECT_EQ(At(60, 50), kWhite);
    EXPECT_EQ(At(5, 65), 0xFFFF0000u);
    EXPECT_EQ(At(5, 55), kWhite);
    EXPECT_EQ(At(20, 65), kWhite);
    EXPECT_EQ(At(102, 2), 0xFF0000FFu);
}

TEST_F(QtCanvasTest, TextIsDrawnInsideItsBoxAndMeasured)
{
    CanvasSize one;
    CanvasSize two;
    Paint(
        [&](CQtCanvas& c)
        {
            const CanvasFont font{"Arial", 14, true};
            one = c.MeasureText("PE 1", font);
            two = c.MeasureText("PE 1\nPort 3", font);
            c.DrawText("PE 1", {0, 0, 120, 40}, font, 0xFF000000, CanvasAlign::Center, CanvasAlign::Center);
        });
    EXPECT_GT(one.width, 10);
    EXPECT_GT(one.height, 10);
    EXPECT_GT(two.height, one.height * 3 / 2);
    EXPECT_GT(two.width, one.width);
    EXPECT_GT(DarkIn({40, 10, 40, 20}), 10); // centred
    EXPECT_EQ(DarkIn({0, 0, 30, 40}), 0);
    EXPECT_EQ(DarkIn({90, 0, 30, 40}), 0);
}

// Our pictures by number; an unknown number draws nothing. Bitmap files lose the colour of their top-left
// pixel; a file that cannot be read draws nothing.
TEST_F(QtCanvasTest, PicturesAndBitmapFiles)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QImage bitmap(8, 8, QImage::Format_RGB32);
    bitmap.fill(QColor(255, 0, 255));
    for (int y = 2; y < 6; ++y)
        for (int x = 2; x < 6; ++x)
            bitmap.setPixel(x, y, qRgb(0, 0, 200));
    const QString path = folder.filePath("pe-1-lrg-nosel.bmp");
    ASSERT_TRUE(bitmap.save(path, "BMP"));
    Paint(
        [&](CQtCanvas& c)
        {
            c.DrawImage(357, {0, 0, 16, 16});
            c.DrawImage(999999, {20, 0, 16, 16});
            c.DrawImageFile(path.toStdString(), {40, 0, 8, 8});
            c.DrawImageFile(path.toStdString(), {60, 0, 16, 16}); // stretched
            c.DrawImageFile(folder.filePath("missing.bmp").toStdString(), {80, 0, 8, 8});
        });
    EXPECT_GT(qRed(At(3, 8)), 150); // the not-responding mark is red
    EXPECT_LT(qGreen(At(3, 8)), 100);
    EXPECT_TRUE(AllWhite({20, 0, 16, 16}));
    EXPECT_EQ(At(40, 0), kWhite);
    EXPECT_EQ(At(43, 3), qRgb(0, 0, 200));
    EXPECT_EQ(At(61, 1), kWhite);
    EXPECT_EQ(qBlue(At(68, 8)), 200);
    EXPECT_TRUE(AllWhite({80, 0, 8, 8}));
    EXPECT_TRUE(CPictureCache::PicturePath(999999).isEmpty());
    for (int32_t id : {167, 168, 191, 214, 215, 216, 356, 357, 175, 176, 239, 278, 279})
        EXPECT_FALSE(CPictureCache::PicturePath(id).isEmpty()) << id;
}

// On a screen of twice the density, pictures are rendered with twice the pixels and keep their size.
TEST_F(QtCanvasTest, PicturesFollowTheDevicePixelRatio)
{
    QImage dense(64, 64, QImage::Format_ARGB32_Premultiplied);
    dense.setDevicePixelRatio(2.0);
    dense.fill(kWhite);
    {
        QPainter painter(&dense);
        CQtCanvas canvas(painter);
        canvas.DrawImage(357, {0, 0, 16, 16});
    }
    const QImage picture = CPictureCache::Instance().Picture(357, QSize(16, 16), 2.0);
    EXPECT_EQ(picture.size(), QSize(32, 32));
    EXPECT_GT(qRed(dense.pixel(16, 6)), 150); // inside the 32 device pixels
    EXPECT_EQ(dense.pixel(40, 40), kWhite);
}
} // namespace

namespace
{
// The pictures behind the map have their own size; a part of one is stretched into its box.
TEST_F(QtCanvasTest, PartsOfPicturesBehindTheMap)
{
    CanvasSize water;
    CanvasSize none;
    Paint(
        [&](CQtCanvas& c)
        {
            water = c.ImageSize(169);
            none = c.ImageSize(999999);
            // The word mark's left quarter, unscaled, then nothing for a picture we lack.
            c.DrawImagePart(311, {0, 0, 24, 30}, {0, 0, 24, 30});
            c.DrawImagePart(999999, {0, 0, 10, 10}, {60, 0, 40, 40});
            // The watermark's top-left square, halved.
            c.DrawImagePart(169, {0, 0, 400, 400}, {40, 40, 40, 40});
        });
    EXPECT_EQ(water.width, 400);
    EXPECT_EQ(water.height, 400);
    EXPECT_EQ(none.width, 0);
    EXPECT_FALSE(AllWhite({0, 0, 24, 30}));
    EXPECT_TRUE(AllWhite({25, 0, 15, 30}));
    EXPECT_TRUE(AllWhite({60, 0, 40, 39}));
    EXPECT_FALSE(AllWhite({40, 40, 40, 40}));
    EXPECT_TRUE(AllWhite({81, 40, 39, 40}));
}
} // namespace
