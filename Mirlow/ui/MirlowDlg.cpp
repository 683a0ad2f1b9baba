#include "MirlowDlg.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

CMirlowDlg::CMirlowDlg(CMirlowLogic& logic, QWidget* parent)
    : QDialog(parent), m_logic(logic), m_version(new QLabel(this)), m_size(new QLabel(this)),
      m_status(new QLabel(this)), m_progress(new QProgressBar(this)),
      m_download(new QPushButton(QStringLiteral("Download Now"), this))
{
    setWindowTitle(QStringLiteral("Tarnwick Update Manager"));
    setWindowIcon(QIcon::fromTheme(QStringLiteral("system-software-update")));
    m_status->setMinimumWidth(420);
    m_status->setWordWrap(true);
    m_progress->setVisible(false);
    auto* about = new QPushButton(QStringLiteral("&About Mirlow..."), this);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    connect(m_download, &QPushButton::clicked, this, &CMirlowDlg::Download);
    connect(about, &QPushButton::clicked, this, &CMirlowDlg::ShowAbout);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* row = new QHBoxLayout;
    row->addWidget(about);
    row->addStretch();
    row->addWidget(m_download);
    row->addWidget(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_version);
    layout->addWidget(m_size);
    layout->addWidget(m_progress);
    layout->addWidget(m_status);
    layout->addLayout(row);
    m_logic.statusChanged = [this]
    {
        m_status->setText(QString::fromStdString(m_logic.StatusLine()));
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
}

void CMirlowDlg::Open()
{
    m_status->clear();
    m_logic.LoadReleaseInfo();
    m_version->setText(VersionText());
    m_size->setText(SizeText());
    m_download->setVisible(m_logic.Loaded());
}

QString CMirlowDlg::VersionText() const
{
    return QString::fromStdString(m_logic.VersionLine());
}

QString CMirlowDlg::SizeText() const
{
    return QString::fromStdString(m_logic.SizeLine());
}

void CMirlowDlg::Download()
{
    m_progress->setRange(0, int(std::min<uint64_t>(m_logic.Info().updateSize, INT32_MAX)));
    m_progress->setValue(0);
    m_progress->setVisible(true);
    const CMirlowLogic::DownloadEnd end = m_logic.DownloadNow(
        [this](uint64_t received, uint64_t)
        {
            m_progress->setValue(int(std::min<uint64_t>(received, INT32_MAX)));
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            return true;
        });
    m_progress->setVisible(false);
    if (end == CMirlowLogic::DownloadEnd::Shown)
        reject();
}

void CMirlowDlg::done(int result)
{
    if (m_held)
    {
        hide();
        return;
    }
    QDialog::done(result);
}

void CMirlowDlg::ShowAbout()
{
    QMessageBox about(QMessageBox::NoIcon, QStringLiteral("About Mirlow"),
                      QStringLiteral("Tarnwick Update Manager V4.1.3"), QMessageBox::Ok, this);
    about.exec();
}
