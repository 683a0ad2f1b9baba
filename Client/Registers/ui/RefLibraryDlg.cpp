/*
 * Lets the user edit a list that ties a device ID and vendor ID to the path of a manual. The
 * dialog holds no data of its own: Add and Delete go to CRefLibraryDlgLogic, and Fill then
 * rebuilds the list from its rows. Activating a row copies it back into the entry fields, and
 * Revalidate enables Add according to what the fields hold. Save is called from accept, not from
 * Cancel.
 */
#include "RefLibraryDlg.h"

#include "FileChooser.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

CRefLibraryDlg::CRefLibraryDlg(CRefLibraryDlgLogic& logic, QWidget* parent)
    : QDialog(parent), m_logic(logic), m_list(new QTreeWidget(this)),
      m_add(new QPushButton(QStringLiteral("&Add"), this))
{
    setWindowTitle(QStringLiteral("Reference Library Settings"));
    auto* layout = new QVBoxLayout(this);
    auto* entry = new QGroupBox(QStringLiteral("New Entry"), this);
    auto* form = new QFormLayout(entry);
    const char* labels[] = {"Device ID:", "Vendor ID:", "Reference Manual:"};
    for (int i = 0; i < 3; ++i)
    {
        m_fields[i] = new QLineEdit(entry);
        // textEdited reports typing but not setText, so code that fills a field must call
        // Revalidate itself, as Browse and Activate do.
        connect(m_fields[i], &QLineEdit::textEdited, this, &CRefLibraryDlg::Revalidate);
    }
    form->addRow(QString::fromUtf8(labels[0]), m_fields[0]);
    form->addRow(QString::fromUtf8(labels[1]), m_fields[1]);
    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(m_fields[2]);
    auto* browse = new QPushButton(QStringLiteral("..."), entry);
    pathRow->addWidget(browse);
    form->addRow(QString::fromUtf8(labels[2]), pathRow);
    auto* edits = new QHBoxLayout;
    auto* remove = new QPushButton(QStringLiteral("&Delete"), entry);
    edits->addStretch();
    edits->addWidget(m_add);
    edits->addWidget(remove);
    form->addRow(edits);
    layout->addWidget(entry);
    auto* contents = new QGroupBox(QStringLiteral("Reference Library Contents"), this);
    auto* contentsLayout = new QVBoxLayout(contents);
    m_list->setHeaderLabels(
        {QStringLiteral("Device ID"), QStringLiteral("Vendor ID"), QStringLiteral("Reference Manual")});
    m_list->setRootIsDecorated(false);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->header()->setStretchLastSection(true);
    contentsLayout->addWidget(m_list);
    layout->addWidget(contents);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CRefLibraryDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CRefLibraryDlg::reject);
    connect(browse, &QPushButton::clicked, this, &CRefLibraryDlg::Browse);
    connect(m_add, &QPushButton::clicked, this,
            [this]
            {
                // The list is not touched directly; it shows whatever rows the logic holds after
                // the call.
                m_logic.Add(m_fields[0]->text().toStdString(), m_fields[1]->text().toStdString(),
                            m_fields[2]->text().toStdString());
                Fill();
            });
    connect(remove, &QPushButton::clicked, this,
            [this]
            {
                // With no current item the logic gets -1 instead of a row number.
                m_logic.Delete(m_list->currentItem() ? m_list->indexOfTopLevelItem(m_list->currentItem())
                                                     : -1);
                Fill();
            });
    connect(m_list, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem* item) { Activate(m_list->indexOfTopLevelItem(item)); });
    // Rows must be loaded before Fill can show them. Revalidate then gives Add its first state
    // from the empty fields, as no edit signal has come yet.
    m_logic.Load();
    Fill();
    Revalidate();
    setMinimumWidth(640);
}

// Adds the items in the order of Rows() and does not sort them, so an item's top-level index is
// also its row in the logic. Delete and Activate depend on this.
void CRefLibraryDlg::Fill()
{
    m_list->clear();
    for (const auto& row : m_logic.Rows())
    {
        // Passing m_list to the constructor appends the item and makes the list its owner.
        auto* item = new QTreeWidgetItem(m_list, {QString::fromStdString(row.DeviceText()),
                                                  QString::fromStdString(row.VendorText()),
                                                  QString::fromStdString(row.Path)});
        item->setTextAlignment(0, Qt::AlignCenter);
        item->setTextAlignment(1, Qt::AlignCenter);
    }
    // The path column needs no fitting because the last section stretches.
    m_list->resizeColumnToContents(0);
    m_list->resizeColumnToContents(1);
}

void CRefLibraryDlg::Revalidate()
{
    m_add->setEnabled(m_logic.Validate(m_fields[0]->text().toStdString(), m_fields[1]->text().toStdString(),
                                       m_fields[2]->text().toStdString(), false));
}

// If the chooser is cancelled, the path field keeps its text.
void CRefLibraryDlg::Browse()
{
    std::string path;
    FileChooserRequest request;
    request.filter = CRefLibraryDlgLogic::kFilter;
    request.defaultExtension = "pdf";
    if (GetFileChooser().Choose(request, path))
        m_fields[2]->setText(QString::fromStdString(path));
    Revalidate();
}

// indexOfTopLevelItem gives -1 for an item it does not find, so the row is tested for a negative
// value before the cast to size_t.
void CRefLibraryDlg::Activate(int row)
{
    if (row < 0 || size_t(row) >= m_logic.Rows().size())
        return;
    const auto& r = m_logic.Rows()[size_t(row)];
    m_fields[0]->setText(QString::fromStdString(r.DeviceText()));
    m_fields[1]->setText(QString::fromStdString(r.VendorText()));
    m_fields[2]->setText(QString::fromStdString(r.Path));
    Revalidate();
}

// Saves before the base class closes the dialog with an accepted result.
void CRefLibraryDlg::accept()
{
    m_logic.Save();
    QDialog::accept();
}

// The logic is declared first and so outlives the dialog, which keeps a reference to it. exec
// returns once the dialog is closed.
void RunRefLibraryDialog(QWidget* parent)
{
    CRefLibraryDlgLogic logic;
    CRefLibraryDlg(logic, parent).exec();
}
