#pragma once

#include "DrawLabel.h"
#include "DrawMarker.h"
#include "DrawPrimitive.h"
#include "NodeBitmap.h"

#include <array>
#include <memory>
#include <string>

class CPEPrimitive;
struct LabelOptions;
struct ValidationRecord;

// A node of the map: a PE, a group or an off-view handle, drawn as a bitmap centred on (X, Y).
class CDrawNode : public CDrawPrimitive
{
public:
    enum Marker
    {
        kConnectedHost,
        kHost,
        kHighlight,
        kTrafficDestination,
        kTrafficSource,
        kTrafficBoth,
        kNotResponding,
        kIdentityMismatch,
        kMarkerCount
    };

    explicit CDrawNode(uint16_t drawType);

    bool HitTest(int32_t x, int32_t y, int* pointIndex = nullptr) const override;
    void Select(bool selected, CMapWindow* window, int32_t scrollX, int32_t scrollY) override;
    void Draw(CMapCanvas& canvas) override;
    virtual std::unique_ptr<CDrawNode> Clone() const = 0;
    // While nodes are dragged: the unselected bitmap at the dragged place; records that place.
    virtual void DrawDragImage(CMapCanvas& canvas);
    // Both snap the centre to the 10-unit grid.
    virtual void SetPosition(int32_t x, int32_t y);
    virtual void MoveTo(int32_t x, int32_t y) { SetPosition(x, y); }

    void SetUnselectedBitmap(CNodeBitmap bitmap);
    void SetSelectedBitmap(CNodeBitmap bitmap);
    const CNodeBitmap& GetUnselectedBitmap() const { return UnselectedBitmap; }
    void SetHostState(bool isHost, bool isConnected);
    void SetHighlighted(bool highlighted);
    void SetTrafficSource(bool source);
    void AddTrafficDestination(bool add);
    void SetValidationMarker(const ValidationRecord& record);
    bool IsMarkerShown(Marker marker) const { return Markers[marker].Shown; }
    int32_t GetTrafficDestinations() const { return TrafficDestinations; }
    // Re-anchors the label above the node.
    void PlaceLabel();
    static std::string BuildLabelText(const CPEPrimitive& pe, const LabelOptions& options);

    // Shared by all nodes: the offset of the current drag.
    static int32_t DragDX;
    static int32_t DragDY;
    static bool Dragging;

    CDrawLabel Label;
    std::array<CDrawMarker, kMarkerCount> Markers;
    bool IsHost = false;
    bool IsConnected = false;
    bool Highlighted = false;
    bool TrafficSource = false;
    int32_t TrafficDestinations = 0;

protected:
    // How many of the markers this kind of node shows.
    virtual int MarkerChecks() const { return kMarkerCount; }

private:
    void RecalcBounds();
    void UpdateTrafficMarkers();

    CNodeBitmap SelectedBitmap;
    CNodeBitmap UnselectedBitmap;
};
