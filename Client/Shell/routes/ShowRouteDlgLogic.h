#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CNetworkModel;

// The rules of the floating route window: for two selected PEs, which of their destination IDs (the base
// ID and each secondary one) the map's highlighted routes are traced for, in both directions.
class CShowRouteDlgLogic
{
public:
    struct Item
    {
        std::string Text;
        uint16_t DestID = 0;
    };
    struct Side
    {
        int32_t PE = -1;
        std::string Label; // "Node %d"
        std::vector<Item> Items;
        int Selected = -1;
        uint16_t DestID = 0;
        bool Enabled() const { return Items.size() > 1; }
    };

    // The view repaints the map (without erasing) after a trace.
    std::function<void()> Invalidate;

    // Fills both lists for two PEs of the current map, selects their first items and traces once.
    void SetPEs(CNetworkModel& model, int32_t leftPE, int32_t rightPE);
    // A list's selection changed: that side's ID, then a new trace.
    void SelectLeft(int index);
    void SelectRight(int index);

    const Side& Left() const { return m_left; }
    const Side& Right() const { return m_right; }

private:
    static Side Fill(const CNetworkModel& model, int32_t pe);
    static bool Select(Side& side, int index);
    void Trace();

    CNetworkModel* m_model = nullptr;
    Side m_left;
    Side m_right;
};
