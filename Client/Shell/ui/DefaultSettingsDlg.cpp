/*
 * Shows the stored default settings as three groups of widgets and writes them back on OK. The
 * constructor loads m_logic first, and each group then fills its widgets from it. On OK, ToLogic
 * copies all widgets back and Store checks and saves them; an error text keeps the dialog open.
 * Texts and widgets are matched by index with the arrays in m_logic, so the order of the tables
 * below is part of the contract.
 */
#include "DefaultSettingsDlg.h"

#include "UserPrompt.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace
{
// Entry i describes m_logic.Warnings[i], so the order must not change on its own.
const char* const kWarningTexts[] = {
    "Use of Port/Lane Mapping dialog may cause links to go down.",
    "Not changing the port speed of the link partner could cause the link to go down.",
    "No software update information is available at this time.  This could potentially be due to a problem "
    "accessing the internet.",
    "You must ensure that the file you load is compatible with the PE that you have selected."};

// Entry i is the question for m_logic.Answers[i]. Moving the host ID question also means changing
// kUseDefaultHostID.
const char* const kQuestions[] = {"Download routing tables only for the ports in use",
                                  "Upload routing tables only for the ports in use",
                                  "After discovery, arrange the PEs by the active map",
                                  "After discovery, arrange the PEs by the template map",
                                  "Eliminate PE overlaps in automatic placement",
                                  "Log discovery progress",
                                  "Give the host PE the default destination ID before discovery",
                                  "Upload register values when adding registers to the register editor"};

// Entry i labels m_logic.VDIDCounts[i].
const char* const kCountLabels[] = {
    "Switches:", "Endpoints with Accept All:", "Endpoints without specific VDID support:",
    "Endpoints with secondary destination IDs:"};

// The place of the host ID question in kQuestions, counted from 0.
constexpr int kUseDefaultHostID = 6;
} // namespace

CDefaultSettingsDlg::CDefaultSettingsDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(tr("Default Settings"));
    // Must come before the boxes are built, as they take their initial values from m_logic.
    m_logic.Load();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(WarningsBox());
    layout->addWidget(AnswersBox());
    layout->addWidget(NumbersBox());
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDefaultSettingsDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CDefaultSettingsDlg::reject);
}

QWidget* CDefaultSettingsDlg::WarningsBox()
{
    auto* box = new QGroupBox(tr("Warnings"), this);
    auto* grid = new QGridLayout(box);
    for (size_t i = 0; i < m_warnings.size(); ++i)
    {
        auto* text = new QLabel(tr(kWarningTexts[i]), box);
        text->setWordWrap(true);
        m_warnings[i] = new QCheckBox(tr("Do not display this warning"), box);
        // A ticked box means the warning is suppressed, so Warnings[i] is true when the warning is
        // not to be shown.
        m_warnings[i]->setChecked(m_logic.Warnings[i]);
        grid->addWidget(text, int(i), 0);
        grid->addWidget(m_warnings[i], int(i), 1);
    }
    grid->setColumnStretch(0, 1);
    return box;
}

// Builds one row per question, with a radio button for each answer. The button's id in its group
// is the answer constant itself, so reading and setting an answer needs no translation.
QWidget* CDefaultSettingsDlg::AnswersBox()
{
    auto* box = new QGroupBox(tr("Default Behaviour"), this);
    auto* grid = new QGridLayout(box);
    for (size_t i = 0; i < m_answers.size(); ++i)
    {
        const bool hostID = i == kUseDefaultHostID;
        grid->addWidget(new QLabel(tr(kQuestions[i]), box), int(i), 0);
        // Each row needs its own group. All the radio buttons share one parent, and without groups
        // Qt would let only one be checked in the whole box.
        m_answers[i] = new QButtonGroup(box);
        const std::pair<int, const char*> buttons[] = {
            {CDefaultSettingsDlgLogic::kPrompt, hostID ? "Prompt for value" : "Prompt"},
            {CDefaultSettingsDlgLogic::kYes, "Yes"},
            {CDefaultSettingsDlgLogic::kNo, "No"}};
        for (int b = 0; b < 3; ++b)
        {
            auto* radio = new QRadioButton(tr(buttons[b].second), box);
            m_answers[i]->addButton(radio, buttons[b].first);
            // The host's ID is never left unset without asking: that group has no No.
            radio->setVisible(!(hostID && b == 2));
            // The hidden button stays in the group and in the grid, so the columns of all rows
            // line up; disabling it as well keeps it out of the user's reach.
            radio->setEnabled(!(hostID && b == 2));
            grid->addWidget(radio, int(i), 1 + b);
        }
        // button() returns null for an id that no button has. A stored answer outside the three
        // then leaves the row without a choice, and ToLogic reads that as kPrompt.
        if (QAbstractButton* chosen = m_answers[i]->button(m_logic.Answers[i]))
            chosen->setChecked(true);
    }
    grid->setColumnStretch(0, 1);
    return box;
}

