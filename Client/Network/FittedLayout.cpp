#include "FittedLayout.h"

#include "DrawLabel.h"
#include "DrawNode.h"
#include "NetworkModel.h"
#include "TextMeasurer.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
constexpr int32_t kGap = 20;
constexpr int32_t kLabelGap = 10; // a label stands this far above its node's bitmap (CDrawNode)
constexpr int32_t kLeft = 100;

int32_t RoundUp10(int32_t value)
{
    return (value + 9) / 10 * 10;
}

struct Cell
{
    int32_t width = 0, height = 0;       // what keeps labels apart
    int32_t minWidth = 0, minHeight = 0; // what keeps bitmaps apart
    int32_t halfWidth = 0, halfHeight = 0, labelHeight = 0;
};

Cell CellFor(const std::vector<CDrawNode*>& nodes)
{
    Cell cell;
    int32_t bitmapW = 10, bitmapH = 10, labelW = 0;
    for (const CDrawNode* node : nodes)
    {
        bitmapW = std::max(bitmapW, node->Bounds.width);
        bitmapH = std::max(bitmapH, node->Bounds.height);
        if (node->Label.Visible && !node->Label.Text.empty())
        {
            const CanvasSize text = GetTextMeasurer().Measure(node->Label.Text, CDrawLabel::Font());
            labelW = std::max(labelW, text.width);
            cell.labelHeight = std::max(cell.labelHeight, text.height);
        }
    }
    cell.halfWidth = bitmapW / 2 + 1;
    cell.halfHeight = bitmapH / 2 + 1;
    cell.minWidth = RoundUp10(bitmapW + 4);
    cell.minHeight = RoundUp10(bitmapH + 4);
    cell.width = RoundUp10(std::max(bitmapW, labelW) + kGap);
    cell.height = RoundUp10(bitmapH + cell.labelHeight + kLabelGap + kGap);
    return cell;
}

// Hop-count tree from the host: the PEs in the order they are reached and each one's children.
struct Tree
{
    std::vector<int32_t> order;
    std::vector<int32_t> depth;
    std::vector<std::vector<int32_t>> children;
};

Tree BuildTree(const CNetworkModel& model, int32_t host, size_t count)
{
    Tree tree;
    tree.depth.assign(count, -1);
    tree.children.resize(count);
    std::vector<std::vector<int32_t>> links(count);
    for (const auto& c : model.ActiveConnections)
        if (!c->IsDeleted() && c->PE1 != c->PE2 && c->PE1 >= 0 && c->PE2 >= 0 && size_t(c->PE1) < count &&
            size_t(c->PE2) < count)
            links[size_t(c->PE1)].push_back(c->PE2), links[size_t(c->PE2)].push_back(c->PE1);
    if (host < 0 || size_t(host) >= count)
        return tree;
    tree.depth[size_t(host)] = 0;
    tree.order.push_back(host);
    for (size_t i = 0; i < tree.order.size(); ++i)
        for (int32_t next : links[size_t(tree.order[i])])
            if (tree.depth[size_t(next)] < 0)
            {
                tree.depth[size_t(next)] = tree.depth[size_t(tree.order[i])] + 1;
                tree.children[size_t(tree.order[i])].push_back(next);
                tree.order.push_back(next);
            }
    return tree;
}

// Columns of the tidy tree: leaves side by side in depth-first order, parents over the middle of their
// children. Returns the number of leaf columns.
int32_t TreeColumns(const Tree& tree, int32_t host, std::vector<double>& column)
{
    column.assign(tree.depth.size(), 0);
    int32_t next = 0;
    std::vector<int32_t> stack{host};
    while (!stack.empty())
    {
        const int32_t pe = stack.back();
        stack.pop_back();
        if (tree.children[size_t(pe)].empty())
            column[size_t(pe)] = next++;
        for (auto it = tree.children[size_t(pe)].rbegin(); it != tree.children[size_t(pe)].rend(); ++it)
            stack.push_back(*it);
    }
    for (auto it = tree.order.rbegin(); it != tree.order.rend(); ++it)
        if (const auto& kids = tree.children[size_t(*it)]; !kids.empty())
            column[size_t(*it)] = (column[size_t(kids.front())] + column[size_t(kids.back())]) / 2;
    return next;
}

int32_t TopFor(const Cell& cell)
{
    return std::max(150, RoundUp10(cell.halfHeight + kLabelGap + cell.labelHeight + 10));
}

