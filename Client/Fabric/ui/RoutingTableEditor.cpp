#include "RoutingTableEditor.h"

#include "RoutingTable.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

CRoutingTableEditor::CRoutingTableEditor(CRioHal& hal, CNetworkModel& model, CPEPrimitive* pe,
                                         const bool& connected, QWidget* parent)
    : QDialog(parent), m_logic(hal, model, pe, connected), m_tables(new QComboBox), m_list(new QTreeWidget),
      m_destID(new QLineEdit), m_port(new QLineEdit)
{
    setWindowTitle(tr("Routing Table Editor"));
    m_list->setHeaderLabels({tr("Type"), tr("DestID"), tr("Egress Port")});
    m_list->setRootIsDecorated(false);
    m_list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    for (const std::string& name : m_logic.TableNames())
        m_tables->addItem(QString::fromStdString(name));
    m_tables->setEnabled(m_logic.CanChooseTable());

    QLayout* buttons = MakeButtons();
    auto* left = new QVBoxLayout;
    left->addWidget(m_tables);
    left->addWidget(m_list);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(buttons);

    connect(m_tables, &QComboBox::currentIndexChanged, this,
            [this](int index)
            {
                m_logic.ChooseTable(index);
                FillList();
            });
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, &CRoutingTableEditor::ShowEntry);
    FillList();
}

// The table's commands, with the entry being edited between them and Close.
QLayout* CRoutingTableEditor::MakeButtons()
{
    QGroupBox* entry = MakeEntryBox();
    auto* buttons = new QVBoxLayout;
    auto* deleteAll = new QPushButton(tr("Delete All Routes"));
    auto* upload = new QPushButton(tr("Upload from Target"));
    auto* download = new QPushButton(tr("Download to Target"));
    auto* close = new QPushButton(tr("Close"));
    for (QPushButton* b : {deleteAll, upload, download})
        buttons->addWidget(b);
    buttons->addWidget(entry);
    buttons->addStretch();
    buttons->addWidget(close);

    connect(deleteAll, &QPushButton::clicked, this,
            [this]
            {
                m_logic.DeleteAll();
                FillList();
            });
    connect(upload, &QPushButton::clicked, this,
            [this]
            {
                m_logic.Upload();
                FillList();
            });
    connect(download, &QPushButton::clicked, this, [this] { m_logic.Download(); });
    connect(close, &QPushButton::clicked, this, &CRoutingTableEditor::reject);
    return buttons;
}

// The destination ID and egress port of one entry, with Update Table and Delete Entry.
QGroupBox* CRoutingTableEditor::MakeEntryBox()
{
    auto* entry = new QGroupBox(tr("Routing Table Entry"));
    auto* form = new QFormLayout(entry);
    form->addRow(tr("Dest ID:"), m_destID);
    form->addRow(tr("Egress Port:"), m_port);
    auto* update = new QPushButton(tr("Update Table"));
    auto* remove = new QPushButton(tr("Delete Entry"));
    form->addRow(update, remove);

    connect(update, &QPushButton::clicked, this,
            [this]
            {
                if (m_logic.Update(m_destID->text().toStdString(), m_port->text().toStdString()))
                    FillList();
            });
    connect(remove, &QPushButton::clicked, this,
            [this]
            {
                const int row = m_list->indexOfTopLevelItem(m_list->currentItem());
                if (row >= 0 && m_logic.DeleteEntry(row))
                {
                    m_destID->clear();
                    m_port->clear();
                    FillList();
                }
            });
    return entry;
}

void CRoutingTableEditor::FillList()
{
    m_list->clear();
    for (const CRoutingTableEditorLogic::Row& row : m_logic.Rows())
        m_list->addTopLevelItem(
            new QTreeWidgetItem({QString::fromStdString(row.Type), QString::fromStdString(row.DestID),
                                 QString::fromStdString(row.Port)}));
}

void CRoutingTableEditor::ShowEntry()
{
    const CRoutingTableEditorLogic::Row row =
        m_logic.EditTexts(m_list->indexOfTopLevelItem(m_list->currentItem()));
    m_destID->setText(QString::fromStdString(row.DestID));
    m_port->setText(QString::fromStdString(row.Port));
}

void CRoutingTableEditor::reject()
{
    if (m_logic.Close())
        QDialog::reject();
}

void RunRoutingTableEditor(QWidget* parent, CRioHal& hal, CNetworkModel& model, CPEPrimitive* pe,
                           const bool& connected)
{
    CRoutingTableEditor editor(hal, model, pe, connected, parent);
    editor.exec();
}
