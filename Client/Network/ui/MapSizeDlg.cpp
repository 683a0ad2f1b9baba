#include "MapSizeDlg.h"

#include "UserPrompt.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace
{
// A box for a size in pixels; it accepts any number, so that the range check is the dialog's own.
QSpinBox* SizeBox(int32_t value, QWidget* parent)
{
    auto* box = new QSpinBox(parent);
    box->setRange(0, 99999);
    box->setValue(value);
    return box;
}

QWidget* WithUnit(QWidget* box, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(box);
    layout->addWidget(new QLabel(QStringLiteral("Pixels"), row));
    return row;
}
} // namespace

CMapSizeDlg::CMapSizeDlg(CMapSizeDlgLogic& logic, QWidget* parent)
    : QDialog(parent), m_logic(logic), m_width(SizeBox(logic.Width, this)),
      m_height(SizeBox(logic.Height, this)),
      m_makeDefault(new QCheckBox(QStringLiteral("Make Default"), this))
{
    setWindowTitle(QStringLiteral("Set Map Size"));
    m_makeDefault->setChecked(logic.MakeDefault);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Width:"), WithUnit(m_width, this));
    form->addRow(QStringLiteral("Height:"), WithUnit(m_height, this));
    auto* fit = new QPushButton(QStringLiteral("&Fit To Current Map"), this);
    connect(fit, &QPushButton::clicked, this, &CMapSizeDlg::FitToCurrentMap);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this,
            [this]
            {
                if (TakeFields())
                    accept();
            });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_makeDefault);
    layout->addWidget(fit, 0, Qt::AlignLeft);
    layout->addWidget(buttons);
}

bool CMapSizeDlg::TakeFields()
{
    CMapSizeDlgLogic taken = m_logic;
    taken.Width = m_width->value();
    taken.Height = m_height->value();
    taken.MakeDefault = m_makeDefault->isChecked();
    std::string message;
    if (!taken.Validate(message))
    {
        ShowMessage(message, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    m_logic = taken;
    return true;
}

// Shows the content's size and closes as OK does.
void CMapSizeDlg::FitToCurrentMap()
{
    m_logic.FitToCurrentMap();
    m_width->setValue(m_logic.Width);
    m_height->setValue(m_logic.Height);
    if (TakeFields())
        accept();
}
