/*
 * Builds a column of check boxes from the preferences and writes them back on OK. One index, 0 to
 * 10, ties together a box, its text and its flag; the shown order changes only the place on
 * screen.
 */
#include "LabelsDlg.h"

#include "Preferences.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QVBoxLayout>

namespace
{
// The boxes in the order of the View flags of the preferences.
const char* const kTexts[CLabelsDlg::kFlagCount] = {
    "Device IDs",       "Virtual Destination IDs", "Vendor IDs",
    "Node IDs",         "Destination IDs",         "Switch Port Numbers",
    "Common Names",     "Fault Indicators",        "Visual Route Indicators",
    "SRIO Port Widths", "SRIO Port Speeds",
};
// The flags in the order the dialog shows them.
const int kShownOrder[CLabelsDlg::kFlagCount] = {6, 0, 1, 2, 3, 4, 5, 8, 7, 9, 10};

// Relies on the View flags being consecutive from kViewDeviceIDs: index 6, "Common Names", is
// kViewDeviceIDs + 6.
CPreferences::Value Flag(int index)
{
    return static_cast<CPreferences::Value>(CPreferences::kViewDeviceIDs + index);
}
} // namespace

CLabelsDlg::CLabelsDlg(CPreferences& preferences, QWidget* parent)
    : QDialog(parent), m_preferences(preferences)
{
    setWindowTitle(QStringLiteral("Label Options"));
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral("Show on the map"), this);
    auto* boxes = new QVBoxLayout(group);
    for (int i = 0; i < kFlagCount; ++i)
    {
        m_boxes[size_t(i)] = new QCheckBox(QString::fromLatin1(kTexts[i]), group);
        m_boxes[size_t(i)]->setChecked(m_preferences.Flag(Flag(i)));
    }
    // Each index must occur once in the order, or its box gets no place in the layout. The leading
    // 6 puts "Common Names" on top.
    for (int i : kShownOrder)
        boxes->addWidget(m_boxes[size_t(i)]);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // Slots run in the order connected, so the preferences are written before the dialog reports
    // acceptance. Calling accept() directly stores nothing.
    connect(buttons, &QDialogButtonBox::accepted, this, &CLabelsDlg::Apply);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(group);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void CLabelsDlg::Apply()
{
    for (int i = 0; i < kFlagCount; ++i)
        m_preferences.SetFlag(Flag(i), m_boxes[size_t(i)]->isChecked());
}
