/*
 * Builds a dialog over m_logging, which holds the state and does the work. Category boxes write
 * through to it on each toggle, so there is no OK button and nothing to undo on closing. The date
 * fields work differently: their texts are copied into m_logging only when the key button is
 * pressed, and the key's folder is then asked for through a callback.
 */
#include "DebugLoggingDlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{
// In category order: categories count from 1 and this array from 0, so category 1 takes entry 0. A
// new category needs its text at the matching place.
const char* const kCategoryTexts[DEBUG_LOG_CATEGORIES] = {
    "General Debug Logging",       "Find Route Logging", "Discovery Logging",
    "Performance Monitor Logging", "Middleware",         "JTAG",
};

QLineEdit* DateEdit(const std::string& text, const QString& placeholder, int digits, QWidget* parent)
{
    auto* edit = new QLineEdit(QString::fromStdString(text), parent);
    edit->setPlaceholderText(placeholder);
    edit->setMaxLength(digits);
    // Leaves room for two characters more than can be typed, so the frame does not cover the text:
    // a two-digit field is at most as wide as four zeros.
    edit->setMaximumWidth(edit->fontMetrics().horizontalAdvance(QString(digits + 2, QLatin1Char('0'))));
    return edit;
}
} // namespace

CDebugLoggingDlg::CDebugLoggingDlg(QWidget* parent) : QDialog(parent)
{
    // The log is set up before the caption and the category states are asked for below.
    DebugLogInit();
    setWindowTitle(QString::fromStdString(m_logging.Caption()));
    auto* layout = new QVBoxLayout(this);

    auto* categories = new QGroupBox(QStringLiteral("Categories"), this);
    auto* boxes = new QVBoxLayout(categories);
    for (int category = 1; category <= DEBUG_LOG_CATEGORIES; ++category)
    {
        auto* box = new QCheckBox(QString::fromLatin1(kCategoryTexts[category - 1]), categories);
        // The state is set before the signal is connected, so filling in the box does not call
        // SetEnabled.
        box->setChecked(m_logging.IsEnabled(category));
        // The category is captured by value, since the loop variable is gone by the time a box is
        // toggled.
        connect(box, &QCheckBox::toggled, this,
                [this, category](bool on) { m_logging.SetEnabled(category, on); });
        boxes->addWidget(box);
        // Slot category - 1 is the one CategoryBox reads for the same category.
        m_boxes[size_t(category - 1)] = box;
    }
    layout->addWidget(categories);

    auto* logButtons = new QHBoxLayout;
    auto* clear = new QPushButton(QStringLiteral("Clear Log"), this);
    auto* view = new QPushButton(QStringLiteral("View Log"), this);
    connect(clear, &QPushButton::clicked, this, [this] { m_logging.ClearLog(); });
    connect(view, &QPushButton::clicked, this, [this] { m_logging.ViewLog(); });
    logButtons->addWidget(clear);
    logButtons->addWidget(view);
    logButtons->addStretch();
    layout->addLayout(logButtons);

    auto* key = new QGroupBox(QStringLiteral("Debug Key"), this);
    auto* keyLayout = new QHBoxLayout(key);
    // The three fields start with the date texts m_logging already holds. The length limits are
    // the only check made here; letters can still be typed.
    m_day = DateEdit(m_logging.day, QStringLiteral("DD"), 2, key);
    m_month = DateEdit(m_logging.month, QStringLiteral("MM"), 2, key);
    m_year = DateEdit(m_logging.year, QStringLiteral("YYYY"), 4, key);
    auto* create = new QPushButton(QStringLiteral("Create Debug Key"), key);
    connect(create, &QPushButton::clicked, this, &CDebugLoggingDlg::CreateDebugKey);
    keyLayout->addWidget(m_day);
    keyLayout->addWidget(new QLabel(QStringLiteral("/"), key));
    keyLayout->addWidget(m_month);
    keyLayout->addWidget(new QLabel(QStringLiteral("/"), key));
    keyLayout->addWidget(m_year);
    keyLayout->addStretch();
    keyLayout->addWidget(create);
    layout->addWidget(key);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // Close emits rejected, which is tied to accept, so the button ends the dialog as accepted.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::accept);
    layout->addWidget(buttons);
}

void CDebugLoggingDlg::CreateDebugKey()
{
    // The date has to be copied first, because CreateDebugKey on m_logging takes no date argument
    // and has only these members to go by.
    m_logging.day = m_day->text().toStdString();
    m_logging.month = m_month->text().toStdString();
    m_logging.year = m_year->text().toStdString();
    // The folder is asked for by callback, which leaves it to m_logging whether and when the
    // directory dialog opens.
    m_logging.CreateDebugKey(
        [this](std::string& folder)
        {
            const QString chosen = QFileDialog::getExistingDirectory(
                this, QStringLiteral("Choose the directory where you want to store the key file."));
            folder = chosen.toStdString();
            // getExistingDirectory gives an empty string when the user cancels, and that is
            // reported as false.
            return !chosen.isEmpty();
        });
}
