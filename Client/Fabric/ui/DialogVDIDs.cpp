/*
 * Lets the user pick how virtual destination IDs are implemented and edit the list of IDs. The
 * logic object holds the mode and decides what is enabled: a click on a mode goes to it first, and
 * Refresh then copies its state back to the widgets. The list text travels separately, read from
 * the logic at start and after an automatic choice, and handed back only on OK.
 */
#include "DialogVDIDs.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using Mode = CDialogVDIDsLogic::Mode;

CDialogVDIDs::CDialogVDIDs(CDialogVDIDsLogic& logic, QWidget* parent)
    : QDialog(parent), m_logic(logic), m_supported(new QLabel(this)), m_edit(new QLineEdit(this)),
      m_choose(new QPushButton(QStringLiteral("Choose unique IDs for me"), this))
{
    setWindowTitle(QStringLiteral("Virtual Destination ID Configuration"));
    auto* layout = new QVBoxLayout(this);
    auto* modes = new QGroupBox(QStringLiteral("Implement Virtual Destination IDs using"), this);
    auto* modesLayout = new QVBoxLayout(modes);
    const std::pair<Mode, const char*> texts[] = {{Mode::kAcceptAll, "Accept All Mode"},
                                                  {Mode::kSecondaryIDs, "Secondary Destination IDs"},
                                                  {Mode::kDisabled, "Disabled"}};
    for (const auto& [mode, text] : texts)
    {
        m_modes[mode] = new QRadioButton(QString::fromUtf8(text), modes);
        modesLayout->addWidget(m_modes[mode]);
        // The clicked signal fires for user action but not for setChecked, so Refresh can check a
        // button without re-entering ChooseMode. The init-capture is there because a lambda could
        // not capture a structured binding directly before C++20.
        connect(m_modes[mode], &QRadioButton::clicked, this, [this, mode = mode] { ChooseMode(mode); });
    }
    modesLayout->addWidget(m_supported);
    layout->addWidget(modes);
    auto* ids = new QGroupBox(QStringLiteral("Virtual Destination IDs"), this);
    auto* idsLayout = new QVBoxLayout(ids);
    auto* hint =
        new QLabel(QStringLiteral("Enter a comma-separated list of virtual destination IDs that you wish to "
                                  "assign to this PE, or press \"Assign Automatically\" below to have "
                                  "Tarnwick select unused VDIDs for you."),
                   ids);
    hint->setWordWrap(true);
    idsLayout->addWidget(hint);
    idsLayout->addWidget(m_edit);
    idsLayout->addWidget(m_choose);
    layout->addWidget(ids);
    connect(m_choose, &QPushButton::clicked, this,
            [this]
            {
                if (m_logic.ChooseUniqueIDs())
                    m_edit->setText(QString::fromStdString(m_logic.EditText()));
            });
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDialogVDIDs::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CDialogVDIDs::reject);
    layout->addWidget(buttons);
    m_modes[Mode::kSecondaryIDs]->setEnabled(logic.CanUseSecondaryIDs());
    m_modes[Mode::kAcceptAll]->setEnabled(logic.CanUseAcceptAll());
    // Start comes before the first reads of the text and the mode, so the widgets show the state
    // it leaves.
    m_logic.Start();
    m_edit->setText(QString::fromStdString(m_logic.EditText()));
    Refresh();
}

void CDialogVDIDs::ChooseMode(Mode mode)
{
    m_logic.OnMode(mode);
    Refresh();
}

// Checking one radio button clears the others, because they share a parent and are auto-exclusive.
// The list text is not touched, so what the user typed survives a change of mode.
void CDialogVDIDs::Refresh()
{
    m_modes[m_logic.CurrentMode()]->setChecked(true);
    m_supported->setText(QString::fromStdString(m_logic.SupportedText()));
    m_edit->setEnabled(m_logic.ListEnabled());
    m_choose->setEnabled(m_logic.ListEnabled());
}

void CDialogVDIDs::accept()
{
    // The text is passed on even while the field is disabled. On false the dialog stays open.
    if (m_logic.Ok(m_edit->text().toStdString()))
        QDialog::accept();
}
