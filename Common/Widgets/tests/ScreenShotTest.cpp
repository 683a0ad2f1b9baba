#include "ScreenShot.h"

#include <QFile>
#include <QImage>
#include <QLabel>
#include <gtest/gtest.h>

// The offscreen platform renders real pixels: a label with text saves a non-empty picture with text in it.
TEST(ScreenShot, SavesWhatTheWidgetShows)
{
    QLabel label(QStringLiteral("Tarnwick 4"));
    label.setStyleSheet(QStringLiteral("background: white; color: black;"));
    const std::string path = SaveScreen(label, "screenshot-self-test");
    ASSERT_FALSE(path.empty());
    QImage image(QString::fromStdString(path));
    ASSERT_FALSE(image.isNull());
    int dark = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            dark += qGray(image.pixel(x, y)) < 128;
    EXPECT_GT(dark, 10) << "no glyphs drawn: is a font installed?";
    QFile::remove(QString::fromStdString(path));
}
