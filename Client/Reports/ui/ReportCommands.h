#pragma once

#include "PerfMonReportData.h"

#include <QObject>

#include <string>

class CCommandTable;
class CNetworkModel;
class QWidget;

// The frame's Reports menu: the PE and routing-table reports of the active map, the report folders'
// dialog, and the writer of the monitors' performance reports, each named after the map file.
class CReportCommands : public QObject
{
    Q_OBJECT
public:
    CReportCommands(QWidget* frame, CNetworkModel& model);
    void Declare(CCommandTable& table);
    // What the monitors' Report buttons call.
    PerfMonReportWriter MonitorReportWriter() const;
    // The map file's name ("" for a map never saved).
    std::string MapName() const;

private:
    void GeneratePEReport();
    void GenerateRoutingReport();
    void ShowReportDirectories();
    QWidget* m_frame;
    CNetworkModel& m_model;
};