QWidget* CDefaultSettingsDlg::NumbersBox()
{
    auto* box = new QGroupBox(tr("Destination IDs"), this);
    auto* form = new QFormLayout(box);
    // The IDs are handled as text throughout; nothing is parsed or checked until Store.
    m_smallHost = new QLineEdit(QString::fromStdString(m_logic.SmallHostID), box);
    m_largeHost = new QLineEdit(QString::fromStdString(m_logic.LargeHostID), box);
    form->addRow(tr("Small TT Value:"), m_smallHost);
    form->addRow(tr("Large TT Value:"), m_largeHost);
    for (size_t i = 0; i < m_vdidCounts.size(); ++i)
    {
        m_vdidCounts[i] = new QLineEdit(QString::fromStdString(m_logic.VDIDCounts[i]), box);
        form->addRow(tr(kCountLabels[i]), m_vdidCounts[i]);
    }
    m_acceptAllFirst = new QRadioButton(tr("Accept All Mode over Secondary Destination IDs"), box);
    // These two need no button group: they are the only radio buttons in this box, and Qt makes
    // siblings exclusive. A stored value of 1 selects the first, and every other value the second.
    m_secondaryFirst = new QRadioButton(tr("Secondary Destination IDs over Accept All Mode"), box);
    (m_logic.ImplementVDIDsUsing == 1 ? m_acceptAllFirst : m_secondaryFirst)->setChecked(true);
    form->addRow(m_acceptAllFirst);
    form->addRow(m_secondaryFirst);
    return box;
}

// Copies every widget into m_logic, the reverse of the three box builders. A setting added to one
// of them has to be added here too, or its change is lost on OK.
void CDefaultSettingsDlg::ToLogic()
{
    for (size_t i = 0; i < m_warnings.size(); ++i)
        m_logic.Warnings[i] = m_warnings[i]->isChecked();
    // checkedId() is -1 when no button of the row is checked, and this becomes kPrompt, so the
    // user is asked rather than an answer assumed.
    for (size_t i = 0; i < m_answers.size(); ++i)
        m_logic.Answers[i] =
            m_answers[i]->checkedId() < 0 ? CDefaultSettingsDlgLogic::kPrompt : m_answers[i]->checkedId();
    m_logic.SmallHostID = m_smallHost->text().toStdString();
    m_logic.LargeHostID = m_largeHost->text().toStdString();
    for (size_t i = 0; i < m_vdidCounts.size(); ++i)
        m_logic.VDIDCounts[i] = m_vdidCounts[i]->text().toStdString();
    // Writes only 1 or 2, so any other value that was loaded becomes 2 on OK.
    m_logic.ImplementVDIDsUsing = m_acceptAllFirst->isChecked() ? 1 : 2;
}

// Reached through OK; Cancel goes to reject and so never calls ToLogic or Store.
void CDefaultSettingsDlg::accept()
{
    ToLogic();
    // An empty text means success. Otherwise the text is shown and the dialog stays open, with the
    // entries still in the fields to be corrected.
    const std::string error = m_logic.Store();
    if (!error.empty())
    {
        ShowMessage(error, MB_OK | MB_ICONERROR);
        return;
    }
    QDialog::accept();
}
