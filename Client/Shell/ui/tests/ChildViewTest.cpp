#include "ChildView.h"
#include "DrawnLink.h"

#include "CommandTable.h"
#include "DeviceCatalog.h"
#include "DrawPE.h"
#include "DrawPEConn.h"
#include "NetworkModel.h"
#include "Preferences.h"
#include "PrintOptionsWidget.h"
#include "RioHal.h"
#include "ScreenShot.h"
#include "UndoHistory.h"
#include "ViewHost.h"
#include "ViewPopup.h"
#include "ViewTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QMenu>
#include <QPrinter>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace
{
using Host = ModelViewHost;

// Every port of a PE runs four lanes at 3.125 Gbaud.
CPEPrimitive& AddPE(CNetworkModel& model, const char* name, const char* symbol, uint32_t type,
                    uint16_t destID, IntPoint at)
{
    CPEPrimitive& pe = AddPicturedPE(model, name, symbol, type, destID, at);
    for (int p = 0; p < pe.NumLocalPorts; ++p)
    {
        pe.Ports[size_t(p)] = PortInfo{4, 4, 0, 0xFF, false, PortInfo::kSerial, 3125};
    }
    return pe;
}

// A connected host and three endpoints on a switch, and two more endpoints in a group: the grouped view.
void SmallMap(CNetworkModel& model)
{
    AddPE(model, "Switch", "sw-reg", CPEPrimitive::kSwitch, 0xFF, {320, 250});
    CPEPrimitive& host = AddPE(model, "Host", "ep-reg", CPEPrimitive::kProcessor, 0x00, {320, 90});
    host.IsProbeHost = host.IsConnected = true;
    model.FindView(CMapView::kExpandedView)->Active.Nodes.FindByPrimitive(1)->SetHostState(true, true);
    AddPE(model, "Endpoint 1", "ep-reg", CPEPrimitive::kProcessor, 0x01, {120, 250});
    AddPE(model, "Bridge", "br-reg", CPEPrimitive::kBridge, 0x02, {120, 410});
    AddPE(model, "Memory", "mem-reg", CPEPrimitive::kMemory, 0x03, {320, 410});
    AddPE(model, "Endpoint 4", "ep-reg", CPEPrimitive::kProcessor, 0x04, {520, 360});
    AddPE(model, "Endpoint 5", "ep-reg", CPEPrimitive::kProcessor, 0x05, {540, 440});
    for (int pe = 1; pe <= 6; ++pe)
    {
        AddDrawnLink(model, 0, pe - 1, pe);
    }
    model.SelectView(CMapView::kExpandedView);
    const CMapView::MapSide& side = model.FindView(CMapView::kExpandedView)->Active;
    model.CreateGroup(CMapView::kExpandedView,
                      {side.Nodes.FindByPrimitive(5)->UniqueID, side.Nodes.FindByPrimitive(6)->UniqueID},
                      "Storage");
    model.SelectView(CMapView::kGroupedView);
    model.UpdateLabels();
}

class ChildViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SmallMap(m_host.Model);
        m_view.setMinimumSize(690, 530); // the whole page
        m_view.resize(700, 540);
        m_view.UpdateMapSize();
    }

    QRgb PixelAt(const QImage& image, IntPoint map)
    {
        const IntPoint at = m_view.Logic().ToWindow(map);
        return image.pixel(at.x, at.y) & 0xFFFFFF;
    }

    Host m_host;
    CChildView m_view{m_host, nullptr};
};
} // namespace

TEST_F(ChildViewTest, ScreenShowsThePageWithItsMap)
{
    EXPECT_EQ(m_host.MapSizeText, "640 x 480");
    EXPECT_EQ(m_view.Logic().TitleText(), "Grouped View");
    ASSERT_FALSE(SaveScreen(m_view, "network-view").empty());
    const QImage shot = m_view.viewport()->grab().toImage();
    EXPECT_EQ(PixelAt(shot, {40, 470}), 0xF0F0F0u);  // the page
    EXPECT_EQ(PixelAt(shot, {100, 485}), 0xC8C8C8u); // its shadow
    EXPECT_NE(PixelAt(shot, {320, 250}), 0xF0F0F0u); // the switch
}

TEST_F(ChildViewTest, ALinkWhoseEndsAreBothOutOfSightIsStillDrawn)
{
    m_view.setMinimumSize(0, 0);
    m_view.show();
    m_view.resize(220, 120);
    QApplication::processEvents();
    m_view.UpdateMapSize();
    m_view.horizontalScrollBar()->setValue(220);
    m_view.verticalScrollBar()->setValue(150); // shows map x 210 to about 410, y 140 to about 240
    const QImage shot = m_view.viewport()->grab().toImage();
    ASSERT_LT(m_view.Logic().ToWindow({320, 90}).y, 0);
    ASSERT_GE(m_view.Logic().ToWindow({320, 250}).y, shot.height());
    EXPECT_NE(PixelAt(shot, {320, 160}), 0xF0F0F0u); // the host's link, ends at y 90 and 250
    EXPECT_EQ(PixelAt(shot, {300, 160}), 0xF0F0F0u);
}

TEST_F(ChildViewTest, TheTemplateMapHasARedBorder)
{
    m_view.Logic().ShowMap(true);
    const QImage shot = m_view.viewport()->grab().toImage();
    EXPECT_EQ(PixelAt(shot, {0, 100}), 0xFF0000u);
}

