/*
 * Draws a map node as a bitmap centred on (X, Y) with small marker images and a label above it.
 * The setters only update state that Draw later reads: a new position or bitmap goes through
 * RecalcBounds, which also moves the label, and a traffic change goes through
 * UpdateTrafficMarkers. Select is the one method here that asks the window to repaint.
 */
#include "DrawNode.h"

#include "LabelOptions.h"
#include "MapCanvas.h"
#include "MapWindow.h"
#include "PEPrimitive.h"

#include <algorithm>

int32_t CDrawNode::DragDX = 0;
int32_t CDrawNode::DragDY = 0;
bool CDrawNode::Dragging = false;

namespace
{
// Program images of the markers, in marker order.
constexpr std::array<int32_t, CDrawNode::kMarkerCount> kMarkerImages{168, 167, 191, 215, 216, 214, 357, 356};
} // namespace

CDrawNode::CDrawNode(uint16_t drawType) : CDrawPrimitive(drawType)
{
    // kMarkerImages is indexed by the Marker values, so a change of order in one needs the same
    // change in the other.
    for (size_t i = 0; i < Markers.size(); ++i)
    {
        Markers[i].ImageID = kMarkerImages[i];
    }
    PlaceLabel();
}

bool CDrawNode::HitTest(int32_t x, int32_t y, int* pointIndex) const
{
    if (pointIndex)
    {
        *pointIndex = -1;
    }
    // Both far edges count as inside, and a node whose bitmaps have no size is hit only exactly at
    // its centre.
    return x >= Bounds.x && x <= Bounds.x + Bounds.width && y >= Bounds.y && y <= Bounds.y + Bounds.height;
}

void CDrawNode::Select(bool selected, CMapWindow* window, int32_t scrollX, int32_t scrollY)
{
    Selected = selected;
    InvalidateArea(window, Inflate(Bounds, 1), scrollX, scrollY);
    // The label is anchored above Bounds, so its area needs a repaint of its own.
    InvalidateArea(window, Label.Measured, scrollX, scrollY);
}

void CDrawNode::Draw(CMapCanvas& canvas)
{
    if (!Visible)
    {
        return;
    }
    const CNodeBitmap& bitmap = Selected ? SelectedBitmap : UnselectedBitmap;
    if (!bitmap.Path.empty())
    {
        // Bounds takes the larger width and height of the two bitmaps, so a smaller one is
        // stretched to fill it.
        canvas.DrawImageFile(bitmap.Path, Bounds);
    }
    // A kind of node that returns a lower count shows only the first markers: an off-view handle
    // returns 2 and so draws just the two host markers, whatever else is flagged.
    for (int i = 0; i < MarkerChecks(); ++i)
    {
        const CDrawMarker& marker = Markers[size_t(i)];
        if (marker.Shown)
        {
            // Offsets count from the bitmap's left edge across but from the node's centre down: at
            // (100, 100) with width 40, offsets (5, 5) put the image at (85, 105).
            canvas.DrawImage(marker.ImageID,
                             CanvasRect{X + marker.OffsetX - Bounds.width / 2, Y + marker.OffsetY,
                                        CDrawMarker::kSize, CDrawMarker::kSize});
        }
    }
    Label.Draw(canvas);
}

void CDrawNode::DrawDragImage(CMapCanvas& canvas)
{
    // X and Y stay as they are during a drag; only DragRect carries the shared offset.
    DragRect = CanvasRect{X - Bounds.width / 2 + DragDX, Y - Bounds.height / 2 + DragDY, Bounds.width,
                          Bounds.height};
    if (!UnselectedBitmap.Path.empty())
    {
        canvas.DrawImageFile(UnselectedBitmap.Path, DragRect);
    }
}

void CDrawNode::SetPosition(int32_t x, int32_t y)
{
    // Integer division rounds towards zero, so 57 becomes 50 and -57 becomes -50.
    X = ClampCoordinate(x) / 10 * 10;
    Y = ClampCoordinate(y) / 10 * 10;
    RecalcBounds();
}

void CDrawNode::SetUnselectedBitmap(CNodeBitmap bitmap)
{
    UnselectedBitmap = std::move(bitmap);
    RecalcBounds();
}

void CDrawNode::SetSelectedBitmap(CNodeBitmap bitmap)
{
    SelectedBitmap = std::move(bitmap);
    RecalcBounds();
}

