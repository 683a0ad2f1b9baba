#include "AboutDlg.h"

#include "FrameTexts.h"
#include "SettingsStore.h"
#include "Version.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

namespace
{
QString InstalledVersionText()
{
    const int32_t packed = GetInstalledVersion(TARNWICK_INSTALLED_NAME);
    if (packed < 0)
        return QStringLiteral("Installed suite version: unknown");
    return QStringLiteral("Installed suite version: %1.%2.%3")
        .arg(packed >> 24)
        .arg((packed >> 16) & 0xFF)
        .arg(packed & 0xFFFF);
}
} // namespace

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("About Tarnwick"));
    auto* layout = new QVBoxLayout(this);
    auto* name = new QLabel(QStringLiteral(TARNWICK_PRODUCT_NAME), this);
    QFont big = name->font();
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setBold(true);
    name->setFont(big);
    auto* version = new QLabel(QString::fromStdString(AboutVersionText()), this);
    version->setObjectName(QStringLiteral("version"));
    auto* installed = new QLabel(InstalledVersionText(), this);
    installed->setObjectName(QStringLiteral("installed"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(name);
    layout->addWidget(version);
    layout->addWidget(installed);
    layout->addSpacing(8);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}
