#include "ChildView.h"
#include "DrawnLink.h"

#include "DeviceCatalog.h"
#include "DrawPE.h"
#include "NetworkModel.h"
#include "ViewTestSupport.h"

#include <QApplication>
#include <QImage>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace
{
// A grid of switches, each linked to the next, over a map far larger than the window.
void GridMap(CNetworkModel& model)
{
    constexpr int kColumns = 10;
    for (int i = 0; i < 60; ++i)
    {
        auto pe = std::make_unique<CPEPrimitive>();
        pe->SetID(i);
        pe->CommonName = "Switch " + std::to_string(i);
        pe->Symbol = "sw-reg";
        pe->TypeFlags = CPEPrimitive::kSwitch;
        pe->NumLocalPorts = 8;
        pe->SetBitmapPaths(GetBitmapFolder(), true);
        CPEPrimitive& added = *model.ActivePEs.Append(std::move(pe));
        auto node = std::make_unique<CDrawPE>(added);
        node->SetPosition(100 + 170 * (i % kColumns), 100 + 150 * (i / kColumns));
        model.FindView(CMapView::kExpandedView)->Active.Nodes.Add(std::move(node));
    }
    for (int i = 1; i < 60; ++i)
    {
        AddDrawnLink(model, i - 1, 1, i, 2);
    }
    CMapView::MapSide& side = model.FindView(CMapView::kExpandedView)->Active;
    side.Width = 1800;
    side.Height = 1000;
    model.SelectView(CMapView::kExpandedView);
    model.UpdateLabels();
}

// What the window shows: the window's back buffer, where a scroll moved the old pixels.
QImage Shown(CChildView& view)
{
    QApplication::processEvents();
    const QPoint at = view.viewport()->mapTo(view.window(), QPoint(0, 0));
    return QGuiApplication::primaryScreen()
        ->grabWindow(view.window()->winId(), at.x(), at.y(), view.viewport()->width(),
                     view.viewport()->height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// How many pixels differ, and by how much at most in one colour.
struct Difference
{
    int pixels = 0;
    int most = 0;
};

Difference Compare(const QImage& a, const QImage& b)
{
    Difference d;
    for (int y = 0; y < a.height(); ++y)
    {
        for (int x = 0; x < a.width(); ++x)
        {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            const int most = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                       std::abs(qBlue(p) - qBlue(q))});
            d.pixels += most != 0;
            d.most = std::max(d.most, most);
        }
    }
    return d;
}
} // namespace

// Scrolling moves what stays in sight and paints only what scrolled in; the window must then show what
// a full repaint at the new position shows. Up and down (the wheel) that is the same pixels. Across,
// text and slanted lines that the window's edge cuts are smoothed a shade differently where the
// rasteriser starts them at the edge, so a few pixels may differ by a shade, never by a stroke.
TEST(ChildViewScroll, AScrolledWindowShowsWhatAFullRepaintShows)
{
    FakeViewHost host;
    GridMap(host.Model);
    CChildView view(host, nullptr);
    view.resize(420, 320);
    view.show();
    view.UpdateMapSize();
    Shown(view);
    const struct
    {
        int dx, dy;
    } steps[] = {{0, 160}, {0, 37}, {0, -120}, {90, 0}, {-45, -60}, {200, 120}};
    for (const auto& step : steps)
    {
        view.horizontalScrollBar()->setValue(view.horizontalScrollBar()->value() + step.dx);
        view.verticalScrollBar()->setValue(view.verticalScrollBar()->value() + step.dy);
        const QImage scrolled = Shown(view);
        view.viewport()->repaint();
        const QImage repainted = Shown(view);
        ASSERT_FALSE(scrolled.isNull());
        ASSERT_EQ(scrolled.size(), repainted.size());
        const Difference d = Compare(scrolled, repainted);
        if (step.dx == 0)
        {
            EXPECT_EQ(d.pixels, 0) << "after a step of " << step.dy;
        }
        else
        {
            EXPECT_LT(d.pixels, scrolled.width() * scrolled.height() / 200) << "after " << step.dx;
            EXPECT_LE(d.most, 80) << "after a step of " << step.dx << ", " << step.dy;
        }
    }
    EXPECT_GT(view.verticalScrollBar()->value(), 0);
    EXPECT_GT(view.horizontalScrollBar()->value(), 0);
}

// The view's vertical bar is drawn in bands of rows; it must show exactly what the application's style
// draws for the same bar, wherever the handle stands and whether the bar is enabled.
TEST(ChildViewScroll, TheScrollBarLooksAsTheStyleDrawsIt)
{
    FakeViewHost host;
    GridMap(host.Model);
    CChildView view(host, nullptr);
    view.resize(420, 333); // a bar whose height is no whole number of bands
    view.show();
    view.UpdateMapSize();
    QScrollBar* bar = view.verticalScrollBar();
    QStyle* banded = bar->style();
    ASSERT_NE(banded, QApplication::style());
    ASSERT_GT(bar->height(), 128);
    const struct
    {
        int percent;
        bool enabled;
    } cases[] = {{0, true}, {45, true}, {100, true}, {60, false}};
    for (const auto& c : cases)
    {
        bar->setValue(bar->minimum() + (bar->maximum() - bar->minimum()) * c.percent / 100);
        bar->setEnabled(c.enabled);
        bar->setStyle(banded);
        const QImage drawn = bar->grab().toImage();
        bar->setStyle(nullptr);
        const QImage expected = bar->grab().toImage();
        ASSERT_EQ(drawn.size(), expected.size());
        const Difference d = Compare(drawn, expected);
        EXPECT_EQ(d.pixels, 0) << "handle at " << c.percent << "%, enabled " << c.enabled;
    }
}
