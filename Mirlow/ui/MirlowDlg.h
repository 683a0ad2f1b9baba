#pragma once

#include "MirlowLogic.h"

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

// The Tarnwick Update Manager's dialog: the newest version and its file's size, "Download Now", the
// progress bar (shown while a download runs) and the status line. A view over CMirlowLogic.
class CMirlowDlg : public QDialog
{
    Q_OBJECT

public:
    explicit CMirlowDlg(CMirlowLogic& logic, QWidget* parent = nullptr);

    // What opening does: loads the release information and shows what it says.
    void Open();
    // While an automation client holds the program, closing only hides the dialog.
    void SetHeldByClient(bool held) { m_held = held; }

    QPushButton* DownloadButton() const { return m_download; }
    QString VersionText() const;
    QString SizeText() const;

    void done(int result) override;

private:
    void Download();
    void ShowAbout();

    CMirlowLogic& m_logic;
    QLabel* m_version;
    QLabel* m_size;
    QLabel* m_status;
    QProgressBar* m_progress;
    QPushButton* m_download;
    bool m_held = false;
};