TEST_F(ChildViewTest, CopyPutsThePagesPictureOnTheClipboard)
{
    ASSERT_TRUE(m_view.Commands().Execute(32869));
    const QImage copied = QApplication::clipboard()->image();
    EXPECT_EQ(copied.size(), QSize(640, 480));
    EXPECT_EQ(copied.pixel(630, 10) & 0xFFFFFF, 0xFFFFFFu); // white: no page around the map
}

TEST_F(ChildViewTest, PrintingWritesOnePageWithTheMap)
{
    QTemporaryDir folder;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(folder.filePath("map.pdf"));
    ASSERT_TRUE(m_view.PrintTo(printer));
    QFile pdf(folder.filePath("map.pdf"));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    EXPECT_TRUE(bytes.contains("/Count 1"));
}

TEST_F(ChildViewTest, PrintOptionsCarryTheElevenFlags)
{
    LabelOptions labels;
    labels.CommonNames = false;
    labels.FaultIndicators = true;
    labels.VDIDs = true;
    PrintOptionsWidget options(labels);
    EXPECT_EQ(options.Box(0)->text(), "Common Names");
    EXPECT_FALSE(options.Box(0)->isChecked());
    EXPECT_EQ(options.Box(8)->text(), "Fault Indicators");
    EXPECT_TRUE(options.Box(8)->isChecked());
    options.Box(1)->setChecked(true);
    const LabelOptions back = options.Labels();
    EXPECT_TRUE(back.DeviceIDs);
    EXPECT_TRUE(back.FaultIndicators);
    EXPECT_TRUE(back.VDIDs);
    EXPECT_FALSE(back.CommonNames);
    EXPECT_EQ(back.PortSpeeds, labels.PortSpeeds);
}

TEST_F(ChildViewTest, TheWheelScrollsPagesOrLinesUpDownOrAcross)
{
    m_view.setMinimumSize(0, 0);
    m_view.show();
    m_view.resize(300, 200);
    QApplication::processEvents();
    m_view.UpdateMapSize();
    QScrollBar* v = m_view.verticalScrollBar();
    QScrollBar* h = m_view.horizontalScrollBar();
    auto wheel = [this](int delta, Qt::KeyboardModifiers modifiers)
    {
        QWheelEvent event(QPointF(50, 50), QPointF(50, 50), QPoint(), QPoint(0, delta), Qt::NoButton,
                          modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(m_view.viewport(), &event);
    };
    wheel(-120, Qt::NoModifier);
    EXPECT_EQ(v->value(), v->pageStep());
    wheel(120, Qt::ShiftModifier);
    EXPECT_EQ(v->value(), v->pageStep() - v->singleStep());
    wheel(-120, Qt::ControlModifier);
    EXPECT_EQ(h->value(), h->pageStep());
    EXPECT_EQ(m_view.Logic().ScrollX(), h->value());
    EXPECT_EQ(m_view.Logic().ToMap({0, 0}).y, v->value() - 10);
}

TEST_F(ChildViewTest, PopupsHoldTheCommandsThatExistForWhatWasHit)
{
    const CDrawNode* group = nullptr;
    for (const auto& node : m_host.Model.CurrentNodes())
    {
        group = node->DrawType == CDrawPrimitive::kGroupNode ? node.get() : group;
    }
    ASSERT_NE(group, nullptr);
    auto texts = [](QMenu* menu)
    {
        QStringList list;
        for (QAction* action : menu ? menu->actions() : QList<QAction*>())
        {
            list << (action->isSeparator() ? QStringLiteral("-") : action->text());
        }
        delete menu;
        return list;
    };
    const IntPoint at = m_view.Logic().ToWindow({group->X, group->Y});
    EXPECT_EQ(texts(m_view.BuildContextMenu(QPoint(at.x, at.y))), (QStringList{"&Open", "&Properties..."}));
    const QStringList background = texts(m_view.BuildContextMenu(QPoint(600, 30)));
    EXPECT_TRUE(background.contains("&Copy Map to Clipboard"));
    EXPECT_TRUE(background.contains("Template Map"));
}

// What each kind of hit offers, and which of it is enabled: "+" before an enabled item's text.
TEST_F(ChildViewTest, ContextMenuItemsPerHit)
{
    m_host.Model.SelectView(CMapView::kExpandedView);
    m_view.show();
    struct Case
    {
        const char* hit;
        IntPoint at;
        QStringList items;
    } cases[] = {
        {"Switch",
         {320, 250},
         {"+Display &PE Info...", "-", "+Routing Table &Upload from Target", "+Routing Table &Generate",
          "+Routing Table &Download to Target", "+Set Default Port...", "-", "+Load Registers...",
          "+&Open Reference Manual..."}},
        {"Endpoint",
         {120, 250},
         {"+Display &PE Info...", "-", "Routing Table &Upload from Target", "Routing Table &Generate",
          "Routing Table &Download to Target", "Set Default Port...", "-", "+Load Registers...",
          "+&Open Reference Manual..."}},
        {"Connection", {220, 250}, {"+&Straight Link", "+Insert &Bend Point"}},
        {"Switch again", {320, 250}, {}},
    };
    cases[3].items = cases[0].items; // after an endpoint, the switch's items are enabled again
    for (const Case& c : cases)
        EXPECT_EQ(RightClickPopup(m_view, c.at), c.items.join(QLatin1Char('|')).toStdString()) << c.hit;
}
