#pragma once

#include "PEInfoDialogLogic.h"

#include <QDialog>

#include <map>

class QWidget;

// "Processing Element Information": the texts the caller put in the logic, the common name and the
// comment editable; OK hands the edits back to the logic.
class CPEInfoDialog : public QDialog
{
    Q_OBJECT

public:
    CPEInfoDialog(CPEInfoDialogLogic& texts, QWidget* parent);

    // The widget showing control, or nullptr.
    QWidget* Field(CPEInfoDialogLogic::Control control) const;

    void accept() override;

private:
    CPEInfoDialogLogic& m_texts;
    std::map<CPEInfoDialogLogic::Control, QWidget*> m_fields;
};
