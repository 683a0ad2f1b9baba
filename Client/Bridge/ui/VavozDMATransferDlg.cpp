#include "VavozDMATransferDlg.h"

#include "TWKHexEdit.h"
#include "UserPrompt.h"
#include "VavozFillRow.h"
#include "WaitCursor.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{
QLineEdit* Edit(QWidget* parent, const char* name, const QString& text = {})
{
    auto* edit = new QLineEdit(text, parent);
    edit->setObjectName(name);
    return edit;
}

QPushButton* Button(QWidget* parent, const QString& text, const QString& name)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    return button;
}

CTWKHexEdit* HexView(QWidget* parent, const char* name, uint32_t size)
{
    auto* view = new CTWKHexEdit(parent);
    view->setObjectName(name);
    view->Model().SetMaxLength(size);
    view->SetFixedLength(true);
    view->SetAddressDigits(8);
    // Eight words a row keep the two buffers side by side within a 1920-pixel screen.
    view->SetItemsPerRow(8);
    view->ShowCharColumn(true);
    view->SetBigEndian();
    return view;
}
} // namespace

CVavozDMATransferDlg::CVavozDMATransferDlg(CRioHal& hal, const CNetworkModel& model,
                                           CBridgeTarget::Flag connected,
                                           CBridgeTarget::Flag useRoutingTables, QWidget* parent)
    : QWidget(parent, Qt::Window), m_logic(hal, model, std::move(connected), std::move(useRoutingTables))
{
    setWindowTitle(tr("DMA Transfer"));
    QGroupBox* request = MakeRequestBox();
    const uint32_t size = m_logic.BufferSize();
    QGroupBox* writeBox =
        MakeBufferBox(tr("Write Data Buffer"), "writeView", "write", size, m_writeView, m_writeFill);
    QGroupBox* readBox =
        MakeBufferBox(tr("Read Data Buffer"), "readView", "read", size, m_readView, m_readFill);
    QGroupBox* compareBox = MakeCompareBox();
    auto* buffers = new QHBoxLayout;
    buffers->addWidget(writeBox);
    buffers->addWidget(readBox);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(request);
    layout->addLayout(buffers, 1);
    layout->addWidget(compareBox);

    connect(m_writeFill, &CVavozFillRow::fillAsked, this, [this](int kind) { Fill(true, kind); });
    connect(m_readFill, &CVavozFillRow::fillAsked, this, [this](int kind) { Fill(false, kind); });
    ShowFields();
    ShowBuffers(false);
}

// The transaction's fields and Execute.
QGroupBox* CVavozDMATransferDlg::MakeRequestBox()
{
    auto* request = new QGroupBox(tr("RapidIO Transaction"), this);
    m_type = new QComboBox(request);
    m_type->setObjectName("type");
    for (const char* text : CVavozDMATransferLogic::kTypes)
        m_type->addItem(text);
    m_priority = new QComboBox(request);
    m_priority->setObjectName("priority");
    for (const char* text : CVavozDMATransferLogic::kPriorities)
        m_priority->addItem(text);
    m_crf = Edit(request, "crf");
    m_destId = Edit(request, "destId");
    m_numBytes = Edit(request, "numBytes");
    m_source = Edit(request, "source");
    m_destination = Edit(request, "destination");
    m_sourceLabel = new QLabel(request);
    m_destinationLabel = new QLabel(request);
    QPushButton* execute = Button(request, tr("Execute"), "execute");
    auto* form = new QGridLayout(request);
    form->addWidget(new QLabel(tr("Transaction"), request), 0, 0);
    form->addWidget(m_type, 0, 1, 1, 3);
    form->addWidget(new QLabel(tr("Priority"), request), 1, 0);
    form->addWidget(m_priority, 1, 1);
    form->addWidget(new QLabel(tr("CRF"), request), 1, 2);
    form->addWidget(m_crf, 1, 3);
    form->addWidget(new QLabel(tr("DevID"), request), 2, 0);
    form->addWidget(m_destId, 2, 1);
    form->addWidget(new QLabel(tr("NumBytes"), request), 2, 2);
    form->addWidget(m_numBytes, 2, 3);
    form->addWidget(m_sourceLabel, 3, 0);
    form->addWidget(m_source, 3, 1);
    form->addWidget(m_destinationLabel, 3, 2);
    form->addWidget(m_destination, 3, 3);
    form->addWidget(execute, 4, 3);

    connect(m_type, &QComboBox::activated, this, &CVavozDMATransferDlg::TypeChanged);
    connect(execute, &QPushButton::clicked, this, &CVavozDMATransferDlg::Execute);
    return request;
}

// A buffer's hex view of size bytes with its fill tools below.
QGroupBox* CVavozDMATransferDlg::MakeBufferBox(const QString& title, const char* viewName,
                                               const char* fillName, uint32_t size, CTWKHexEdit*& view,
                                               CVavozFillRow*& fill)
{
    auto* box = new QGroupBox(title, this);
    view = HexView(box, viewName, size);
    auto* layout = new QVBoxLayout(box);
    layout->addWidget(view);
    fill = new CVavozFillRow(fillName, "0", "1000h", box);
    layout->addWidget(fill);
    return box;
}

