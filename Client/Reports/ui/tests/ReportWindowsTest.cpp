// The reports written from the windows that ask for them, over a map of the simulated fabric: the
// frame's PE and routing-table reports, the bit-error-rate monitor's Report button, the register
// editor's and the watch window's Generate Report; the report folders' dialog; a page as a browser
// shows it.
#include "../../../Registers/tests/ModuleLibraries.h"
#include "BitErrorRatesDlg.h"
#include "CommandTable.h"
#include "FrameCommands.h"
#include "MapRouteResolver.h"
#include "MonitorFabric.h"
#include "RecordingDesktopOpener.h"
#include "RegisterDlg.h"
#include "RegisterInfoCache.h"
#include "RegisterLibrarySource.h"
#include "ReportCommands.h"
#include "ReportDirsDlg.h"
#include "RioHal.h"
#include "SafeFile.h"
#include "ScreenShot.h"
#include "SettingsStore.h"
#include "TemporarySettings.h"
#include "WatchDlg.h"
#include "WatchRequest.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTextBrowser>
#include <QToolButton>
#include <QUrl>

#include <gmock/gmock.h>

using ::testing::HasSubstr;

namespace
{
class ReportWindows : public MonitorFabric
{
protected:
    ReportWindows()
    {
        for (const char* kind : {"PEReportDir", "PMReportDir", "RegReportDir", "RTReportDir", "WWReportDir"})
            WriteRegString("Directories", kind, Out(kind), HIVE_USER);
        model.SetPathName("/maps/lab <1>.twm");
        reports.Declare(table);
        routes.SetLists(&model.ActivePEs, &model.ActiveConnections);
    }
    std::string Out(const std::string& kind) const { return (settings.Folder() / kind).string() + "/"; }
    std::string Page(const std::string& kind, const std::string& title) const
    {
        std::string bytes;
        EXPECT_EQ(ReadFileLimited(Out(kind) + title + ".HTM", 1 << 24, bytes), FileReadResult::Ok) << title;
        return bytes;
    }

    CTemporarySettings settings;
    CRecordingDesktopOpener opener;
    QWidget frame;
    CReportCommands reports{&frame, model};
    CCommandTable table{&frame};
    CMapRouteResolver routes{*CRioHal::GetInstance()};
};
} // namespace

TEST_F(ReportWindows, EachWindowWritesItsReport)
{
    Serve("0x0500", "0x000D");
    PE(kSwitch).NumLocalPorts = 8;
    EXPECT_EQ(reports.MapName(), "lab <1>.twm");

    auto run = [this](int32_t id)
    {
        QAction* action = table.Find(id);
        CCommandTable::UpdateAction(action); // as the menu opening does
        ASSERT_TRUE(action->isEnabled());
        action->trigger();
    };
    run(FrameCommand::kGeneratePEReport);
    const std::string pePage = Page("PEReportDir", "PE Info Report");
    EXPECT_THAT(pePage, HasSubstr("Map: lab &lt;1&gt;.twm<br>"));
    EXPECT_THAT(pePage,
                HasSubstr("<td>PE1</td><td>Switch</td><td>0500h</td><td>000Dh</td><td>8 - 8 Bit Parallel "
                          "RapidIO</td><td>One per ingress port</td>"));
    run(FrameCommand::kGenerateRoutingReport);
    EXPECT_THAT(Page("RTReportDir", "Routing Table Report"),
                HasSubstr("<tr><td>0001h</td><td class=\"number\">0</td></tr>"));

    // The bit-error-rate monitor's Report button, after a run with injected errors.
    Fabric(
        [](CSimFabric& f)
        {
            f.SetPortCrcErrors(1, 1, 0.5);
            return 0;
        });
    StartTraffic(10);
    CBitErrorRatesDlg monitor(*CRioHal::GetInstance());
    monitor.SetReportWriter(reports.MonitorReportWriter());
    monitor.Logic().SetTarget(&PE(kSwitch), 1, &model.ActivePEs, &model.ActiveConnections, &connected);
    monitor.EnableButton()->click();
    for (int i = 0; i < 2; ++i)
    {
        clock.Advance(1000);
        monitor.Logic().Tick();
    }
    monitor.ReportButton()->click();
    const std::string pmPage = Page("PMReportDir", "Performance Report");
    EXPECT_THAT(pmPage, HasSubstr("<h2>Bit Error Rate Monitor</h2>"));
    EXPECT_THAT(pmPage, HasSubstr("<h3>Inbound CRC Errors</h3>"));
    EXPECT_THAT(pmPage, HasSubstr("<td class=\"number\">10.0</td>"));
    EXPECT_EQ(opener.opened.size(), 3u);

    // A page as the browser shows it, with its style sheet, logo and node bitmaps beside it.
    QTextBrowser browser;
    browser.setSearchPaths({QString::fromStdString(Out("PEReportDir"))});
    browser.setSource(QUrl::fromLocalFile(QString::fromStdString(Out("PEReportDir") + "PE Info Report.HTM")));
    browser.resize(900, 360);
    browser.show();
    EXPECT_THAT(browser.toPlainText().toStdString(), HasSubstr("One per ingress port"));
    EXPECT_FALSE(SaveScreen(browser, "pe-report-page").empty());
}

