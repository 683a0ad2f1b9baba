#include "ReportCommands.h"

#include "CommandTable.h"
#include "FrameCommands.h"
#include "NetworkModel.h"
#include "PEReport.h"
#include "PerfMonReport.h"
#include "ReportDirsDlg.h"
#include "RoutingTableReport.h"
#include "WaitCursor.h"

#include <QWidget>

#include <filesystem>

CReportCommands::CReportCommands(QWidget* frame, CNetworkModel& model)
    : QObject(frame), m_frame(frame), m_model(model)
{
}

std::string CReportCommands::MapName() const
{
    return std::filesystem::path(m_model.GetPathName()).filename().string();
}

PerfMonReportWriter CReportCommands::MonitorReportWriter() const
{
    return [this](const PerfMonReportData& data)
    {
        CWaitCursor wait;
        CPerfMonReport::Write(data, MapName());
    };
}

void CReportCommands::Declare(CCommandTable& table)
{
    auto hasPEs = [this] { return m_model.ActivePEs.GetCount() > 0; };
    table.Add({.id = FrameCommand::kGeneratePEReport,
               .text = "Generate PE Info Report",
               .statusTip = "Write a web page of the map's PEs and open it",
               .enabled = WhenIdle(hasPEs),
               .handler = [this] { GeneratePEReport(); }});
    table.Add({.id = FrameCommand::kGenerateRoutingReport,
               .text = "Generate Routing Table Report",
               .statusTip = "Write a web page of the map's switch routing tables and open it",
               .enabled = WhenIdle(hasPEs),
               .handler = [this] { GenerateRoutingReport(); }});
    table.Add({.id = FrameCommand::kReportDirectories,
               .text = "Report Directories...",
               .statusTip = "Choose the folders the reports are written to",
               .handler = [this] { ShowReportDirectories(); }});
}

void CReportCommands::GeneratePEReport()
{
    CWaitCursor wait;
    CPEReport report;
    report.SetMapName(MapName());
    report.Generate(m_model.ActivePEs);
}

void CReportCommands::GenerateRoutingReport()
{
    CWaitCursor wait;
    CRoutingTableReport report;
    report.SetMapName(MapName());
    report.Generate(m_model.ActivePEs);
}

void CReportCommands::ShowReportDirectories()
{
    CReportDirsDlgLogic logic;
    CReportDirsDlg dialog(logic, m_frame);
    dialog.exec();
}
