/*
 * Shows the PE information in Qt widgets and leaves parsing and checking to CDevVendLogic. The
 * constructor fills the edits from the logic's texts and the boxes from the starting type bits. On
 * OK, accept copies everything back into the logic, and the dialog closes only when the logic has
 * taken it and filled the result.
 */
#include "DevVendDlg.h"

#include "DeviceInfo.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace
{
// One check box: the text is its label and, in lower case, its object name, and the bit is its
// part of the type mask.
struct TypeBox
{
    const char* text;
    uint32_t bit;
};
// The index ties an entry to m_types, which has room for four boxes, so the two must grow
// together.
constexpr TypeBox kTypes[] = {{"Switch", kPETypeSwitch},
                              {"Bridge", kPETypeBridge},
                              {"Memory", kPETypeMemory},
                              {"Processor", kPETypeProcessor}};
} // namespace

CDevVendDlg::CDevVendDlg(const PEInformation& start, QWidget* parent) : QDialog(parent), m_logic(start)
{
    setWindowTitle(QStringLiteral("PE Information"));
    auto* form = new QFormLayout;
    m_device = new QLineEdit(QString::fromStdString(m_logic.deviceText), this);
    m_device->setObjectName(QStringLiteral("deviceId"));
    m_vendor = new QLineEdit(QString::fromStdString(m_logic.vendorText), this);
    m_vendor->setObjectName(QStringLiteral("vendorId"));
    form->addRow(QStringLiteral("Device ID:"), m_device);
    form->addRow(QStringLiteral("Vendor ID:"), m_vendor);
    auto* types = new QGroupBox(QStringLiteral("PE Type"), this);
    auto* typeRow = new QHBoxLayout(types);
    for (size_t i = 0; i < std::size(kTypes); ++i)
    {
        m_types[i] = new QCheckBox(QString::fromLatin1(kTypes[i].text), types);
        m_types[i]->setObjectName(QString::fromLatin1(kTypes[i].text).toLower());
        m_types[i]->setChecked((start.peType & kTypes[i].bit) != 0);
        typeRow->addWidget(m_types[i]);
    }
    m_name = new QLineEdit(QString::fromStdString(m_logic.commonName), this);
    m_name->setObjectName(QStringLiteral("commonName"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDevVendDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(types);
    layout->addWidget(new QLabel(QStringLiteral("Common Name"), this));
    layout->addWidget(m_name);
    layout->addWidget(buttons);
}

// Runs on OK. A refused input keeps the dialog open with the texts as typed.
void CDevVendDlg::accept()
{
    m_logic.deviceText = m_device->text().toStdString();
    m_logic.vendorText = m_vendor->text().toStdString();
    m_logic.commonName = m_name->text().toStdString();
    // Rebuilt from zero, so clearing a box clears its bit.
    m_logic.peType = 0;
    for (size_t i = 0; i < std::size(kTypes); ++i)
        if (m_types[i]->isChecked())
            m_logic.peType |= kTypes[i].bit;
    CDevVendLogic::EField failed = CDevVendLogic::EField::None;
    if (!m_logic.Accept(m_result, failed))
    {
        // The logic names the ID it refused, which gets the focus with its text selected for
        // retyping. When no type is checked there is no such edit, and the focus stays where it
        // is.
        QLineEdit* field = failed == CDevVendLogic::EField::DeviceId   ? m_device
                           : failed == CDevVendLogic::EField::VendorId ? m_vendor
                                                                       : nullptr;
        if (field)
        {
            field->setFocus();
            field->selectAll();
        }
        return;
    }
    QDialog::accept();
}
