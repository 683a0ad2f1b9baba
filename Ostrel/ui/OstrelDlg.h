#pragma once

#include "OstrelLog.h"
#include "OstrelLogic.h"

#include <QDialog>

#include <array>
#include <functional>

class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;

// The Tarnwick Probe Configuration Tool's window: the three image rows, the settings fields, the log
// list and its folder. A view over COstrelLogic.
class COstrelDlg : public QDialog
{
    Q_OBJECT

public:
    // Asks for a folder (the log folder); false when cancelled.
    using FolderChooser = std::function<bool(const std::string& title, std::string& folder)>;

    COstrelDlg(ProbeAutomationFactory factory, FolderChooser chooseFolder, QWidget* parent = nullptr);

    // What opening does once the window shows: the log folder, the connection and the probe's model.
    void Start();

    // For tests.
    QLineEdit* PathEdit(ImageKind kind) const { return m_rows[size_t(kind)].path; }
    QPushButton* UpdateButton(ImageKind kind) const { return m_rows[size_t(kind)].update; }
    QListWidget* LogList() const { return m_logList; }
    SettingsForm Form() const;
    void ShowForm(const SettingsForm& form);
    void RunUpdateImage(ImageKind kind);
    void RunUpdateSettings();
    void RunReadSettings();

private:
    struct ImageRow
    {
        QLineEdit* path = nullptr;
        QPushButton* browse = nullptr;
        QPushButton* update = nullptr;
    };

    QWidget* BuildImages();
    QWidget* BuildSettings();
    QWidget* BuildLog();
    void ApplyModel();
    void Browse(ImageKind kind);
    void ChooseLogFolder();
    void ShowLogFolder();
    void AddLogLine(const std::string& line);
    void ShowAbout();

    COstrelLog m_log;
    COstrelLogic m_logic;
    FolderChooser m_chooseFolder;
    std::array<ImageRow, 3> m_rows;
    QRadioButton* m_dhcp = nullptr;
    QRadioButton* m_static = nullptr;
    QLineEdit* m_hostName = nullptr;
    QLineEdit* m_ipAddress = nullptr;
    QLineEdit* m_ipMask = nullptr;
    QLineEdit* m_gateway = nullptr;
    std::array<QLineEdit*, 6> m_mac{};
    std::array<QRadioButton*, 4> m_speed{}; // by speed code
    QLineEdit* m_smallId = nullptr;
    QLineEdit* m_largeId = nullptr;
    QListWidget* m_logList = nullptr;
    QLineEdit* m_logFile = nullptr;
    QProgressBar* m_progress = nullptr;
};