TEST_F(ReportWindows, TheRegisterEditorAndTheWatchWindowWriteTheirReports)
{
    Serve("0x0578", "0x000D");
    // The register editor's open registers with their values read from the switch.
    CModuleLibraries modules;
    CRegisterDlg editor(*CRioHal::GetInstance(), modules, routes);
    editor.SetConnectedFlag(&connected);
    editor.SetMapName([this] { return reports.MapName(); });
    editor.Commands().Find(CRegisterDlg::kGenerateReport)->trigger();
    EXPECT_EQ(prompt.LastText(), "There are no valid register values to report.");
    prompt.QueueAnswer(IDYES);
    ASSERT_TRUE(editor.OpenRegister("Command and Status Registers", 3, -1, PE(kSwitch), kAccessRapidIO))
        << prompt.LastText();
    editor.Editor().UploadAll();
    editor.Commands().Find(CRegisterDlg::kGenerateReport)->trigger();
    const std::string regPage = Page("RegReportDir", "Register Report");
    EXPECT_THAT(regPage, HasSubstr("Node 2 - PE1"));
    EXPECT_THAT(regPage, HasSubstr("<td>Offset: 0x"));

    // The watch window's items and log.
    CWatchDlg watch(*CRioHal::GetInstance(), model.WatchList, routes);
    watch.SetMapName([this] { return reports.MapName(); });
    WatchRequest request;
    request.PEID = kEp5;
    request.DestID = 5;
    request.RegName = "Base <Device> ID";
    request.FieldName = "<All>";
    request.Offset = 0x60;
    watch.Poller().AddWatchItem(request);
    watch.GenerateReport();
    EXPECT_THAT(Page("WWReportDir", "Watch Window Report"),
                HasSubstr("<td>Base &lt;Device&gt; ID</td><td>&lt;All&gt;</td>"));

    EXPECT_EQ(opener.opened.size(), 2u);
}

TEST_F(ReportWindows, TheFolderDialogStoresWhatIsTyped)
{
    CReportDirsDlgLogic logic;
    CReportDirsDlg dialog(logic);
    EXPECT_EQ(dialog.windowTitle(), "Report Directory Locations");
    EXPECT_EQ(dialog.PathEdit(1)->text().toStdString(), Out("PMReportDir"));
    EXPECT_EQ(dialog.BrowseButton(4)->text(), "...");
    dialog.PathEdit(3)->setText("  /srv/reports/rt  ");
    dialog.show();
    EXPECT_FALSE(SaveScreen(dialog, "report-directories").empty());
    dialog.accept();
    std::string stored;
    ReadRegString("Directories", "RTReportDir", "", stored, HIVE_USER);
    EXPECT_EQ(stored, "/srv/reports/rt/");
}
