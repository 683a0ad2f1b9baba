// Printing the map and its preview.
#include "ChildView.h"

#include "NetworkModel.h"
#include "PrintLayout.h"
#include "PrintOptionsWidget.h"
#include "QtViewCanvas.h"
#include "UserPrompt.h"
#include "ViewHost.h"

#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

namespace
{
// Measures the sheet in device pixels. It also switches the printer to full page as a side effect,
// and the drawing in PrintTo depends on that origin.
PrintLayout::Sheet SheetOf(QPrinter& printer)
{
    // With the full page, the painter's origin is the paper's corner and the page rectangle is what the
    // printer can reach.
    printer.setFullPage(true);
    const QRect paper = printer.paperRect(QPrinter::DevicePixel).toRect();
    const QRect page = printer.pageRect(QPrinter::DevicePixel).toRect();
    PrintLayout::Sheet sheet;
    sheet.Size = CanvasSize{paper.width(), paper.height()};
    sheet.DotsPerInch = printer.resolution();
    sheet.UnprintableLeft = page.left() - paper.left();
    sheet.UnprintableTop = page.top() - paper.top();
    // QRect::right() is the last pixel inside, left + width - 1, for both rectangles, so the
    // difference is the plain margin. With paper from 0 to 999 and a page from 50 to 949, left and
    // right both come to 50.
    sheet.UnprintableRight = paper.right() - page.right();
    sheet.UnprintableBottom = paper.bottom() - page.bottom();
    return sheet;
}
} // namespace

void CChildView::PrintMap()
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    auto* options = new PrintOptionsWidget(m_host.GetPrintLabels());
    dialog.setOptionTabs({options});
    if (dialog.exec() != QDialog::Accepted)
    {
        return;
    }
    // The label choice is stored only after the dialog was accepted; a cancelled print leaves the
    // old choice in place.
    m_host.SetPrintLabels(options->Labels());
    PrintTo(printer);
}

void CChildView::PrintPreview()
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintPreviewDialog preview(&printer, this);
    // The preview emits this signal whenever it needs the pages again, for instance after a change
    // of paper or orientation, so each pass computes its layout afresh from the printer it is
    // handed.
    connect(&preview, &QPrintPreviewDialog::paintRequested, this,
            [this](QPrinter* target) { PrintTo(*target); });
    preview.exec();
}

bool CChildView::PrintTo(QPrinter& printer)
{
    // The layout comes before the painter begins, because SheetOf sets the full-page mode that
    // fixes the painter's origin.
    const PrintLayout layout = PrintLayout::Compute(SheetOf(printer), m_logic.PageSize());
    QPainter painter;
    if (!painter.begin(&printer))
    {
        ShowMessage("Unable to access printer\n", MB_OK | MB_ICONERROR);
        return false;
    }
    // Border and title are given in device pixels, so they are drawn before the painter is moved
    // and scaled for the map.
    PrintBorderAndTitle(painter, layout);
    // With a scale of zero or less the map is skipped, and the sheet carries only its border and
    // title.
    if (layout.Scale > 0)
    {
        // Translating first keeps the offset in device pixels. With Printable.x at 100 and a scale
        // of 4, a map point at x = 10 lands on 140; in the other order the offset would be scaled
        // too.
        painter.translate(layout.Printable.x, layout.Printable.y);
        painter.scale(layout.Scale, layout.Scale);
        QtViewCanvas canvas(painter);
        m_logic.Render(canvas, true, false, true);
    }
    return painter.end();
}

void CChildView::PrintBorderAndTitle(QPainter& painter, const PrintLayout& layout)
{
    const CanvasRect& area = layout.Printable;
    painter.setPen(QPen(Qt::black, layout.BorderWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRect(area.x, area.y, area.width, area.height));
    QFont font(QStringLiteral("Arial"));
    // The size is set in pixels, not points, because the layout is already worked out in the
    // printer's own dots.
    font.setPixelSize(layout.TitlePixelSize);
    painter.setFont(font);
    const CanvasRect& box = layout.TitleBox;
    painter.drawText(QRect(box.x, box.y, box.width, box.height), Qt::AlignCenter,
                     QString::fromStdString(PrintLayout::TitleText(m_host.GetNetworkModel().GetFileName())));
}
