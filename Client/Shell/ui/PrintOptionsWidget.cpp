/*
 * One table pairs the text of a check box with a member pointer into LabelOptions, so the
 * constructor ticks the boxes from a given set and Labels() reads them back by the same index.
 */
#include "PrintOptionsWidget.h"

#include <QCheckBox>
#include <QGridLayout>

namespace
{
// The boxes in the order of the label options dialog, each with its flag.
struct Flag
{
    const char* text;
    bool LabelOptions::*flag;
};
// With fewer rows than kBoxCount the rest would be zero-filled, and both loops would follow a null
// member pointer.
const Flag kFlags[PrintOptionsWidget::kBoxCount] = {
    {"Common Names", &LabelOptions::CommonNames},
    {"Device IDs", &LabelOptions::DeviceIDs},
    {"Virtual Destination IDs", &LabelOptions::VDIDs},
    {"Vendor IDs", &LabelOptions::VendorIDs},
    {"Node IDs", &LabelOptions::NodeIDs},
    {"Destination IDs", &LabelOptions::DestinationIDs},
    {"Switch Port Numbers", &LabelOptions::PortNumbers},
    {"Visual Route Indicators", &LabelOptions::VisualRoutes},
    {"Fault Indicators", &LabelOptions::FaultIndicators},
    {"SRIO Port Widths", &LabelOptions::PortWidths},
    {"SRIO Port Speeds", &LabelOptions::PortSpeeds},
};
} // namespace

PrintOptionsWidget::PrintOptionsWidget(const LabelOptions& labels, QWidget* parent) : QWidget(parent)
{
    setWindowTitle(tr("Label Options"));
    auto* layout = new QGridLayout(this);
    for (int i = 0; i < kBoxCount; ++i)
    {
        auto* box = new QCheckBox(QString::fromLatin1(kFlags[i].text), this);
        box->setChecked(labels.*kFlags[i].flag);
        // A column takes six boxes before the next starts: box 7 lands in row 1, column 1.
        layout->addWidget(box, i % 6, i / 6);
        m_boxes[size_t(i)] = box;
    }
    // Row 6 lies below the last box and takes the spare height, keeping the boxes together at the
    // top.
    layout->setRowStretch(6, 1);
}

LabelOptions PrintOptionsWidget::Labels() const
{
    // Starts from the defaults, not from the set the constructor was given.
    LabelOptions labels;
    for (int i = 0; i < kBoxCount; ++i)
    {
        labels.*kFlags[i].flag = m_boxes[size_t(i)]->isChecked();
    }
    return labels;
}
