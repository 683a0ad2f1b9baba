#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CNetworkModel;

// Lays out the current view of a map with the graph layout program neato: the view's nodes and edges
// are written as an undirected graph, neato places them, and its plain-ext answer moves the nodes.
class CMapAutoLayout
{
public:
    // How long neato may run before it is stopped.
    static constexpr uint32_t kTimeLimitMs = 60000;

    // Asks whether overlaps are to be removed, then writes, runs and reads back in a private temporary
    // folder that is removed on every path. stopRequested (optional) is polled while neato runs.
    static bool AutoLayout(CNetworkModel* net, const std::function<bool()>& stopRequested = {});

    // One layout run without the question: what the graph holds, and whether a failure is shown (quiet:
    // only logged, for a caller that has an arrangement of its own to keep).
    struct LayoutRun
    {
        bool eliminateOverlaps = true;
        bool hideNulls = false;
        bool quiet = false;
        std::function<bool()> stopRequested;
    };
    static bool LayOut(CNetworkModel& net, const LayoutRun& run);

    // The stages after the graph file is written: the layout program's run and the reading of its answer.
    static bool RunLayoutProgram(const std::string& inputFile, const std::string& outputFile,
                                 const std::function<bool()>& stopRequested = {});
    static bool ReadLayout(CNetworkModel* net, const std::string& file);

    // The graph text of the current view. PE nodes whose PE is not in the map are drawn as plain PEs
    // and their node unique IDs added to missingPEs.
    static std::string BuildGraph(const CNetworkModel& net, bool eliminateOverlaps, bool hideNulls,
                                  std::vector<int32_t>* missingPEs = nullptr);
    // Moves the current view's nodes as the plain-ext text says, then re-anchors and spreads the edges.
    static void ApplyLayout(CNetworkModel& net, const std::string& plainText);

    // "Elliminate PE overlaps?" with the don't-ask-again box (key "NoOverlaps").
    static bool AskEliminateOverlaps();

private:
    static bool WriteGraphFile(const CNetworkModel& net, const std::string& file, bool eliminateOverlaps,
                               bool hideNulls);
    static void ReadPositions(CNetworkModel& net, const std::string& plainText);
    static void ReanchorEdges(CNetworkModel& net);
    static void SpreadParallelEdges(CNetworkModel& net);
};
