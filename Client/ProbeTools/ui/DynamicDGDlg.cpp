#include "DynamicDGDlg.h"

#include "ProfileGraph.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

CDynamicDGDlg::CDynamicDGDlg(QWidget* parent)
    : QDialog(parent), m_list(new QListWidget(this)), m_duration(new QLineEdit(this)),
      m_rate(new QLineEdit(this)), m_rateCaption(new QLabel(this)), m_graphCaption(new QLabel(this)),
      m_repeat(new QRadioButton(QStringLiteral("Repeat the sequence forever"), this)),
      m_once(new QRadioButton(QStringLiteral("Output the sequence once, then stop"), this)),
      m_modify(new QPushButton(QStringLiteral("&Modify"), this)), m_graph(new CProfileGraph(m_logic, this))
{
    setObjectName(QStringLiteral("DynamicDGDlg"));
    setWindowTitle(QStringLiteral("Dynamic Traffic Generation"));
    m_list->setMinimumWidth(160);
    auto* edits = new QGridLayout;
    edits->addWidget(new QLabel(QStringLiteral("Duration (s)"), this), 0, 0);
    edits->addWidget(m_rateCaption, 0, 1);
    edits->addWidget(m_duration, 1, 0);
    edits->addWidget(m_rate, 1, 1);
    auto* rowButtons = new QHBoxLayout;
    const std::pair<const char*, void (CDynamicDGDlgLogic::*)()> actions[] = {
        {"&Add", &CDynamicDGDlgLogic::Add},
        {"&Up", &CDynamicDGDlgLogic::Up},
        {"D&own", &CDynamicDGDlgLogic::Down},
        {"&Delete", &CDynamicDGDlgLogic::Delete}};
    for (const auto& [text, action] : actions)
    {
        auto* button = new QPushButton(QString::fromLatin1(text), this);
        button->setObjectName(QString::fromLatin1(text).remove(u'&'));
        connect(button, &QPushButton::clicked, this, [this, action] { Run(action); });
        rowButtons->addWidget(button);
    }
    m_modify->setObjectName(QStringLiteral("Modify"));
    connect(m_modify, &QPushButton::clicked, this, [this] { Run(&CDynamicDGDlgLogic::Modify); });
    rowButtons->insertWidget(1, m_modify);
    connect(m_list, &QListWidget::currentRowChanged, this,
            [this](int row)
            {
                if (row == m_logic.Selection())
                    return;
                m_logic.Select(row);
                ShowRows();
            });
    for (QLineEdit* edit : {m_duration, m_rate})
        connect(edit, &QLineEdit::textEdited, this,
                [this]
                {
                    m_logic.EditChanged();
                    m_modify->setEnabled(true);
                });
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDynamicDGDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* left = new QVBoxLayout;
    left->addWidget(m_list);
    left->addLayout(edits);
    left->addLayout(rowButtons);
    left->addWidget(m_repeat);
    left->addWidget(m_once);
    auto* right = new QVBoxLayout;
    right->addWidget(m_graphCaption);
    right->addWidget(m_graph, 1);
    auto* body = new QHBoxLayout;
    body->addLayout(left);
    body->addLayout(right, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body);
    layout->addWidget(buttons);
}

void CDynamicDGDlg::SetProfile(uint32_t maxRate, uint32_t maxSteps, std::vector<DataGenStep>* steps,
                               bool* repeat)
{
    m_logic.SetProfile(maxRate, maxSteps, steps, repeat);
    m_started = false;
}

void CDynamicDGDlg::SetRateCaption(const std::string& caption)
{
    m_logic.SetRateCaption(caption);
    m_rateCaption->setText(QString::fromStdString(caption));
    m_graphCaption->setText(QString::fromStdString(caption) + QStringLiteral(" over time"));
}

QPushButton* CDynamicDGDlg::Button(const QString& name) const
{
    return findChild<QPushButton*>(name);
}

void CDynamicDGDlg::Start()
{
    m_logic.Start();
    m_started = true;
    (m_logic.Repeat() ? m_repeat : m_once)->setChecked(true);
    ShowRows();
}

void CDynamicDGDlg::showEvent(QShowEvent* event)
{
    if (!m_started)
        Start();
    QDialog::showEvent(event);
}

void CDynamicDGDlg::Run(void (CDynamicDGDlgLogic::*action)())
{
    m_logic.durationText = m_duration->text().toStdString();
    m_logic.rateText = m_rate->text().toStdString();
    (m_logic.*action)();
    ShowRows();
}

void CDynamicDGDlg::ShowRows()
{
    const QSignalBlocker blocker(m_list);
    m_list->clear();
    for (const std::string& row : m_logic.Rows())
        m_list->addItem(QString::fromStdString(row).replace(u'\t', QStringLiteral("        ")));
    m_list->setCurrentRow(m_logic.Selection());
    m_duration->setText(QString::fromStdString(m_logic.durationText));
    m_rate->setText(QString::fromStdString(m_logic.rateText));
    m_modify->setEnabled(m_logic.ModifyEnabled());
    for (const char* name : {"Up", "Down", "Delete"})
        Button(QString::fromLatin1(name))->setEnabled(m_logic.RowButtonsEnabled());
    m_graph->update();
}

void CDynamicDGDlg::accept()
{
    m_logic.SetRepeat(m_repeat->isChecked());
    m_logic.Ok();
    QDialog::accept();
}
