#pragma once

#include "DebugLogging.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QLineEdit;

// The Debug Logging dialog: each category's box switches it at once; the log can be emptied and shown,
// and a debug key file made for a day.
class CDebugLoggingDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CDebugLoggingDlg(QWidget* parent = nullptr);

    QCheckBox* CategoryBox(int category) const { return m_boxes[size_t(category - 1)]; }

private:
    void CreateDebugKey();

    CDebugLogging m_logging;
    std::array<QCheckBox*, DEBUG_LOG_CATEGORIES> m_boxes{};
    QLineEdit* m_day = nullptr;
    QLineEdit* m_month = nullptr;
    QLineEdit* m_year = nullptr;
};
