#pragma once

#include "CpsLaneTarget.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// "IDT SerDes Configuration" of one port of a CPS Gen2 switch: a row per lane with its transmitter
// (strength, pre- and post-emphasis), receiver equaliser (DFE on or off and taps 0-4), 10b loopback and
// error counting, and the edits of those cells. Counting runs on a one-second tick the view drives.
class CCPSSerDesConfigLogic
{
public:
    enum Column
    {
        kSpeed,
        kStrength,
        kPre,
        kPost,
        kDfeOn,
        kTap0,
        kTap4 = kTap0 + 4,
        kDfeScan,
        kDfeMonitor,
        kDfeAdjust,
        kLoopback,
        kCountEnable,
        kCount,
        kRate,
        kColumns
    };
    static constexpr uint64_t kNoTime = ~uint64_t{0};

    CCPSSerDesConfigLogic(const CCpsLaneTarget& target, uint32_t port, uint32_t firstLane, uint32_t lastLane);

    std::string Title() const;
    static const std::array<const char*, kColumns>& Headings();
    // The drop-down of a column ("" for a typed or fixed one).
    static std::string Options(int column);
    // Whether a typed column takes a minus sign (taps 2 to 4).
    static bool TakesSign(int column) { return column >= kTap0 + 2 && column <= kTap4; }
    static bool Typed(int column) { return column >= kStrength && column <= kTap4 && column != kDfeOn; }

    uint32_t Port() const { return m_port; }
    uint32_t FirstLane() const { return m_first; }
    uint32_t Lanes() const { return m_last - m_first + 1; }
    const CCpsLaneTarget& Target() const { return m_target; }
    // Reads every lane's cells again (a failed read leaves its cells blank).
    void Refresh();
    const std::array<std::string, kColumns>& Row(uint32_t lane) const { return m_rows.at(lane); }

    // A typed value (decimal) of row's lane; false when it did not read as a number or the write failed.
    bool EditText(uint32_t row, int column, const std::string& text);
    // A drop-down choice.
    bool EditChoice(uint32_t row, int column, int index);

    bool Counting() const { return m_counting; }
    int32_t StartCounting();
    int32_t StopCounting();
    // One tick of the count; a failure stops counting and is returned.
    int32_t Tick();
    uint64_t ElapsedUs() const { return m_elapsedUs; }
    uint64_t Accumulated(uint32_t row) const { return m_accumulated.at(row); }

private:
    void FillLane(uint32_t row);
    void FillCounts();
    int32_t WriteStrength(uint32_t lane, uint32_t value) const;
    int32_t WriteTap(uint32_t lane, int field, int32_t value) const;
    int32_t ReadCounts(std::vector<uint32_t>& counts, uint32_t& intervalUs);
    bool Report(int32_t status);

    CCpsLaneTarget m_target;
    uint32_t m_port;
    uint32_t m_first;
    uint32_t m_last;
    std::vector<std::array<std::string, kColumns>> m_rows;
    bool m_counting = false;
    uint64_t m_elapsedUs = kNoTime;
    uint32_t m_stamp = 0;
    std::vector<uint64_t> m_accumulated;
    std::vector<std::string> m_rates;
};