// One box serves both selection states, so selecting a node never changes its size: bitmaps of
// 30x20 and 40x10 give 40x20. PlaceLabel reads Bounds.height and must therefore come after Bounds
// is set.
void CDrawNode::RecalcBounds()
{
    const int32_t width = std::max(SelectedBitmap.Width, UnselectedBitmap.Width);
    const int32_t height = std::max(SelectedBitmap.Height, UnselectedBitmap.Height);
    Bounds = CanvasRect{X - width / 2, Y - height / 2, width, height};
    DragRect = Bounds;
    PlaceLabel();
}

void CDrawNode::PlaceLabel()
{
    Label.HorizontalPlacement = CDrawLabel::kCentred;
    Label.VerticalPlacement = CDrawLabel::kCentred;
    // With Y = 200 and a height of 40 the anchor lies at 170, 10 units above the top edge.
    Label.SetAnchor(X, Y - Bounds.height / 2 - 10);
}

// At most one of the two host markers is shown; a node that is not the host shows neither, even
// when connected.
void CDrawNode::SetHostState(bool isHost, bool isConnected)
{
    IsHost = isHost;
    IsConnected = isConnected;
    Markers[kConnectedHost].Shown = isHost && isConnected;
    Markers[kHost].Shown = isHost && !isConnected;
}

void CDrawNode::SetHighlighted(bool highlighted)
{
    Highlighted = highlighted;
    Markers[kHighlight].Shown = highlighted;
}

void CDrawNode::SetTrafficSource(bool source)
{
    TrafficSource = source;
    UpdateTrafficMarkers();
}

void CDrawNode::AddTrafficDestination(bool add)
{
    // A count, not a flag: a node added twice stays marked until it is removed twice, and a
    // removal at zero stays at zero.
    TrafficDestinations = add ? TrafficDestinations + 1 : std::max(0, TrafficDestinations - 1);
    UpdateTrafficMarkers();
}

// Shows at most one of the three traffic markers, with a separate image for a node that is both
// source and destination.
void CDrawNode::UpdateTrafficMarkers()
{
    const bool targeted = TrafficDestinations > 0;
    Markers[kTrafficDestination].Shown = targeted && !TrafficSource;
    Markers[kTrafficSource].Shown = TrafficSource && !targeted;
    Markers[kTrafficBoth].Shown = TrafficSource && targeted;
}

// Each call replaces the previous result: a status other than these two hides both markers.
void CDrawNode::SetValidationMarker(const ValidationRecord& record)
{
    Markers[kNotResponding].Shown = record.Status == ValidationRecord::kNotResponding;
    Markers[kIdentityMismatch].Shown = record.Status == ValidationRecord::kIdentityMismatch;
}

// Appends an ID as the map shows it: upper-case hexadecimal of at least `digits` digits and an "h".
// Written by hand because a label is built for every node each time a map is shown.
static void AppendHexID(std::string& out, uint16_t id, int digits)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    // Four digits hold any 16-bit ID; `digits` must not exceed 4.
    char text[4];
    int count = 0;
    for (unsigned v = id; v != 0 || count < digits; v >>= 4)
    {
        // Digits fill the buffer from its right end, lowest first: 0x1A puts 'A' in text[3] and
        // '1' in text[2], and the append starts at text + 2.
        text[3 - count++] = kHex[v & 0xF];
    }
    out.append(text + 4 - count, size_t(count));
    out += 'h';
}

std::string CDrawNode::BuildLabelText(const CPEPrimitive& pe, const LabelOptions& options)
{
    std::string lines;
    // Starts a new line and returns the whole text, so the caller can append to that line. The
    // break goes in only when text already exists, so an empty common name at the top leaves no
    // blank line.
    auto line = [&lines](const char* head) -> std::string&
    {
        if (!lines.empty())
        {
            lines += '\n';
        }
        return lines += head;
    };
    const int idDigits = pe.UseLongIDs ? 4 : 2;
    if (options.NodeIDs)
    {
        line("NodeID:") += std::to_string(pe.GetID() + 1);
    }
    if (options.CommonNames)
    {
        line("") += pe.CommonName;
    }
    if (options.DeviceIDs)
    {
        AppendHexID(line("DeviceID:"), pe.DeviceID, 4);
    }
    if (options.VendorIDs)
    {
        AppendHexID(line("VendorID:"), pe.VendorID, 4);
    }
    if (options.DestinationIDs)
    {
        AppendHexID(line("DestID:"), pe.GetDestID(), idDigits);
    }
    if (options.VDIDs)
    {
        line("VDIDs:");
        uint16_t id = 0;
        int pos = 0;
        for (bool more = pe.GetFirstVDID(id, pos); more; more = pe.GetNextVDID(id, pos))
        {
            lines += ", ";
            AppendHexID(lines, id, idDigits);
        }
    }
    return lines;
}
