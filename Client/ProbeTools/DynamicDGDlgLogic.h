#pragma once

#include "DataGenMessage.h"

#include <cstdint>
#include <string>
#include <vector>

// The rate-profile editor of the traffic generator: one row per step ("duration\trate", the rate as the
// user enters it), the edits under the list, the row moves, and the bar graph of the profile.
class CDynamicDGDlgLogic
{
public:
    struct Bar
    {
        int32_t x, y, width, height;
        bool selected;
    };

    // steps (rates x 1000) and repeat are the caller's, written back only by Ok.
    void SetProfile(uint32_t maxRate, uint32_t maxSteps, std::vector<DataGenStep>* steps, bool* repeat);
    void SetRateCaption(std::string caption) { m_caption = std::move(caption); }
    const std::string& RateCaption() const { return m_caption; }

    // The dialog opens: the rows of the profile, or five default rows for an empty one.
    void Start();
    const std::vector<std::string>& Rows() const { return m_rows; }
    int32_t Selection() const { return m_selection; }
    bool Repeat() const { return m_repeat; }
    void SetRepeat(bool repeat) { m_repeat = repeat; }
    std::string durationText, rateText;
    bool ModifyEnabled() const { return m_modify; }
    bool RowButtonsEnabled() const { return m_selection >= 0; }

    void Select(int32_t row);
    void EditChanged() { m_modify = true; }
    void Add();
    void Modify();
    void Up();
    void Down();
    void Delete();
    void Ok();

    // The profile's bars inside a frame of the size given, standing on its bottom edge.
    std::vector<Bar> Bars(int32_t width, int32_t height) const;
    static constexpr uint32_t kSelectedColour = 0xFF0080FF;
    static constexpr uint32_t kBarColour = 0xFF0000FF;
    static constexpr uint32_t kFrameColour = 0xFF00008B;

private:
    static bool ParseRow(const std::string& row, uint32_t& seconds, uint32_t& rate);
    bool ReadEdits(std::string& row);

    uint32_t m_maxRate = 500000;
    uint32_t m_maxSteps = DataGenRequest::kMaxSteps;
    std::vector<DataGenStep>* m_steps = nullptr;
    bool* m_repeatOut = nullptr;
    bool m_repeat = true;
    std::string m_caption;
    std::vector<std::string> m_rows;
    int32_t m_selection = -1;
    bool m_modify = false;
};
