#pragma once

#include "PEAddress.h"

#include <cstdint>
#include <string>

// Records the register editor's maintenance writes as simple-script lines, with a header line whenever
// the destination changes.
class CRegisterRecorder
{
public:
    enum State : int32_t
    {
        kStopped = 0,
        kPaused = 1,
        kRecording = 2
    };

    void Start();
    void Pause() { m_state = kPaused; }
    // Stops and returns the recorded text (empty when nothing was recorded).
    std::string Stop();
    State GetState() const { return m_state; }
    // Appends "w offset value" (and a header first when needed) while recording.
    void RecordWrite(const PEAddress& address, uint32_t offset, uint32_t value);
    const std::string& Text() const { return m_text; }
    // "Register Editor" with the recorder's state.
    std::string Title() const;

private:
    State m_state = kStopped;
    std::string m_text;
    PEAddress m_last;
    bool m_forceHeader = true;
};
