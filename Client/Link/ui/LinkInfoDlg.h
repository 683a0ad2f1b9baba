#pragma once

#include "LinkInfoDlgLogic.h"

#include <QDialog>

class QTextEdit;

// The link status report: the runs given with AddText, each in its own character format and indent.
class CLinkInfoDlg : public QDialog
{
    Q_OBJECT

public:
    explicit CLinkInfoDlg(QWidget* parent);

    // colour is 0x00BBGGRR, indent in twips. At most 100 runs; later ones are dropped.
    bool AddText(const std::string& text, bool bold, bool italic, bool underline, int32_t indent,
                 uint32_t colour, bool lineEnd);
    // Puts the report into the text box; done when the dialog is shown.
    void Render();
    QTextEdit* Report() const { return m_report; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    CLinkInfoDlgLogic m_logic;
    QTextEdit* m_report;
};
