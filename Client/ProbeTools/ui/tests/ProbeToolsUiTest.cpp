// The probe tools' windows against the simulated probe system, driven through their widgets: the
// capture set-up started and stopped, a port box written through, the traffic generator enabled and
// closed, the profile editor, and the PE menu that opens them. Each window is also saved as a picture.
#include "CommandTable.h"
#include "ContextMenuChoice.h"
#include "DataGenDlg.h"
#include "DynamicDGDlg.h"
#include "MenuTexts.h"
#include "ProbePortConfigDlg.h"
#include "ProbeSetupDlg.h"
#include "ProbeSystemFixture.h"
#include "ProbeTools.h"
#include "ScreenShot.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTimer>

#include <algorithm>

namespace
{
using Field = CProbeSetupDlgLogic::Field;

class ProbeToolsUi : public ProbeSystemFixture
{
protected:
    std::vector<uint32_t> Copies()
    {
        std::vector<uint32_t> pes = SendFromSource(kTargetID);
        std::ranges::sort(pes);
        return pes;
    }
};

TEST_F(ProbeToolsUi, CaptureSetUpStartsAndStopsFromItsButton)
{
    CProbeSetupDlg dialog(Hal());
    dialog.Logic().SetContext(&model.ActivePEs, &model.ActiveConnections, &connected);
    dialog.show();
    dialog.ModeButton(3)->click();
    EXPECT_EQ(dialog.Logic().Mode(), 3);
    dialog.ModeButton(1)->click();
    const char* const values[] = {"5", "6", "3", "1", "0", "2"};
    for (int i = 0; i < CProbeSetupDlgLogic::kFieldCount; ++i)
        dialog.Entry(Field(i))->setText(QString::fromLatin1(values[i]));
    dialog.StartButton()->click();
    ASSERT_TRUE(dialog.Logic().IsEnabled()) << prompt.LastText();
    EXPECT_EQ(dialog.StartButton()->text(), "Stop");
    EXPECT_FALSE(dialog.Entry(CProbeSetupDlgLogic::kTargetID)->isEnabled());
    EXPECT_EQ(Copies(), (std::vector<uint32_t>{kProcessor, kTarget}));
    EXPECT_FALSE(SaveScreen(dialog, "probe-capture-setup").empty());
    dialog.StartButton()->click();
    EXPECT_EQ(dialog.StartButton()->text(), "Start");
    EXPECT_EQ(Copies(), std::vector<uint32_t>{kTarget});
    // A refused entry gets the focus.
    dialog.Entry(CProbeSetupDlgLogic::kIngressPort)->setText("300d");
    dialog.activateWindow();
    dialog.StartButton()->click();
    EXPECT_EQ(prompt.LastText(), "Invalid Source Ingress Port.");
    EXPECT_EQ(dialog.Logic().FailedField(), int32_t(CProbeSetupDlgLogic::kIngressPort));
}

TEST_F(ProbeToolsUi, PortConfigurationShowsAndWritesThePorts)
{
    CProbePortConfigDlg dialog(Hal(), model.ActivePEs);
    dialog.show();
    EXPECT_EQ(dialog.Status(0)->text(), "Status: Not Trained");
    EXPECT_EQ(dialog.Status(1)->text(), "Status: Trained");
    EXPECT_TRUE(dialog.Speed(1, 2)->isChecked()); // 3.125 Gbaud
    EXPECT_EQ(dialog.Speed(0, 0), nullptr);
    dialog.Box(2, CProbePortConfigDlgLogic::kReverseTx)->click();
    EXPECT_EQ(Fabric([](CSimFabric& f) { return f.PE(kProbeSwitch).Read(0x136C8, 2); }) & 0x80, 0x80u);
    EXPECT_EQ(dialog.Box(2, CProbePortConfigDlgLogic::kReverseTx)->checkState(), Qt::Checked);
    // Two lanes of four inverted show as neither.
    for (uint32_t lane = 0; lane < 2; ++lane)
        Fabric([lane](CSimFabric& f) { f.PE(kProbeSwitch).Write(0x1E40C + 0x40 * lane, 0x40000, 2); });
    dialog.Refresh();
    EXPECT_EQ(dialog.Box(1, CProbePortConfigDlgLogic::kInvertTx)->checkState(), Qt::PartiallyChecked);
    dialog.Box(1, CProbePortConfigDlgLogic::kInvertTx)->click();
    EXPECT_EQ(dialog.Box(1, CProbePortConfigDlgLogic::kInvertTx)->checkState(), Qt::Checked);
    EXPECT_FALSE(SaveScreen(dialog, "probe-port-config").empty());
}

TEST_F(ProbeToolsUi, TrafficGeneratorRunsFromItsWindowAndAsksBeforeClosing)
{
    CDataGenDlg window(Hal());
    ASSERT_TRUE(window.Bind(model.ActivePEs.GetAt(kProcessor), &connected, &model, [] {}));
    window.show();
    EXPECT_EQ(window.windowTitle(), "Traffic Generator - Node 1, DestID 65535");
    EXPECT_FALSE(window.ControlEdit()->isEnabled());
    EXPECT_FALSE(window.ProfileButton()->isEnabled());
    window.DestIDEdit()->setText("6");
    window.AddressEdit()->setText("E0000000h");
    window.SizeEdit()->setText("1000h");
    window.Slider()->setValue(250);
    EXPECT_EQ(window.RateText()->text(), "250");
    window.EnableBox()->click();
    ASSERT_TRUE(window.Logic().IsEnabled()) << prompt.LastText();
    EXPECT_TRUE(window.Timer()->isActive());
    EXPECT_FALSE(window.DestIDEdit()->isEnabled());
    EXPECT_TRUE(Probe().Generator().Read().running);
    EXPECT_EQ(Probe().Generator().Read().started.steps, (std::vector<DataGenStep>{{1, 250000}}));
    EXPECT_FALSE(SaveScreen(window, "traffic-generator").empty());
    prompt.QueueAnswer(IDNO);
    window.close();
    EXPECT_TRUE(window.isVisible());
    prompt.QueueAnswer(IDYES);
    window.close();
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(Probe().Generator().Read().running);
    EXPECT_FALSE(window.EnableBox()->isChecked());
}

TEST_F(ProbeToolsUi, ChoosingDynamicWithoutAProfileOpensTheEditor)
{
    CDataGenDlg window(Hal());
    ASSERT_TRUE(window.Bind(model.ActivePEs.GetAt(kProcessor), &connected, &model, [] {}));
    int opened = 0;
    window.SetProfileEditor(
        [&opened](CDataGenDlg& w)
        {
            ++opened;
            w.Logic().Steps() = {{2, 300000}};
            return true;
        });
    window.show();
    window.DynamicButton()->click();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(window.RateText()->text(), "300");
    EXPECT_FALSE(window.Slider()->isEnabled());
    EXPECT_TRUE(window.ProfileButton()->isEnabled());
}

TEST_F(ProbeToolsUi, ProfileEditorAddsRowsAndDrawsThem)
{
    std::vector<DataGenStep> steps = {{1, 100000}, {2, 400000}, {1, 250000}};
    bool repeat = false;
    CDynamicDGDlg editor;
    editor.SetProfile(500000, 20, &steps, &repeat);
    editor.SetRateCaption("Rate (1000 B/s)");
    editor.show();
    ASSERT_EQ(editor.List()->count(), 3);
    EXPECT_FALSE(editor.Button("Delete")->isEnabled());
    editor.List()->setCurrentRow(1);
    EXPECT_EQ(editor.RateEdit()->text(), "400");
    EXPECT_TRUE(editor.Button("Delete")->isEnabled());
    editor.DurationEdit()->setText("3");
    editor.RateEdit()->setText("50");
    editor.Button("Add")->click();
    EXPECT_EQ(editor.List()->count(), 4);
    EXPECT_EQ(editor.List()->currentRow(), 2);
    EXPECT_FALSE(SaveScreen(editor, "dynamic-traffic-generation").empty());
    editor.accept();
    EXPECT_EQ(steps.size(), 4u);
    EXPECT_EQ(steps[2], (DataGenStep{3, 50000}));
    EXPECT_FALSE(repeat);
}

TEST_F(ProbeToolsUi, ThePEMenuOpensOneGeneratorWindowPerPEAndTheProbeToolsOnTheHost)
{
    QWidget frame;
    ViewContext context;
    context.PE = kProcessor;
    CProbeTools tools(&frame, Hal(), model,
                      {.context = [&context] { return context; },
                       .isConnected = [this] { return connected; },
                       .repaint = [] {}});
    CCommandTable table(&frame);
    tools.DeclareCommands(table);
    auto menu = [&]
    {
        QMenu popup;
        tools.AddMenuCommands(ContextMenuChoice::kPEMenu, &popup, table);
        return MenuTexts(popup);
    };
    EXPECT_EQ(menu(), (QStringList{"Traffic &Generator...", "Port Configuration...",
                                   "Packet Capture Configuration..."}));
    connected = false;
    EXPECT_EQ(menu(), (QStringList{"Traffic &Generator...", "Port Configuration... (off)",
                                   "Packet Capture Configuration... (off)"}));
    context.PE = kTarget;
    EXPECT_EQ(menu(), QStringList{"Traffic &Generator..."});
    ASSERT_TRUE(table.Execute(CProbeTools::kTrafficGenerator));
    ASSERT_TRUE(table.Execute(CProbeTools::kTrafficGenerator));
    ASSERT_EQ(tools.TrafficWindows().size(), 1u);
    EXPECT_EQ(tools.TrafficWindows()[0]->Logic().NodeID(), int32_t(kTarget));
    context.PE = kSource;
    ASSERT_TRUE(table.Execute(CProbeTools::kTrafficGenerator));
    EXPECT_EQ(tools.TrafficWindows().size(), 2u);
    // A map without the PE takes its window away.
    model.ActivePEs.RemoveAt(kTarget);
    tools.Update();
    ASSERT_EQ(tools.TrafficWindows().size(), 1u);
    EXPECT_EQ(tools.TrafficWindows()[0]->Logic().NodeID(), int32_t(kSource));
    CProbeSetupDlgLogic* capture = tools.ShowCaptureSetup();
    ASSERT_NE(tools.CaptureWindow(), nullptr);
    EXPECT_EQ(capture, &tools.CaptureWindow()->Logic());
    EXPECT_TRUE(tools.CaptureWindow()->isVisible());
}
} // namespace
