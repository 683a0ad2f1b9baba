#include "WorkingWindow.h"

#include "PictureCache.h"
#include "WorkingDlg.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace
{
constexpr int kLogLines = 12;
constexpr int kWidthInCharacters = 60;

QString WithoutCr(const std::string& text)
{
    QString out = QString::fromStdString(text);
    out.remove(QLatin1Char('\r'));
    return out;
}

template <typename T>
bool Has(const std::vector<T>& items, T item)
{
    return std::find(items.begin(), items.end(), item) != items.end();
}

void ApplyBar(QProgressBar* bar, const CWorkingDlg::Bar& values)
{
    bar->setRange(std::min(values.lower, values.upper), std::max(values.lower, values.upper));
    bar->setValue(values.pos);
}
} // namespace

CWorkingWindow::CWorkingWindow(CWorkingDlg& dlg, QWidget* parent) : QDialog(parent), m_dlg(dlg)
{
    setModal(false);
    setAttribute(Qt::WA_DeleteOnClose, false);
    Build();
    resize(fontMetrics().averageCharWidth() * kWidthInCharacters, minimumSizeHint().height());
}

void CWorkingWindow::Build()
{
    const int margin = WorkingLayout::kMargin;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(margin, margin, margin, margin);
    m_status = new QLabel(this);
    m_status->setWordWrap(true);
    m_status->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Room for the two-line messages of the operations (a found device and its IDs), whole.
    m_status->setMinimumHeight(m_status->fontMetrics().lineSpacing() * 2 + 4);
    m_bar1 = new QProgressBar(this);
    m_bar2 = new QProgressBar(this);
    m_bar1->setTextVisible(false);
    m_bar2->setTextVisible(false);
    m_log = new QPlainTextEdit(this);
    m_log->setReadOnly(true);
    m_log->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_log->setFixedHeight(m_log->fontMetrics().lineSpacing() * kLogLines + 2 * m_log->frameWidth() + 8);
    for (QWidget* row : std::initializer_list<QWidget*>{m_status, m_bar1, m_bar2, m_log})
        column->addWidget(row);

    auto* buttons = new QHBoxLayout;
    m_cancel = new QPushButton(tr("Cancel"), this);
    m_details = new QPushButton(this);
    m_copy = new QPushButton(tr("Copy To Clipboard"), this);
    m_pin = new QToolButton(this);
    m_pin->setCheckable(true);
    m_pin->setToolTip(tr("Pin"));
    for (QPushButton* button : {m_cancel, m_details, m_copy})
    {
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    buttons->addWidget(m_pin);
    column->addLayout(buttons);

    connect(m_cancel, &QPushButton::clicked, this, [this] { m_dlg.OnCancel(); });
    connect(m_details, &QPushButton::clicked, this, [this] { m_dlg.OnDetails(); });
    connect(m_copy, &QPushButton::clicked, this, &CWorkingWindow::CopyLog);
    connect(m_pin, &QToolButton::clicked, this, [this] { m_dlg.OnPin(); });
}

void CWorkingWindow::Refresh(const CWorkingDlg& dlg)
{
    setWindowTitle(QString::fromStdString(dlg.Caption()));
    // Before the operation says anything (a question of its own may be open) the line is not left empty.
    m_status->setText(dlg.StatusText().empty() ? tr("Please wait...")
                                               : QString::fromStdString(dlg.StatusText()));
    ApplyBar(m_bar1, dlg.ProgressBar(1));
    ApplyBar(m_bar2, dlg.ProgressBar(2));
    if (m_status->heightForWidth(m_status->width()) > m_status->height())
        FitHeight();
}

// Rows and buttons are shown as the layout lists them; the window keeps its left, top and width and
// takes the height of what is shown.
void CWorkingWindow::Relayout(const CWorkingDlg& dlg)
{
    const WorkingLayout layout = dlg.Layout();
    m_bar1->setVisible(Has(layout.rows, WorkingLayout::Row::Bar1));
    m_bar2->setVisible(Has(layout.rows, WorkingLayout::Row::Bar2));
    const bool logShown = Has(layout.rows, WorkingLayout::Row::Details);
    if (logShown && !m_logShown)
    {
        m_log->setPlainText(WithoutCr(dlg.Log()));
        m_log->verticalScrollBar()->setValue(m_log->verticalScrollBar()->maximum());
    }
    m_logShown = logShown;
    m_log->setVisible(logShown);
    m_cancel->setVisible(Has(layout.buttons, WorkingLayout::Button::Cancel));
    m_cancel->setText(QString::fromStdString(layout.cancelCaption));
    m_details->setVisible(Has(layout.buttons, WorkingLayout::Button::Details));
    m_details->setText(QString::fromStdString(layout.detailsCaption));
    m_copy->setVisible(Has(layout.buttons, WorkingLayout::Button::Copy));
    m_pin->setVisible(layout.pinShown);
    m_pin->setChecked(dlg.Pinned());
    m_pin->setIcon(QIcon(CPictureCache::PicturePath(layout.pinPicture)));
    FitHeight();
}

void CWorkingWindow::FitHeight()
{
    const QPoint topLeft = pos();
    layout()->activate();
    // A wrapped status line takes the height its text needs at this width.
    const int needed = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width()) : 0;
    resize(width(), std::max(minimumSizeHint().height(), needed));
    if (isVisible())
        move(topLeft);
}

// Only the new text goes into the box (putting the whole log in again for every line would make a long
// discovery log quadratic); the box ends as if the whole log had been put in.
void CWorkingWindow::ShowLogFrom(const CWorkingDlg& dlg, size_t from)
{
    QTextCursor end(m_log->document());
    end.movePosition(QTextCursor::End);
    end.insertText(WithoutCr(dlg.Log().substr(from)));
    m_log->setTextCursor(end);
    m_log->ensureCursorVisible();
}

void CWorkingWindow::Pump(bool wait)
{
    QCoreApplication::processEvents(wait ? QEventLoop::WaitForMoreEvents : QEventLoop::AllEvents);
}

// The desktop's clipboard takes text with plain line ends.
void CWorkingWindow::CopyLog()
{
    QApplication::clipboard()->setText(WithoutCr(m_dlg.Log()));
}

void CWorkingWindow::reject()
{
    if (m_dlg.OnClose())
        QDialog::reject();
}

void CWorkingWindow::closeEvent(QCloseEvent* event)
{
    if (m_dlg.OnClose())
        event->accept();
    else
        event->ignore();
}
