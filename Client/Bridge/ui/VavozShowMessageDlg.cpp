#include "VavozShowMessageDlg.h"

#include "ColorButton.h"
#include "ColorRef.h"
#include "SettingsStore.h"
#include "TWKHexEdit.h"
#include "VavozFillRow.h"
#include "VavozSendMessageDlg.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{
constexpr uint32_t kEmptyDisabledText = 0x808080;
constexpr int kBevel = 2;
} // namespace

CVavozShowMessageDlg::CVavozShowMessageDlg(CRioHal& hal, const CNetworkModel& model,
                                           CBridgeTarget::Flag connected,
                                           CBridgeTarget::Flag useRoutingTables, QWidget* parent)
    : QWidget(parent, Qt::Window), m_logic(hal, model, std::move(connected), std::move(useRoutingTables),
                                           [self = QPointer<CVavozShowMessageDlg>(this)](uint32_t mailbox)
                                           {
                                               // On the receive thread: hand the update to the window's
                                               // thread.
                                               QMetaObject::invokeMethod(
                                                   self.data(),
                                                   [self, mailbox]
                                                   {
                                                       if (self)
                                                           self->UpdateButton(mailbox);
                                                   },
                                                   Qt::QueuedConnection);
                                           })
{
    setWindowTitle(tr("Show Received Message"));
    auto* boxes = new QGroupBox(tr("Mailboxes"), this);
    auto* boxLayout = new QHBoxLayout(boxes);
    const char* names[] = {"mbox0", "mbox1", "mbox2", "mbox3"};
    for (uint32_t m = 0; m < CVavozShowMessageLogic::kMailboxes; ++m)
    {
        auto* label = new QLabel(tr("MBox %1").arg(m), boxes);
        label->setAlignment(Qt::AlignHCenter);
        m_mailboxes[m] = new CColorButton(tr("Empty"), boxes);
        m_mailboxes[m]->setObjectName(names[m]);
        auto* column = new QVBoxLayout;
        column->addWidget(label);
        column->addWidget(m_mailboxes[m]);
        boxLayout->addLayout(column);
        connect(m_mailboxes[m], &QPushButton::clicked, this, [this, m] { Select(m); });
    }
    m_showNext = new QPushButton(this);
    m_showNext->setObjectName("showNext");
    m_flush = new QPushButton(this);
    m_flush->setObjectName("flush");
    auto* shown = new QGroupBox(tr("Message"), this);
    m_mailbox = new QLineEdit(shown);
    m_source = new QLineEdit(shown);
    m_size = new QLineEdit(shown);
    m_mailbox->setObjectName("shownMailbox");
    m_source->setObjectName("shownSource");
    m_size->setObjectName("shownSize");
    auto* form = new QFormLayout;
    for (QLineEdit* edit : {m_mailbox, m_source, m_size})
        edit->setReadOnly(true);
    form->addRow(tr("Mailbox"), m_mailbox);
    form->addRow(tr("Source ID"), m_source);
    form->addRow(tr("Size"), m_size);
    m_view = CVavozSendMessageDlg::MakeMessageView(shown);
    m_view->setObjectName("message");
    m_fill = new CVavozFillRow("", QString::fromStdString(m_logic.FillStart),
                               QString::fromStdString(m_logic.FillCount), shown);
    auto* shownLayout = new QVBoxLayout(shown);
    shownLayout->addLayout(form);
    shownLayout->addWidget(m_view, 1);
    shownLayout->addWidget(m_fill);
    auto* commands = new QHBoxLayout;
    commands->addWidget(m_showNext);
    commands->addWidget(m_flush);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(boxes);
    layout->addLayout(commands);
    layout->addWidget(shown, 1);
    m_view->SetData(m_logic.Buffer().data(), CVavozShowMessageLogic::kBufferBytes, 0, 0);
    connect(m_showNext, &QPushButton::clicked, this, &CVavozShowMessageDlg::ShowNext);
    connect(m_flush, &QPushButton::clicked, this, &CVavozShowMessageDlg::Flush);
    connect(m_fill, &CVavozFillRow::fillAsked, this, &CVavozShowMessageDlg::Fill);
    Select(0);
    for (uint32_t m = 0; m < CVavozShowMessageLogic::kMailboxes; ++m)
        UpdateButton(m);
}

CVavozShowMessageDlg::~CVavozShowMessageDlg()
{
    m_logic.StopReceiving();
}

void CVavozShowMessageDlg::SetTarget(const CPEPrimitive* pe)
{
    m_logic.SetTarget(pe);
    setWindowTitle(QString::fromStdString(m_logic.Title()));
}

void CVavozShowMessageDlg::Select(uint32_t mailbox)
{
    m_logic.Select(mailbox);
    for (uint32_t m = 0; m < CVavozShowMessageLogic::kMailboxes; ++m)
        m_mailboxes[m]->SetHighlight(m == mailbox);
    m_showNext->setText(QString::fromStdString(m_logic.ShowNextText()));
    m_flush->setText(QString::fromStdString(m_logic.FlushText()));
    UpdateButton(mailbox);
}

void CVavozShowMessageDlg::UpdateButton(uint32_t mailbox)
{
    const CVavozShowMessageLogic::Button state = m_logic.ButtonState(mailbox);
    const bool empty = state.background == CVavozShowMessageLogic::kEmpty;
    m_mailboxes[mailbox]->setText(QString::fromStdString(state.text));
    m_mailboxes[mailbox]->SetColors(
        FromColorRef(state.background), FromColorRef(CVavozShowMessageLogic::kText),
        FromColorRef(empty ? kEmptyDisabledText : CVavozShowMessageLogic::kText), kBevel);
    m_mailboxes[mailbox]->update();
    if (mailbox == m_logic.Selected())
    {
        m_showNext->setEnabled(!empty);
        m_flush->setEnabled(!empty);
    }
}

void CVavozShowMessageDlg::ShowNext()
{
    if (!m_logic.ShowNext())
        return;
    m_mailbox->setText(QString::fromStdString(m_logic.ShownMailbox));
    m_source->setText(QString::fromStdString(m_logic.ShownSource));
    m_size->setText(QString::fromStdString(m_logic.ShownSize));
    m_view->SetData(m_logic.Buffer().data(), CVavozShowMessageLogic::kBufferBytes, 0, 0);
    UpdateButton(m_logic.Selected());
}

void CVavozShowMessageDlg::Flush()
{
    m_logic.Flush();
    UpdateButton(m_logic.Selected());
}

void CVavozShowMessageDlg::Fill(int kind)
{
    uint32_t length = 0;
    const uint8_t* bytes = m_view->GetData(&length);
    std::copy_n(bytes, std::min<uint32_t>(length, CVavozShowMessageLogic::kBufferBytes),
                m_logic.Buffer().begin());
    const CVavozFillTool::Result result =
        m_fill->Fill(m_logic.Buffer(), static_cast<CVavozFillRow::Kind>(kind));
    if (!result.ok)
        return;
    if (kind == CVavozFillRow::Pattern)
    {
        WriteRegDword("Preferences", "VAVOZ_SHOW_MESSAGE_STARTFILLAT", result.start, HIVE_USER);
        WriteRegDword("Preferences", "VAVOZ_SHOW_MESSAGE_NUMFILLBYTES", result.count, HIVE_USER);
    }
    m_view->SetData(m_logic.Buffer().data(), CVavozShowMessageLogic::kBufferBytes, 0, 0);
}

void CVavozShowMessageDlg::closeEvent(QCloseEvent* event)
{
    event->ignore();
    hide();
}
