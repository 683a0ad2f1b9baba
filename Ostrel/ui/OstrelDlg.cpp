#include "OstrelDlg.h"

#include "FileChooser.h"
#include "SettingsStore.h"
#include "UserPrompt.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace
{
// The domain name written into the probe's settings block (the user's "Preferences", "ProbeDomainName").
std::string DomainName()
{
    std::string name;
    ReadRegString("Preferences", "ProbeDomainName", "probe.local", name, HIVE_USER);
    return name;
}

QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

std::string S(const QLineEdit* edit)
{
    return edit->text().trimmed().toStdString();
}

QLineEdit* AddressEdit(QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]{0,15}")), edit));
    edit->setPlaceholderText(QStringLiteral("0.0.0.0"));
    return edit;
}

QLineEdit* HexEdit(int digits, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setMaxLength(digits + 1); // one more, so that a value out of range is reported, not cut
    edit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9A-Fa-f]*")), edit));
    edit->setMaximumWidth(edit->fontMetrics().horizontalAdvance(QString(digits + 3, QLatin1Char('W'))));
    return edit;
}
} // namespace

COstrelDlg::COstrelDlg(ProbeAutomationFactory factory, FolderChooser chooseFolder, QWidget* parent)
    : QDialog(parent), m_log([this](const std::string& line) { AddLogLine(line); }),
      m_logic(std::move(factory), m_log, DomainName()), m_chooseFolder(std::move(chooseFolder))
{
    setWindowTitle(QStringLiteral("Tarnwick Probe Configuration Tool"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(BuildImages());
    layout->addWidget(BuildSettings());
    layout->addWidget(BuildLog());
    m_progress = new QProgressBar(this);
    m_progress->setVisible(false);
    layout->addWidget(m_progress);
    auto* bottom = new QHBoxLayout;
    auto* about = new QPushButton(QStringLiteral("&About Tarnwick Probe Configuration Tool..."), this);
    connect(about, &QPushButton::clicked, this, &COstrelDlg::ShowAbout);
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    bottom->addWidget(about);
    bottom->addStretch();
    bottom->addWidget(close);
    layout->addLayout(bottom);
    ShowLogFolder();
    ApplyModel();
}

QWidget* COstrelDlg::BuildImages()
{
    auto* box = new QGroupBox(QStringLiteral("Firmware"), this);
    auto* grid = new QGridLayout(box);
    const char* const labels[] = {"Bootloader:", "Server:", "Server 2"};
    for (size_t i = 0; i < m_rows.size(); ++i)
    {
        ImageRow& row = m_rows[i];
        row.path = new QLineEdit(box);
        row.browse = new QPushButton(QStringLiteral("..."), box);
        row.update = new QPushButton(QStringLiteral("Update!"), box);
        row.update->setEnabled(false);
        const auto kind = ImageKind(i);
        connect(row.path, &QLineEdit::textChanged, row.update,
                [update = row.update](const QString& text) { update->setEnabled(!text.isEmpty()); });
        connect(row.browse, &QPushButton::clicked, this, [this, kind] { Browse(kind); });
        connect(row.update, &QPushButton::clicked, this, [this, kind] { RunUpdateImage(kind); });
        grid->addWidget(new QLabel(QString::fromLatin1(labels[i]), box), int(i), 0);
        grid->addWidget(row.path, int(i), 1);
        grid->addWidget(row.browse, int(i), 2);
        grid->addWidget(row.update, int(i), 3);
    }
    grid->setColumnMinimumWidth(1, 320);
    return box;
}

QWidget* COstrelDlg::BuildSettings()
{
    auto* box = new QGroupBox(QStringLiteral("Settings"), this);
    auto* form = new QFormLayout(box);
    m_dhcp = new QRadioButton(QStringLiteral("DHCP"), box);
    m_static = new QRadioButton(QStringLiteral("Static IP"), box);
    auto* mode = new QHBoxLayout;
    mode->addWidget(m_dhcp);
    mode->addWidget(m_static);
    mode->addStretch();
    form->addRow(mode);
    m_hostName = new QLineEdit(box);
    m_hostName->setMaxLength(64); // one more than allowed, so that a long name is reported
    m_ipAddress = AddressEdit(box);
    m_ipMask = AddressEdit(box);
    m_gateway = AddressEdit(box);
    form->addRow(QStringLiteral("Host Name:"), m_hostName);
    form->addRow(QStringLiteral("Local IP Address:"), m_ipAddress);
    form->addRow(QStringLiteral("Local IP Mask:"), m_ipMask);
    form->addRow(QStringLiteral("Gateway IP:"), m_gateway);
    auto* mac = new QHBoxLayout;
    for (QLineEdit*& edit : m_mac)
    {
        edit = HexEdit(2, box);
        mac->addWidget(edit);
    }
    mac->addStretch();
    form->addRow(QStringLiteral("MAC Address (Hex):"), mac);
    auto* speed = new QHBoxLayout;
    auto* group = new QButtonGroup(box);
    const char* const speeds[] = {"3.125", "2.5", "1.25", "5.0"};
    for (int code : {3, 0, 1, 2}) // shown fastest first
    {
        m_speed[size_t(code)] = new QRadioButton(QString::fromLatin1(speeds[code]), box);
        group->addButton(m_speed[size_t(code)]);
        speed->addWidget(m_speed[size_t(code)]);
    }
    speed->addStretch();
    form->addRow(QStringLiteral("RapidIO Speed:"), speed);
    m_smallId = HexEdit(2, box);
    m_largeId = HexEdit(4, box);
    form->addRow(QStringLiteral("Small TT DevID (Hex):"), m_smallId);
    form->addRow(QStringLiteral("Large TT DevID (Hex):"), m_largeId);
    auto* buttons = new QHBoxLayout;
    auto* update = new QPushButton(QStringLiteral("Update Settings"), box);
    auto* read = new QPushButton(QStringLiteral("Read Current Settings"), box);
    connect(update, &QPushButton::clicked, this, &COstrelDlg::RunUpdateSettings);
    connect(read, &QPushButton::clicked, this, &COstrelDlg::RunReadSettings);
    buttons->addWidget(update);
    buttons->addWidget(read);
    buttons->addStretch();
    form->addRow(buttons);
    return box;
}

QWidget* COstrelDlg::BuildLog()
{
    auto* box = new QGroupBox(QStringLiteral("Log"), this);
    auto* layout = new QVBoxLayout(box);
    m_logList = new QListWidget(box);
    m_logList->setMinimumHeight(140);
    layout->addWidget(m_logList);
    auto* row = new QHBoxLayout;
    auto* view = new QPushButton(QStringLiteral("View Log"), box);
    auto* folder = new QPushButton(QStringLiteral("..."), box);
    m_logFile = new QLineEdit(box);
    m_logFile->setReadOnly(true);
    connect(view, &QPushButton::clicked, this, [this] { m_logic.ViewLog(); });
    connect(folder, &QPushButton::clicked, this, &COstrelDlg::ChooseLogFolder);
    row->addWidget(view);
    row->addWidget(m_logFile, 1);
    row->addWidget(folder);
    layout->addLayout(row);
    return box;
}

void COstrelDlg::Start()
{
    if (COstrelLog::Folder().empty())
    {
        ShowMessage("You must select a log file folder before you can proceed.");
        ChooseLogFolder();
    }
    ShowLogFolder();
    m_logic.Open();
    ApplyModel();
}

void COstrelDlg::ApplyModel()
{
    const ProbeModel model = m_logic.Model();
    setWindowTitle(Q(ProbeToolTitle(model)));
    for (size_t i = 0; i < m_rows.size(); ++i)
    {
        const bool available = ImageRuleFor(model, ImageKind(i)).available;
        m_rows[i].path->setEnabled(available);
        m_rows[i].browse->setEnabled(available);
        m_rows[i].update->setEnabled(available && !m_rows[i].path->text().isEmpty());
    }
}

void COstrelDlg::Browse(ImageKind kind)
{
    const ImageRule rule = ImageRuleFor(m_logic.Model(), kind);
    FileChooserRequest request;
    request.filter = rule.filter;
    request.defaultExtension = rule.extension;
    request.initialPath = S(m_rows[size_t(kind)].path);
    std::string path;
    if (GetFileChooser().Choose(request, path))
        m_rows[size_t(kind)].path->setText(Q(path));
}

void COstrelDlg::RunUpdateImage(ImageKind kind)
{
    m_progress->setValue(0);
    m_progress->setVisible(true);
    m_logic.UpdateImage(kind, S(m_rows[size_t(kind)].path),
                        [this](uint32_t done, uint32_t total)
                        {
                            m_progress->setRange(0, int(total));
                            m_progress->setValue(int(done));
                            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
                        });
    m_progress->setVisible(false);
}

SettingsForm COstrelDlg::Form() const
{
    SettingsForm form;
    if (m_dhcp->isChecked() || m_static->isChecked())
        form.dhcp = m_dhcp->isChecked();
    form.hostName = S(m_hostName);
    form.ipAddress = S(m_ipAddress);
    form.ipMask = S(m_ipMask);
    form.gateway = S(m_gateway);
    for (size_t i = 0; i < m_mac.size(); ++i)
        form.mac[i] = S(m_mac[i]);
    for (size_t code = 0; code < m_speed.size(); ++code)
        if (m_speed[code]->isChecked())
            form.speed = uint8_t(code);
    form.smallDevId = S(m_smallId);
    form.largeDevId = S(m_largeId);
    return form;
}

void COstrelDlg::ShowForm(const SettingsForm& form)
{
    m_dhcp->setChecked(form.dhcp.value_or(false));
    m_static->setChecked(form.dhcp && !*form.dhcp);
    m_hostName->setText(Q(form.hostName));
    m_ipAddress->setText(Q(form.ipAddress));
    m_ipMask->setText(Q(form.ipMask));
    m_gateway->setText(Q(form.gateway));
    for (size_t i = 0; i < m_mac.size(); ++i)
        m_mac[i]->setText(Q(form.mac[i]));
    if (form.speed)
        m_speed[*form.speed]->setChecked(true);
    m_smallId->setText(Q(form.smallDevId));
    m_largeId->setText(Q(form.largeDevId));
}

void COstrelDlg::RunUpdateSettings()
{
    ProbeSettings written;
    if (m_logic.UpdateSettings(Form(), written))
        ShowForm(FormFromSettings(written));
}

void COstrelDlg::RunReadSettings()
{
    ProbeSettings settings;
    if (m_logic.ReadSettings(settings))
        ShowForm(FormFromSettings(settings));
}

void COstrelDlg::ChooseLogFolder()
{
    std::string folder = COstrelLog::Folder();
    if (m_chooseFolder && m_chooseFolder("Select the log history folder.", folder))
        COstrelLog::SetFolder(folder);
    ShowLogFolder();
}

void COstrelDlg::ShowLogFolder()
{
    m_logFile->setText(Q(COstrelLog::FilePath()));
}

void COstrelDlg::AddLogLine(const std::string& line)
{
    m_logList->addItem(Q(line));
    m_logList->scrollToBottom();
}

void COstrelDlg::ShowAbout()
{
    QMessageBox about(QMessageBox::NoIcon, QStringLiteral("About Tarnwick Probe Configuration Tool"),
                      QStringLiteral("Ostrel V 4.1.003 "), QMessageBox::Ok, this);
    about.exec();
}
