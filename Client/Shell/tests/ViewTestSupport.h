#pragma once

#include "ChildViewLogic.h"
#include "DeviceCatalog.h"
#include "DrawPE.h"
#include "MapWindow.h"
#include "NetworkModel.h"
#include "Preferences.h"
#include "RecordingMapCanvas.h"
#include "RioHal.h"
#include "UndoHistory.h"
#include "ViewCanvas.h"
#include "ViewHost.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// The frame as the view sees it at the least: a model, a history and the status panes' texts; what the
// host leaves to the view's defaults (commands, the preferences' pictures) stays as the program has it.
class ModelViewHost : public CViewHost
{
public:
    CNetworkModel& GetNetworkModel() override { return Model; }
    CUndoHistory& GetUndoHistory() override { return History; }
    CRioHal& Hal() override { return *CRioHal::GetInstance(); }
    CPreferences& Preferences() override { return *CPreferences::GetInstance(); }
    void SetModified() override { Model.Modified = true; }
    void SetPointerPositionText(const std::string& text) override { PointerText = text; }
    void SetMapSizeText(const std::string& text) override { MapSizeText = text; }

    CNetworkModel Model;
    CUndoHistory History;
    std::string PointerText;
    std::string MapSizeText;
};

// The frame as the view sees it: a model, a history, and what the view told it.
class FakeViewHost : public ModelViewHost
{
public:
    FakeViewHost() { PointerText = "unchanged"; }
    bool RunCommand(int32_t id) override
    {
        Commands.push_back(id);
        return true;
    }
    void SelectPEInBrowser(int32_t pe) override { BrowserPE = pe; }
    bool DrawWaterMark() override { return WaterMark; }
    bool DrawWordMark() override { return WordMark; }

    std::vector<int32_t> Commands;
    int32_t BrowserPE = -1;
    bool WaterMark = false;
    bool WordMark = false;
};

// Appends a PE with the catalogue's pictures for its symbol, drawn at a map point of the expanded view; a
// switch has eight ports, any other PE one.
inline CPEPrimitive& AddPicturedPE(CNetworkModel& model, const char* name, const char* symbol, uint32_t type,
                                   uint16_t destID, IntPoint at)
{
    auto pe = std::make_unique<CPEPrimitive>();
    pe->SetID(model.ActivePEs.GetCount());
    pe->CommonName = name;
    pe->Symbol = symbol;
    pe->TypeFlags = type;
    pe->ShortDestID = destID;
    pe->NumLocalPorts = type == CPEPrimitive::kSwitch ? 8 : 1;
    pe->SetBitmapPaths(GetBitmapFolder(), true);
    CPEPrimitive& added = *model.ActivePEs.Append(std::move(pe));
    auto node = std::make_unique<CDrawPE>(added);
    node->SetPosition(at.x, at.y);
    model.FindView(CMapView::kExpandedView)->Active.Nodes.Add(std::move(node));
    return added;
}

// A view canvas that records what is drawn, with pictures of a fixed size.
class RecordingViewCanvas : public CViewCanvas
{
public:
    void DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const CanvasPen& pen) override
    {
        Map.DrawLine(x1, y1, x2, y2, pen);
    }
    void FillRectangle(const CanvasRect& rect, ArgbColor color) override { Map.FillRectangle(rect, color); }
    void DrawRectangle(const CanvasRect& rect, const CanvasPen& pen) override
    {
        Map.DrawRectangle(rect, pen);
    }
    void DrawText(const std::string& text, const CanvasRect& box, const CanvasFont& font, ArgbColor color,
                  CanvasAlign horizontal, CanvasAlign vertical) override
    {
        Map.DrawText(text, box, font, color, horizontal, vertical);
    }
    CanvasSize MeasureText(const std::string& text, const CanvasFont& font) override
    {
        return Map.MeasureText(text, font);
    }
    void DrawImage(int32_t imageId, const CanvasRect& box) override { Map.DrawImage(imageId, box); }
    void DrawImageFile(const std::string& path, const CanvasRect& box) override
    {
        Map.DrawImageFile(path, box);
    }
    void FillEllipse(const CanvasRect& box, ArgbColor color) override { Map.FillEllipse(box, color); }
    void Translate(int32_t dx, int32_t dy) override { Translations.push_back({dx, dy}); }
    void Scale(double) override {}
    void SetClip(const CanvasRect& rect) override { Clips.push_back(rect); }
    void ResetClip() override {}
    CanvasSize ImageSize(int32_t) override { return PictureSize; }
    void DrawImagePart(int32_t imageId, const CanvasRect& source, const CanvasRect& box) override
    {
        Parts.push_back({imageId, source, box});
    }

    struct Part
    {
        int32_t imageId;
        CanvasRect source;
        CanvasRect box;
    };
    CRecordingMapCanvas Map;
    std::vector<IntPoint> Translations;
    std::vector<CanvasRect> Clips;
    std::vector<Part> Parts;
    CanvasSize PictureSize{200, 100};
};

// A map of a switch at (100, 100) joined to endpoints at (300, 100), (100, 300) and (300, 300), every
// node 40 x 40; the view is not scrolled. Window point = map point + 10.
class ViewTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    CNetworkModel& Model() { return m_host.Model; }
    CDrawNode& Node(int32_t pe) { return *Model().CurrentNodes().FindByPrimitive(pe); }
    CDrawEdge& Edge(int32_t connection) { return *Model().CurrentEdges().FindByConnection(connection); }
    static IntPoint Window(int32_t mapX, int32_t mapY) { return IntPoint{mapX + 10, mapY + 10}; }
    // Press, moves and release of the left button at map points.
    void Drag(IntPoint from, const std::vector<IntPoint>& moves, bool shift = false);
    void Click(int32_t mapX, int32_t mapY, bool shift = false) { Drag({mapX, mapY}, {}, shift); }
    std::vector<int32_t> SelectedPEs() const;

    FakeViewHost m_host;
    CChildViewLogic m_view{m_host, nullptr};
};
