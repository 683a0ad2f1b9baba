#include "VavozSendMessageDlg.h"

#include "SettingsStore.h"
#include "TWKHexEdit.h"
#include "UserPrompt.h"
#include "VavozFillRow.h"
#include "WaitCursor.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CVavozSendMessageDlg::CVavozSendMessageDlg(CRioHal& hal, const CNetworkModel& model,
                                           CBridgeTarget::Flag connected,
                                           CBridgeTarget::Flag useRoutingTables, QWidget* parent)
    : QWidget(parent, Qt::Window), m_logic(hal, model, std::move(connected), std::move(useRoutingTables))
{
    setWindowTitle(tr("Send Message"));
    auto* message = new QGroupBox(tr("Message"), this);
    auto MakeEdit = [message](const std::string& text, const char* name)
    {
        auto* edit = new QLineEdit(QString::fromStdString(text), message);
        edit->setObjectName(name);
        return edit;
    };
    m_destId = MakeEdit(m_logic.DestId, "destId");
    m_numBytes = MakeEdit(m_logic.NumBytes, "numBytes");
    m_offset = MakeEdit(m_logic.Offset, "offset");
    m_mailbox = MakeEdit(m_logic.Mailbox, "mailbox");
    auto* send = new QPushButton(tr("Send Message"), message);
    send->setObjectName("send");
    auto* form = new QFormLayout(message);
    form->addRow(tr("DestID"), m_destId);
    form->addRow(tr("Number of data bytes"), m_numBytes);
    form->addRow(tr("Data source offset"), m_offset);
    form->addRow(tr("Mailbox"), m_mailbox);
    form->addRow(send);
    auto* source = new QGroupBox(tr("Source Buffer"), this);
    m_view = MakeMessageView(source);
    m_view->setObjectName("source");
    m_fill = new CVavozFillRow("", QString::fromStdString(m_logic.FillStart),
                               QString::fromStdString(m_logic.FillCount), source);
    auto* sourceLayout = new QVBoxLayout(source);
    sourceLayout->addWidget(m_view);
    sourceLayout->addWidget(m_fill);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(message);
    layout->addWidget(source, 1);
    m_view->SetData(m_logic.Buffer().data(), CVavozSendMessageLogic::kBufferBytes, 0, 0);
    connect(send, &QPushButton::clicked, this, &CVavozSendMessageDlg::SendMessage);
    connect(m_fill, &CVavozFillRow::fillAsked, this, &CVavozSendMessageDlg::Fill);
}

CTWKHexEdit* CVavozSendMessageDlg::MakeMessageView(QWidget* parent)
{
    auto* view = new CTWKHexEdit(parent);
    view->SetItemSize(2);
    view->SetItemsPerRow(16);
    view->SetAddressDigits(4);
    view->ShowCharColumn(true);
    view->SetBigEndian();
    view->SetFixedLength(true);
    return view;
}

void CVavozSendMessageDlg::SetTarget(const CPEPrimitive* pe)
{
    m_logic.SetTarget(pe);
    setWindowTitle(QString::fromStdString(m_logic.Title()));
}

void CVavozSendMessageDlg::TakeView()
{
    uint32_t length = 0;
    const uint8_t* bytes = m_view->GetData(&length);
    std::copy_n(bytes, std::min<uint32_t>(length, CVavozSendMessageLogic::kBufferBytes),
                m_logic.Buffer().begin());
}

void CVavozSendMessageDlg::SendMessage()
{
    TakeView();
    m_logic.DestId = m_destId->text().toStdString();
    m_logic.NumBytes = m_numBytes->text().toStdString();
    m_logic.Offset = m_offset->text().toStdString();
    m_logic.Mailbox = m_mailbox->text().toStdString();
    const CWaitCursor wait;
    const CVavozSendMessageLogic::Result result = m_logic.Send();
    if (result.ok)
        return;
    ShowMessage(result.message, MB_ICONERROR);
    QLineEdit* fields[] = {nullptr, m_destId, m_offset, m_numBytes, m_mailbox};
    if (QLineEdit* field = fields[static_cast<int>(result.field)])
    {
        field->setFocus();
        field->selectAll();
    }
}

void CVavozSendMessageDlg::Fill(int kind)
{
    TakeView();
    const CVavozFillTool::Result result =
        m_fill->Fill(m_logic.Buffer(), static_cast<CVavozFillRow::Kind>(kind));
    if (!result.ok)
        return;
    if (kind == CVavozFillRow::Pattern)
    {
        WriteRegDword("Preferences", "VAVOZ_SEND_MESSAGE_STARTFILLAT", result.start, HIVE_USER);
        WriteRegDword("Preferences", "VAVOZ_SEND_MESSAGE_NUMFILLBYTES", result.count, HIVE_USER);
    }
    m_view->SetData(m_logic.Buffer().data(), CVavozSendMessageLogic::kBufferBytes, 0, 0);
}

void CVavozSendMessageDlg::closeEvent(QCloseEvent* event)
{
    event->ignore();
    hide();
}