QGroupBox* CVavozDMATransferDlg::MakeCompareBox()
{
    auto* compareBox = new QGroupBox(tr("Compare"), this);
    m_compareStart = Edit(compareBox, "compareStart", "0");
    m_compareCount = Edit(compareBox, "compareCount", "1000h");
    QPushButton* compare = Button(compareBox, tr("Compare Buffers"), "compare");
    auto* compareLayout = new QHBoxLayout(compareBox);
    compareLayout->addWidget(new QLabel(tr("Start"), compareBox));
    compareLayout->addWidget(m_compareStart);
    compareLayout->addWidget(new QLabel(tr("Number of bytes"), compareBox));
    compareLayout->addWidget(m_compareCount);
    compareLayout->addWidget(compare);

    connect(compare, &QPushButton::clicked, this, &CVavozDMATransferDlg::Compare);
    return compareBox;
}

void CVavozDMATransferDlg::SetTarget(const CPEPrimitive* pe)
{
    m_logic.SetTarget(pe);
    setWindowTitle(QString::fromStdString(m_logic.Title()));
}

void CVavozDMATransferDlg::ShowFields()
{
    const int type = m_logic.Type();
    m_type->setCurrentIndex(type);
    m_priority->setCurrentIndex(m_logic.Priority);
    m_crf->setText(QString::fromStdString(m_logic.Crf));
    m_destId->setText(QString::fromStdString(m_logic.DestId));
    m_numBytes->setText(QString::fromStdString(m_logic.NumBytes));
    m_source->setText(QString::fromStdString(m_logic.Source));
    m_destination->setText(QString::fromStdString(m_logic.Destination));
    m_sourceLabel->setText(CVavozDMATransferLogic::SourceLabel(type));
    m_destinationLabel->setText(CVavozDMATransferLogic::DestinationLabel(type));
}

void CVavozDMATransferDlg::TypeChanged(int type)
{
    m_logic.SetType(type);
    ShowFields();
}

void CVavozDMATransferDlg::TakeViews()
{
    uint32_t length = 0;
    const uint8_t* bytes = m_writeView->GetData(&length);
    std::copy_n(bytes, std::min<size_t>(length, m_logic.WriteBuffer().size()), m_logic.WriteBuffer().begin());
    bytes = m_readView->GetData(&length);
    std::copy_n(bytes, std::min<size_t>(length, m_logic.ReadBuffer().size()), m_logic.ReadBuffer().begin());
}

void CVavozDMATransferDlg::ShowBuffers(bool marks)
{
    const uint32_t size = m_logic.BufferSize();
    m_writeView->SetData(m_logic.WriteBuffer().data(), size, 0, 0);
    m_readView->SetData(m_logic.ReadBuffer().data(), size, 0, 0);
    if (marks)
    {
        m_writeView->SetOriginalData(size, m_logic.Marks().data());
        m_readView->SetOriginalData(size, m_logic.Marks().data());
    }
    m_writeView->Redraw();
    m_readView->Redraw();
}

void CVavozDMATransferDlg::Refuse(const std::string& message, QLineEdit* field)
{
    if (!message.empty())
        ShowMessage(message, MB_ICONERROR);
    if (field)
    {
        field->setFocus();
        field->selectAll();
    }
}

void CVavozDMATransferDlg::Execute()
{
    using Field = CVavozDMATransferLogic::Field;
    m_logic.Priority = m_priority->currentIndex();
    m_logic.Crf = m_crf->text().toStdString();
    m_logic.DestId = m_destId->text().toStdString();
    m_logic.NumBytes = m_numBytes->text().toStdString();
    m_logic.Source = m_source->text().toStdString();
    m_logic.Destination = m_destination->text().toStdString();
    TakeViews();
    const CWaitCursor wait;
    const CVavozDMATransferLogic::Result result = m_logic.Execute();
    if (!result.ok)
    {
        QLineEdit* fields[] = {nullptr, m_crf, m_destId, m_numBytes, m_source, m_destination};
        const int index = static_cast<int>(result.field);
        Refuse(result.message, result.field <= Field::Destination ? fields[index] : nullptr);
        return;
    }
    ShowBuffers(false);
}

void CVavozDMATransferDlg::Compare()
{
    TakeViews();
    const CVavozDMATransferLogic::Result result =
        m_logic.Compare(m_compareStart->text().toStdString(), m_compareCount->text().toStdString());
    if (!result.ok)
    {
        Refuse(result.message,
               result.field == CVavozDMATransferLogic::Field::CompareStart ? m_compareStart : m_compareCount);
        return;
    }
    ShowBuffers(true);
}

void CVavozDMATransferDlg::Fill(bool writeBuffer, int kind)
{
    TakeViews();
    CVavozFillRow& row = writeBuffer ? *m_writeFill : *m_readFill;
    if (row.Fill(writeBuffer ? m_logic.WriteBuffer() : m_logic.ReadBuffer(),
                 static_cast<CVavozFillRow::Kind>(kind))
            .ok)
        ShowBuffers(false);
}

void CVavozDMATransferDlg::closeEvent(QCloseEvent* event)
{
    event->ignore();
    hide();
}
