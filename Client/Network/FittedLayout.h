#pragma once

#include "MapSizeDlgLogic.h"

#include <cstdint>

class CNetworkModel;

// Tarnwick's own arrangement of a new map, for when the layout program cannot place it: a tree from the
// host by hop count, each PE a row below the PE it is first reached from, parents centred over their
// children, when that fits the largest map; otherwise rows of PEs in the order they are reached. Cells
// are as wide as the widest label and as tall as a node with its label, so neither bitmaps nor labels
// meet; only when a map of thousands of PEs needs it do the cells shrink, never below a bitmap.
class CFittedLayout
{
public:
    // How far the nodes may reach: the largest map less the 100 that its autosize adds to what they reach.
    static constexpr int32_t kReach = CMapSizeDlgLogic::kMaxSize - 100;

    // Moves the current view's PE nodes of the active map; hostPE (a PE ID) is the root of the tree.
    // Edges are left to the caller.
    static void Arrange(CNetworkModel& model, int32_t hostPE);
    // Every node of the current view reaches no further right or down than kReach, none reaches above
    // or left of the page, and no two nodes' bitmaps overlap.
    static bool Fits(const CNetworkModel& model);
};
