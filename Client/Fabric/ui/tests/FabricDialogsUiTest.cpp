// The discovery dialogs as a person sees them, and the Tarnwick window after a Standard Discovery of the
// tree of 20 through the simulated probe.
#include "../../../Shell/ui/tests/FrameProbeLink.h"
#include "../../tests/FabricSample.h"
#include "ChildView.h"
#include "DataEntryDlg.h"
#include "DestIDAmbiguity.h"
#include "DialogVDIDs.h"
#include "EnumerationDlg.h"
#include "FabricMaintTarget.h"
#include "FabricParser.h"
#include "FrameCommands.h"
#include "MainFrame.h"
#include "ManualClock.h"
#include "PEList.h"
#include "RioHal.h"
#include "ScreenShot.h"
#include "ScriptedPrompt.h"
#include "SettingsStore.h"
#include "SimProbeServer.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace
{
using Control = CEnumerationDlgLogic::Control;

class FabricUi : public ::testing::Test
{
protected:
    FabricUi()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tarnwick-fabric-ui-XXXXXX").string();
        m_dir = mkdtemp(pattern.data()) ? pattern : "";
        setenv("TARNWICK_CONFIG_HOME", m_dir.c_str(), 1);
        ResetSettingsStore();
    }
    ~FabricUi() override
    {
        unsetenv("TARNWICK_CONFIG_HOME");
        ResetSettingsStore();
        std::filesystem::remove_all(m_dir);
    }
    CScriptedPrompt prompt;
    CManualClock clock;

private:
    std::filesystem::path m_dir;
};
} // namespace

TEST_F(FabricUi, OptionsDialogFollowsTheEnumerateBox)
{
    CEnumerationDlgLogic logic;
    CEnumerationDlg dialog(logic, nullptr);
    EXPECT_EQ(dialog.windowTitle(), "Standard Discovery");
    EXPECT_TRUE(dialog.Button(Control::kNoLocks)->isChecked());
    EXPECT_FALSE(dialog.Edit(Control::kHostDestID)->isEnabled());
    EXPECT_FALSE(dialog.Button(Control::kUploadRegisters)->isEnabled());
    dialog.Edit(Control::kScanSeq)->setText("5, 6");
    dialog.Button(Control::kEnumerate)->click();
    EXPECT_TRUE(dialog.Edit(Control::kHostDestID)->isEnabled());
    EXPECT_FALSE(dialog.Button(Control::kUploadRoutingTables)->isEnabled());
    EXPECT_EQ(dialog.Edit(Control::kScanSeq)->text(), "5, 6") << "a click keeps what was typed";
    SaveScreen(dialog, "standard-discovery-options");
    dialog.Edit(Control::kHostDestID)->setText("256");
    dialog.accept();
    EXPECT_EQ(prompt.LastText(), "Value is out of range. Must be 0..254");
    EXPECT_EQ(dialog.result(), 0);
    dialog.Edit(Control::kHostDestID)->setText("2");
    dialog.accept();
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
    EXPECT_EQ(logic.Options().ScanIDs, (std::vector<uint32_t>{5, 6}));
    EXPECT_TRUE(logic.Options().Enumerate);
}

TEST_F(FabricUi, VdidAndAmbiguityDialogs)
{
    SetDefaultDestIDSize(8);
    CPEList pes;
    auto pe = std::make_unique<CPEPrimitive>();
    pe->UsesDestID = true;
    pe->ShortDestID = 0x20;
    pe->VDID_Caps = 3;
    pe->VDID_NumSecondaryIDs = 2;
    pe->TypeFlags = CPEPrimitive::kProcessor;
    CPEPrimitive& target = *pes.Append(std::move(pe));
    CDialogVDIDsLogic logic;
    logic.SetTarget(target, pes);
    CDialogVDIDs dialog(logic, nullptr);
    EXPECT_TRUE(dialog.ModeButton(CDialogVDIDsLogic::kDisabled)->isChecked());
    EXPECT_FALSE(dialog.Edit()->isEnabled());
    dialog.ModeButton(CDialogVDIDsLogic::kSecondaryIDs)->click();
    EXPECT_TRUE(dialog.Edit()->isEnabled());
    dialog.Edit()->setText("30h, 31h");
    SaveScreen(dialog, "vdid-configuration");
    dialog.accept();
    EXPECT_EQ(target.VDID_NumShortIDs, 2);

    CDestIDAmbiguityLogic ambiguity;
    CPEPrimitive other;
    other.SetID(1);
    other.ShortDestID = 5;
    ambiguity.Start(other, target);
    CDestIDAmbiguity choose(ambiguity, nullptr);
    EXPECT_FALSE(choose.List(true)->isEnabled());
    choose.List(false)->setCurrentRow(2);
    EXPECT_EQ(ambiguity.GetTargetDestID(), 0x31);
}

// Connect with the frame's Connect command, run Standard Discovery (Alt+D) with enumeration, see the map.
TEST_F(FabricUi, MainWindowAfterDiscoveringTheTreeOf20)
{
    auto fabric = std::make_shared<CSimFabric>();
    std::string error;
    ASSERT_TRUE(CFabricParser::Parse(ReadSample("tree-of-20.fab"), *fabric, error)) << error;
    CSimProbeServer server{ProbeSimConfig{}};
    ASSERT_TRUE(server.Start(error)) << error;
    server.Probe().SetTarget(std::make_shared<CFabricMaintTarget>(fabric));
    CRioHal::GetInstance()->SetReplyTimeoutMs(3000);
    {
        CMainFrame frame;
        AnswerConnectWithProbe(frame, server);
        ASSERT_TRUE(frame.RunCommand(FrameCommand::kConnect));
        ASSERT_TRUE(frame.Logic().IsConnected()) << prompt.LastText();
        EXPECT_EQ(frame.Action(FrameCommand::kStandardDiscovery)->shortcut(),
                  QKeySequence(QStringLiteral("Alt+D")));
        frame.UpdateCommands();
        ASSERT_NE(frame.Action(FrameCommand::kStandardDiscoveryFromPE), nullptr);
        EXPECT_TRUE(frame.Action(FrameCommand::kStandardDiscoveryFromPE)->isEnabled());
        auto previous = CEnumerationDlgLogic::SetRunner(
            [](CEnumerationDlgLogic& logic)
            {
                logic.Start();
                logic.OnCheck(Control::kEnumerate, true);
                return logic.Ok() == 0;
            });
        prompt.QueueAnswer(IDNO); // no discovery log
        prompt.QueueAnswer(IDYES);
        ASSERT_TRUE(frame.RunCommand(FrameCommand::kStandardDiscovery));
        CEnumerationDlgLogic::SetRunner(previous);
        int real = 0;
        for (const auto& pe : frame.Logic().Model().ActivePEs)
            real += !(pe->TypeFlags & (CPEPrimitive::kNull | CPEPrimitive::kUnknown));
        EXPECT_EQ(real, 31) << prompt.LastText();
        EXPECT_TRUE(frame.Logic().IsModified());
        frame.setMinimumSize(1100, 800);
        frame.show();
        QApplication::processEvents();
        frame.View().horizontalScrollBar()->setValue(0);
        frame.View().verticalScrollBar()->setValue(0);
        SaveScreen(frame, "main-window-tree-of-20");
        frame.Logic().DisconnectTarget();
    }
    CRioHal::GetInstance()->SetReplyTimeoutMs(10000);
}