// Rows of cells in reach order; the cells shrink (down to the bitmaps) until the rows fit.
void PlaceInRows(const std::vector<int32_t>& order, const std::vector<CDrawNode*>& nodeOfPE, Cell cell)
{
    const int32_t top = TopFor(cell);
    const int32_t left = std::max(kLeft, RoundUp10(cell.halfWidth));
    const auto n = int32_t(order.size());
    int32_t width = cell.width, height = cell.height, columns = 1;
    for (;;)
    {
        columns = std::max(1, (CFittedLayout::kReach - cell.halfWidth - left) / width + 1);
        const int32_t rows = (n + columns - 1) / columns;
        if (top + (rows - 1) * height + cell.halfHeight <= CFittedLayout::kReach ||
            (width == cell.minWidth && height == cell.minHeight))
            break;
        width = std::max(cell.minWidth, RoundUp10(width * 9 / 10 - 9));
        height = std::max(cell.minHeight, RoundUp10(height * 9 / 10 - 9));
    }
    for (int32_t i = 0; i < n; ++i)
        nodeOfPE[size_t(order[size_t(i)])]->SetPosition(left + (i % columns) * width,
                                                        top + (i / columns) * height);
}
} // namespace

void CFittedLayout::Arrange(CNetworkModel& model, int32_t hostPE)
{
    model.UpdateLabels();
    const size_t count = size_t(model.ActivePEs.GetCount());
    std::vector<CDrawNode*> nodeOfPE(count, nullptr), nodes;
    for (const auto& node : model.CurrentNodes())
        if (node->DrawType == CDrawPrimitive::kPENode && node->AssociatedPrimitive >= 0 &&
            size_t(node->AssociatedPrimitive) < count)
        {
            nodeOfPE[size_t(node->AssociatedPrimitive)] = node.get();
            nodes.push_back(node.get());
        }
    if (nodes.empty())
        return;
    const Cell cell = CellFor(nodes);
    Tree tree = BuildTree(model, hostPE, count);
    // PEs the host does not reach come after the tree, in ID order.
    std::vector<int32_t> order;
    for (int32_t pe : tree.order)
        if (nodeOfPE[size_t(pe)])
            order.push_back(pe);
    for (size_t pe = 0; pe < count; ++pe)
        if (nodeOfPE[pe] && (tree.depth.empty() || tree.depth[pe] < 0))
            order.push_back(int32_t(pe));

    std::vector<double> column;
    const int32_t leaves = tree.order.empty() ? 0 : TreeColumns(tree, hostPE, column);
    int32_t deepest = 0;
    for (int32_t pe : tree.order)
        deepest = std::max(deepest, tree.depth[size_t(pe)]);
    const int32_t top = TopFor(cell);
    const int32_t left = std::max(kLeft, RoundUp10(cell.halfWidth));
    const bool unreached = order.size() > tree.order.size();
    const bool treeFits = !tree.order.empty() && !unreached &&
                          left + (leaves - 1) * cell.width + cell.halfWidth <= kReach &&
                          top + deepest * cell.height + cell.halfHeight <= kReach;
    if (!treeFits)
    {
        PlaceInRows(order, nodeOfPE, cell);
        return;
    }
    // Column positions are kept on the grid of 10 and at least a cell apart.
    for (int32_t pe : tree.order)
        if (CDrawNode* node = nodeOfPE[size_t(pe)])
            node->SetPosition(left + int32_t(std::lround(column[size_t(pe)] * cell.width / 10)) * 10,
                              top + tree.depth[size_t(pe)] * cell.height);
}

bool CFittedLayout::Fits(const CNetworkModel& model)
{
    std::vector<CanvasRect> boxes;
    for (const auto& node : model.CurrentNodes())
    {
        if (!node->Visible)
            continue;
        const CanvasRect& b = node->Bounds;
        if (b.x < 0 || b.y < 0 || b.x + b.width > kReach || b.y + b.height > kReach)
            return false;
        boxes.push_back(b);
    }
    // Sweep by left edge: only boxes whose x ranges meet are compared.
    std::sort(boxes.begin(), boxes.end(), [](const CanvasRect& a, const CanvasRect& b) { return a.x < b.x; });
    for (size_t i = 0; i < boxes.size(); ++i)
        for (size_t j = i + 1; j < boxes.size() && boxes[j].x < boxes[i].x + boxes[i].width; ++j)
            if (boxes[j].y < boxes[i].y + boxes[i].height && boxes[i].y < boxes[j].y + boxes[j].height)
                return false;
    return true;
}
