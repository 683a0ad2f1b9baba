#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CNetworkModel;
class CPEPrimitive;
class CRoutingTableTransfer;
class CWorkingDlg;

// Routing tables computed from the active map: shortest-hop routes between every pair of endpoints,
// written into the model's tables of the chosen switches, marked modified.
class CRoutingTableGeneration
{
public:
    explicit CRoutingTableGeneration(CNetworkModel& model);
    ~CRoutingTableGeneration();

    std::function<void(const CPEPrimitive&)> RefreshPE;

    // Replaces the tables of the listed PEs (IDs of the active map) by generated ones.
    void Generate(const std::vector<int32_t>& pes);

    // The commands: one switch, or every switch; connected asks whether to download them at once.
    void GenerateOne(CPEPrimitive& pe, bool connected, CRoutingTableTransfer& transfer);
    void GenerateAll(bool connected, CRoutingTableTransfer& transfer);

    // The framework's progress: a window only for more than five steps; 1 to be called again.
    uint32_t Progress(const char* text, uint32_t step, uint32_t total);
    bool ProgressShown() const { return m_working != nullptr; }

private:
    CNetworkModel& m_model;
    std::unique_ptr<CWorkingDlg> m_working;
};
