/*
 * Shows the register search options and runs a search through a callback supplied by the owner.
 * The search logic holds the options, history and status, and the widgets mirror them: the
 * constructor fills the widgets from it, and FindNext writes the check boxes back, searches, then
 * shows the new history and status.
 */
#include "FindRegisterDlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CFindRegisterDlg::CFindRegisterDlg(Search search, QWidget* parent)
    : QDialog(parent), m_search(std::move(search))
{
    setWindowTitle("Find Registers");
    setModal(false);
    // Loading comes first because the check boxes and the drop-down list are filled from the logic
    // further down.
    m_logic.Load();
    m_text = new QComboBox(this);
    m_text->setEditable(true);
    m_text->setMinimumContentsLength(30);
    auto* fields = new QGridLayout;
    fields->addWidget(m_names = new QCheckBox("Register Names", this), 0, 0);
    fields->addWidget(m_titles = new QCheckBox("Group Titles", this), 0, 1);
    fields->addWidget(m_offsets = new QCheckBox("Register Offsets (hex)", this), 1, 0);
    fields->addWidget(m_bitfields = new QCheckBox("Bitfield Names", this), 1, 1);
    auto* box = new QGroupBox("Search", this);
    box->setLayout(fields);
    m_matchCase = new QCheckBox("Match Case", this);
    m_regex = new QCheckBox("Use Regular Expressions", this);
    m_status = new QLabel(this);
    auto* find = new QPushButton("Find Next", this);
    find->setDefault(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_text);
    layout->addWidget(box);
    layout->addWidget(m_matchCase);
    layout->addWidget(m_regex);
    layout->addWidget(m_status);
    layout->addWidget(find, 0, Qt::AlignRight);
    const CNetBrowserModel::SearchOptions& options = m_logic.Options();
    m_names->setChecked(options.registerNames);
    m_titles->setChecked(options.groupTitles);
    m_offsets->setChecked(options.offsets);
    m_bitfields->setChecked(options.bitfields);
    m_matchCase->setChecked(options.matchCase);
    m_regex->setChecked(options.regex);
    ShowHistory();
    connect(find, &QPushButton::clicked, this, &CFindRegisterDlg::FindNext);
}

// Options() returns a reference, so these assignments change the logic itself. FindNext calls this
// before searching; otherwise the search would run with the previous choices.
void CFindRegisterDlg::ReadOptions()
{
    CNetBrowserModel::SearchOptions& options = m_logic.Options();
    options.registerNames = m_names->isChecked();
    options.groupTitles = m_titles->isChecked();
    options.offsets = m_offsets->isChecked();
    options.bitfields = m_bitfields->isChecked();
    options.matchCase = m_matchCase->isChecked();
    options.regex = m_regex->isChecked();
}

void CFindRegisterDlg::ShowHistory()
{
    // Clearing an editable combo box also empties its text, and adding the first item selects it.
    // Saving and restoring the text keeps what the user typed, and leaves the field empty when the
    // dialog is first built.
    QString current = m_text->currentText();
    m_text->clear();
    for (const std::string& text : m_logic.History())
        m_text->addItem(QString::fromStdString(text));
    m_text->setCurrentText(current);
}

void CFindRegisterDlg::FindNext()
{
    ReadOptions();
    std::string text = m_text->currentText().toStdString();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_search(m_logic, text);
    QApplication::restoreOverrideCursor();
    ShowHistory();
    m_status->setText(QString::fromStdString(m_logic.Status()));
    // Any status other than exactly this text counts as a failure and beeps.
    if (m_logic.Status() != "Found.")
        QApplication::beep();
}
