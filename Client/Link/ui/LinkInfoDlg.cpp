#include "LinkInfoDlg.h"

#include "ColorRef.h"

#include <QDialogButtonBox>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

namespace
{
// Twips are 1/1440 inch; a text document's margins are in pixels of the widget's screen.
qreal TwipsToPixels(int32_t twips, const QWidget& widget)
{
    return twips * widget.logicalDpiX() / 1440.0;
}
} // namespace

CLinkInfoDlg::CLinkInfoDlg(QWidget* parent) : QDialog(parent), m_report(new QTextEdit(this))
{
    setWindowTitle(tr("Link Status"));
    m_report->setReadOnly(true);
    // Room for a report's usual lines without scrolling.
    const QFontMetrics metrics = m_report->fontMetrics();
    m_report->setMinimumSize(metrics.averageCharWidth() * 64, metrics.lineSpacing() * 20);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_report);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
}

bool CLinkInfoDlg::AddText(const std::string& text, bool bold, bool italic, bool underline, int32_t indent,
                           uint32_t colour, bool lineEnd)
{
    return m_logic.AddText(text, bold, italic, underline, indent, colour, lineEnd);
}

// The joined text first, then each run's range gets its format, as the report is laid out.
void CLinkInfoDlg::Render()
{
    const QString text = QString::fromStdString(m_logic.Text());
    m_report->setPlainText(text);
    QTextCursor cursor(m_report->document());
    for (const CLinkInfoDlgLogic::Run& run : m_logic.Runs())
    {
        const int start =
            static_cast<int>(QString::fromStdString(m_logic.Text().substr(0, run.start)).size());
        const int length =
            static_cast<int>(QString::fromStdString(m_logic.Text().substr(run.start, run.length)).size());
        cursor.setPosition(start);
        cursor.setPosition(start + length, QTextCursor::KeepAnchor);
        QTextCharFormat format;
        format.setFontWeight(run.bold ? QFont::Bold : QFont::Normal);
        format.setFontItalic(run.italic);
        format.setFontUnderline(run.underline);
        format.setForeground(FromColorRef(run.colour));
        cursor.mergeCharFormat(format);
        QTextBlockFormat block;
        block.setLeftMargin(TwipsToPixels(run.indent, *this));
        cursor.mergeBlockFormat(block);
    }
}

void CLinkInfoDlg::showEvent(QShowEvent* event)
{
    Render();
    QDialog::showEvent(event);
}
