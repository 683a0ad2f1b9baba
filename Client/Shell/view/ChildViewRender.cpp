// Drawing the network view: the page, the pictures behind the map, the title and the map itself.
#include "ChildViewLogic.h"

#include "NetworkModel.h"
#include "ViewCanvas.h"
#include "ViewHost.h"

#include <algorithm>

namespace
{
constexpr ArgbColor kShadow = 0xFFC8C8C8;
constexpr ArgbColor kPage = 0xFFF0F0F0;
constexpr ArgbColor kBlack = 0xFF000000;
constexpr ArgbColor kTemplateBorder = 0xFFFF0000;
constexpr int32_t kTitleHeight = 20;
} // namespace

void CChildViewLogic::Render(CViewCanvas& canvas, bool printing, bool drawMarks, bool drawBackground)
{
    CNetworkModel& model = Model();
    const CanvasSize page = PageSize();
    if (!printing && drawBackground)
    {
        canvas.Translate(kPageMargin, kPageMargin);
        RenderPage(canvas, page);
    }
    if (drawMarks)
    {
        RenderMarks(canvas, page);
    }
    const std::string title = TitleText();
    if (!title.empty() && page.width > 2 * kPageMargin)
    {
        canvas.DrawText(title,
                        CanvasRect{kPageMargin, kPageMargin / 2, page.width - 2 * kPageMargin, kTitleHeight},
                        CanvasFont{"Arial", 10, false}, kBlack, CanvasAlign::Far, CanvasAlign::Center);
    }
    // Printed labels follow the print options; the screen's come back afterwards.
    if (printing)
    {
        model.Printing = true;
        model.UpdateLabels();
    }
    model.DrawView(canvas, false, printing);
    if (m_nodeDrag && m_moved && !printing)
    {
        model.DrawView(canvas, true, printing);
    }
    if (printing)
    {
        model.Printing = false;
        model.UpdateLabels();
    }
}

void CChildViewLogic::RenderPage(CViewCanvas& canvas, CanvasSize page)
{
    // The shadow is the page's size, 10 down and right; only its two strips beside the page show, so
    // only they are filled (a large page would otherwise be filled twice over on every paint).
    canvas.FillRectangle(CanvasRect{page.width, kPageMargin, kPageMargin, page.height}, kShadow);
    canvas.FillRectangle(CanvasRect{kPageMargin, page.height, page.width - kPageMargin, kPageMargin},
                         kShadow);
    canvas.FillRectangle(CanvasRect{0, 0, page.width, page.height}, kPage);
    const CanvasPen pen = IsTemplateShown() ? CanvasPen{kTemplateBorder, 2} : CanvasPen{kBlack, 1};
    canvas.DrawLine(0, 0, page.width, 0, pen);
    canvas.DrawLine(page.width, 0, page.width, page.height, pen);
    canvas.DrawLine(page.width, page.height, 0, page.height, pen);
    canvas.DrawLine(0, page.height, 0, 0, pen);
}

void CChildViewLogic::RenderMarks(CViewCanvas& canvas, CanvasSize page)
{
    // A page smaller than the margin has no room for either picture (and must not get negative boxes).
    const int32_t width = page.width - kPageMargin;
    const int32_t height = page.height - kPageMargin;
    if (width <= 0 || height <= 0)
    {
        return;
    }
    if (m_host.DrawWaterMark())
    {
        const CanvasSize picture = canvas.ImageSize(kWaterMarkImage);
        const int32_t square = std::min(picture.width, picture.height);
        const int32_t side = std::min(width, height);
        if (square > 0)
        {
            canvas.DrawImagePart(
                kWaterMarkImage, CanvasRect{0, 0, square, square},
                CanvasRect{(width - side) / 2 + kPageMargin, (height - side) / 2 + kPageMargin, side, side});
        }
    }
    if (m_host.DrawWordMark())
    {
        const CanvasSize picture = canvas.ImageSize(kWordMarkImage);
        if (picture.width > 0 && picture.height > 0)
        {
            canvas.SetClip(CanvasRect{kPageMargin, kPageMargin, width, height});
            canvas.DrawImagePart(kWordMarkImage, CanvasRect{0, 0, picture.width, picture.height},
                                 CanvasRect{kPageMargin, kPageMargin, picture.width, picture.height});
            canvas.ResetClip();
        }
    }
}

std::string CChildViewLogic::TitleText() const
{
    const CNetworkModel& model = Model();
    const bool templateMap = model.ShowingTemplate;
    if (model.Views.GetCount() <= 1)
    {
        return templateMap ? "Template" : "";
    }
    std::string title = templateMap ? "Template - " : "";
    if (model.CurrentViewID != CMapView::kExpandedView && model.CurrentViewID != CMapView::kGroupedView)
    {
        title += "Group:";
    }
    if (const CMapView* view = model.GetCurrentView())
    {
        title += view->ViewName;
    }
    return title;
}

void CChildViewLogic::DrawRubberBand(CViewCanvas& canvas) const
{
    if (m_band)
    {
        canvas.DrawRectangle(RubberBand(), CanvasPen{kRubberBandColor, 1});
    }
}
