#include "NetInitScriptGenDlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace
{
constexpr int kIndexRole = Qt::UserRole;

QString Text(const std::string& text)
{
    return QString::fromStdString(text);
}

// The edit box shows the script's CR LF lines as plain lines.
QString Lines(const std::string& text)
{
    QString lines = Text(text);
    lines.remove(QLatin1Char('\r'));
    return lines;
}
} // namespace

CNetInitScriptGenDlg::CNetInitScriptGenDlg(CNetInitScriptGenDlgLogic& logic, QWidget* parent)
    : QDialog(parent), m_logic(logic), m_tree(new QTreeWidget(this)),
      m_hostLabel(new QLabel(QStringLiteral("Which node will be the initialization host?"), this)),
      m_host(new QLineEdit(this)), m_formatLabel(new QLabel(QStringLiteral("Output format:"), this)),
      m_format(new QComboBox(this)), m_comments(new QCheckBox(QStringLiteral("Include comments"), this)),
      m_excludeReadOnly(new QCheckBox(QStringLiteral("Exclude read-only registers"), this)),
      m_preInitialize(new QCheckBox(QStringLiteral("Pre-initialize Routing Tables"), this)),
      m_tabs(new QTabBar(this)), m_output(new QPlainTextEdit(this)),
      m_generate(new QPushButton(QStringLiteral("Generate"), this)),
      m_save(new QPushButton(QStringLiteral("Save EEPROM Image"), this)),
      m_saveScript(new QPushButton(QStringLiteral("Save Script"), this)),
      m_copy(new QPushButton(QStringLiteral("Copy to Clipboard"), this))
{
    setWindowTitle(Text(logic.Title()));
    m_tree->setHeaderHidden(true);
    m_format->addItems(
        {QStringLiteral("Tarnwick Script Format"), QStringLiteral("C/C++ Header (for Tarnwick MiddleWare")});
    m_output->setReadOnly(true);
    m_output->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_output->setLineWrapMode(QPlainTextEdit::NoWrap);
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    LayOut(close);
    resize(900, 560);

    m_logic.Start();
    ShowMode();
    m_excludeReadOnly->setChecked(m_logic.GetOptions().excludeReadOnly);
    BuildTree();
    ConnectControls(close);
}

// The nodes' tree on the left; the options and the output on the right; the buttons below.
void CNetInitScriptGenDlg::LayOut(QPushButton* close)
{
    auto* options = new QGridLayout;
    options->addWidget(m_hostLabel, 0, 0);
    options->addWidget(m_host, 0, 1);
    options->addWidget(m_formatLabel, 1, 0);
    options->addWidget(m_format, 1, 1);
    options->addWidget(m_comments, 2, 0);
    options->addWidget(m_excludeReadOnly, 3, 0);
    options->addWidget(m_preInitialize, 4, 0);
    auto* right = new QVBoxLayout;
    right->addLayout(options);
    right->addWidget(m_tabs);
    right->addWidget(m_output, 1);
    auto* top = new QHBoxLayout;
    top->addWidget(m_tree, 2);
    top->addLayout(right, 3);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {m_generate, m_save, m_saveScript, m_copy})
        buttons->addWidget(button);
    buttons->addStretch();
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(buttons);
}

// What the mode offers: a script its options, its two outputs and Save Script; the other modes only Save.
void CNetInitScriptGenDlg::ShowMode()
{
    const bool script = m_logic.Mode() == CNetInitScriptGenDlgLogic::kScript;
    if (script)
    {
        m_tabs->addTab(QStringLiteral("Script"));
        m_tabs->addTab(QStringLiteral("Errors"));
    }
    if (m_logic.Mode() == CNetInitScriptGenDlgLogic::kRegisterValues)
        m_save->setText(QStringLiteral("Save Register Values"));
    m_save->setVisible(!script);
    for (QWidget* w :
         std::initializer_list<QWidget*>{m_generate, m_hostLabel, m_host, m_formatLabel, m_format, m_comments,
                                         m_preInitialize, m_saveScript, m_copy, m_tabs})
        w->setVisible(script);
}

void CNetInitScriptGenDlg::ConnectControls(QPushButton* close)
{
    connect(m_tree, &QTreeWidget::itemChanged, this, &CNetInitScriptGenDlg::OnItemChanged);
    connect(m_tabs, &QTabBar::currentChanged, this, &CNetInitScriptGenDlg::ShowOutput);
    connect(m_generate, &QPushButton::clicked, this, &CNetInitScriptGenDlg::OnGenerate);
    connect(m_save, &QPushButton::clicked, this, &CNetInitScriptGenDlg::OnSave);
    connect(m_saveScript, &QPushButton::clicked, this, [this] { m_logic.SaveScript(); });
    connect(m_copy, &QPushButton::clicked, this,
            [this] { QApplication::clipboard()->setText(m_output->toPlainText()); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

void CNetInitScriptGenDlg::BuildTree()
{
    const QSignalBlocker blocker(m_tree);
    const auto& items = m_logic.Items();
    for (size_t i = 0; i < items.size(); ++i)
    {
        const CScriptTreeItem& item = items[i];
        auto* node = item.parent < 0 ? new QTreeWidgetItem(m_tree)
                                     : new QTreeWidgetItem(m_treeItems[size_t(item.parent)]);
        node->setText(0, Text(item.text));
        node->setFlags(node->flags() | Qt::ItemIsUserCheckable);
        node->setCheckState(0, item.checked ? Qt::Checked : Qt::Unchecked);
        node->setData(0, kIndexRole, int(i));
        m_treeItems.push_back(node);
    }
    for (QTreeWidgetItem* node : m_treeItems)
        if (m_logic.Items()[size_t(node->data(0, kIndexRole).toInt())].parent < 0)
            node->setExpanded(true);
}

// A check mark given or taken goes to everything below the item.
void CNetInitScriptGenDlg::OnItemChanged(QTreeWidgetItem* item)
{
    const int32_t index = item->data(0, kIndexRole).toInt();
    m_logic.SetChecked(index, item->checkState(0) == Qt::Checked);
    const QSignalBlocker blocker(m_tree);
    for (size_t i = 0; i < m_treeItems.size(); ++i)
        m_treeItems[i]->setCheckState(0, m_logic.Items()[i].checked ? Qt::Checked : Qt::Unchecked);
}

void CNetInitScriptGenDlg::TakeOptions()
{
    CNetInitScriptGenDlgLogic::Options& options = m_logic.GetOptions();
    options.includeComments = m_comments->isChecked();
    options.excludeReadOnly = m_excludeReadOnly->isChecked();
    options.preInitialize = m_preInitialize->isChecked();
    options.format = ScriptFormat(m_format->currentIndex());
}

void CNetInitScriptGenDlg::OnGenerate()
{
    TakeOptions();
    if (!m_logic.Generate(m_host->text().toStdString()))
        return;
    const QSignalBlocker blocker(m_tabs);
    m_tabs->setCurrentIndex(m_logic.ShowsErrors() ? 1 : 0);
    ShowOutput();
}

void CNetInitScriptGenDlg::OnSave()
{
    m_logic.GetOptions().excludeReadOnly = m_excludeReadOnly->isChecked();
    if (m_logic.Mode() == CNetInitScriptGenDlgLogic::kRegisterValues)
        m_logic.SaveRegisterValues();
    else
        m_logic.SaveEepromImage();
    m_output->setPlainText(Lines(m_logic.Errors()));
}

void CNetInitScriptGenDlg::ShowOutput()
{
    m_output->setPlainText(Lines(m_tabs->currentIndex() == 1 ? m_logic.Errors() : m_logic.Script()));
}
