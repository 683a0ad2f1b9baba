// The packet tools' windows as a person uses them, against the simulated CPS1848: opened from their
// commands, a packet typed into the generator's grid and sent, comparators set and the trace run.
#include "IDT_Gen2_PacketGenDlg.h"
#include "IDT_Gen2_PacketTraceTabDlg.h"
#include "LaneTestSupport.h"
#include "PacketGrid.h"
#include "PacketTools.h"
#include "PerfCounterRegistry.h"
#include "Preferences.h"
#include "RioHal.h"
#include "ScreenShot.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

#include <gtest/gtest.h>

namespace
{
int ColumnOf(QTableWidget& grid, const QString& heading)
{
    for (int c = 0; c < grid.columnCount(); ++c)
        if (grid.horizontalHeaderItem(c)->text().startsWith(heading))
            return c;
    return -1;
}

// Types text into a cell as a double-click and Enter do.
void TypeInto(QTableWidget& grid, int row, int column, const QString& text)
{
    ASSERT_GE(column, 0);
    grid.setCurrentCell(row, column);
    grid.editItem(grid.item(row, column));
    auto* edit = grid.viewport()->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    edit->setText(text);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(edit, &enter);
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

QPushButton* ButtonNamed(QWidget& parent, const QString& text)
{
    for (QPushButton* b : parent.findChildren<QPushButton*>())
        if (b->text() == text && b->isVisible())
            return b;
    return nullptr;
}
} // namespace

class PacketToolsUi : public LaneFixture
{
protected:
    void SetUp() override
    {
        LaneFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(Discover());
        tools = std::make_unique<CPacketTools>(
            &frame, model, *CRioHal::GetInstance(), *CPreferences::GetInstance(),
            CPerfCounterRegistry::GetInstance(),
            [this] {
                return ViewContext{SwitchID(), -1};
            },
            [] { return true; });
        for (const auto& [id, port] : {std::pair{5u, 1}, std::pair{1u, 0}})
            ASSERT_EQ(Hal().RouteAddEntry(0x0038, 0x0374, 0, 0xFF, 0, 0xFF, static_cast<uint16_t>(id),
                                          static_cast<uint8_t>(port), 3, 0),
                      0);
    }
    QWidget frame;
    std::unique_ptr<CPacketTools> tools;
};

TEST_F(PacketToolsUi, GeneratorSendsATypedMaintenanceRead)
{
    CIDT_Gen2_PacketGenDlg* dlg = tools->OpenGenerator(SwitchID());
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(tools->OpenGenerator(SwitchID()), dlg);
    for (const auto& pe : model.ActivePEs)
        if (!pe->IsSwitch())
            EXPECT_EQ(tools->OpenGenerator(pe->GetID()), nullptr);
    CPacketGrid& grid = dlg->Grid();
    // A maintenance read request of the Base Device ID CSR of the endpoint with ID 5 on port 1.
    TypeInto(grid, 0, ColumnOf(grid, "Dest"), "5");
    TypeInto(grid, 0, ColumnOf(grid, "Source\nID"), "77");
    TypeInto(grid, 0, ColumnOf(grid, "Register"), "60");
    TypeInto(grid, 0, ColumnOf(grid, "Hop"), "0");
    EXPECT_EQ(grid.item(0, ColumnOf(grid, "Dest"))->text(), "05h");
    EXPECT_EQ(grid.item(0, ColumnOf(grid, "Source\nID"))->text(), "77h");
    EXPECT_EQ(dlg->Logic().Packet().GetSourceID(), 0x77u);
    auto* start = dlg->findChild<QComboBox*>(QStringLiteral("StartPort"));
    auto* end = dlg->findChild<QComboBox*>(QStringLiteral("EndPort"));
    start->setCurrentIndex(1);
    end->setCurrentIndex(9);
    ButtonNamed(*dlg, "Send Packet")->click();
    EXPECT_TRUE(prompt.Texts().empty()) << prompt.LastText();
    ASSERT_EQ(dlg->List().count(), 2);
    EXPECT_EQ(dlg->List().item(0)->text().left(8), "00080577");
    // The response is shown: a maintenance read response from ID 5 back to 77h.
    EXPECT_EQ(grid.horizontalHeaderItem(ColumnOf(grid, "Status"))->text(), "Status\n[4]");
    EXPECT_EQ(grid.item(0, ColumnOf(grid, "Dest"))->text(), "77h");
    SaveScreen(*dlg, "PacketGenerator");
    dlg->close();
    EXPECT_FALSE(dlg->isVisible());
}

TEST_F(PacketToolsUi, TraceCountsWhatItsComparatorMatches)
{
    CIDT_Gen2_PacketTraceTabDlg* dlg = tools->OpenTrace(SwitchID());
    ASSERT_NE(dlg, nullptr);
    // Comparator 1 compares the destination ID with 5: typed into the grid's two rows.
    QCheckBox* enabled = nullptr;
    for (QCheckBox* c : dlg->findChildren<QCheckBox*>())
        if (c->text() == "Enabled" && !enabled)
            enabled = c;
    ASSERT_NE(enabled, nullptr);
    enabled->click();
    CPacketGrid& grid = dlg->Grid();
    const int dest = ColumnOf(grid, "Dest");
    TypeInto(grid, 0, dest, "5");
    for (int c = 0; c < grid.columnCount(); ++c)
        if (c != dest && grid.item(1, c)->flags() & Qt::ItemIsEditable)
            TypeInto(grid, 1, c, "0");
    TypeInto(grid, 1, dest, "FF");
    EXPECT_EQ(grid.item(1, dest)->text(), "FFh");
    EXPECT_EQ(dlg->Logic().GetComparator(0).value[2], 5);
    EXPECT_EQ(dlg->Logic().GetComparator(0).mask[2], 0xFF);
    EXPECT_EQ(dlg->Logic().GetComparator(0).mask[1], 0);
    QCheckBox& trace1 = dlg->EnableBox(0, 0);
    ASSERT_TRUE(trace1.isEnabled());
    trace1.click();
    dlg->findChildren<QToolButton*>().at(0)->click(); // Play
    ASSERT_EQ(dlg->Logic().State(), CIDT_Gen2_PacketTraceDlgLogic::RunState::Running) << prompt.LastText();
    uint32_t value = 0;
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(Hal().MaintRead(0, 5, 1, 0x60, &value, 1, 4, 2), 0);
    dlg->Tick();
    EXPECT_EQ(dlg->CounterButton(0, 0).text(), "3");
    EXPECT_TRUE(dlg->CounterButton(0, 0).isEnabled());
    EXPECT_FALSE(dlg->CounterButton(1, 0).isEnabled());
    EXPECT_FALSE(dlg->EnableBox(0, 2).isVisible()); // port 2 is not trained
    SaveScreen(*dlg, "PacketTraceComparators");
    dlg->Tabs().setCurrentIndex(1);
    SaveScreen(*dlg, "PacketTraceCounters");
    dlg->CounterButton(0, 0).click();
    EXPECT_EQ(dlg->CounterButton(0, 0).text(), "0");

    dlg->close();
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_EQ(dlg->Logic().State(), CIDT_Gen2_PacketTraceDlgLogic::RunState::Stopped);
    EXPECT_EQ(CPerfCounterRegistry::GetInstance().Size(), 0u);
    EXPECT_EQ(Register(0xF2000C) & 0x8000, 0u);
}
