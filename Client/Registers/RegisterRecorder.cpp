#include "RegisterRecorder.h"

#include "StringPrintf.h"

void CRegisterRecorder::Start()
{
    if (m_state == kStopped)
        m_text.clear();
    m_state = kRecording;
    m_forceHeader = true;
}

std::string CRegisterRecorder::Stop()
{
    m_state = kStopped;
    return m_text;
}

void CRegisterRecorder::RecordWrite(const PEAddress& address, uint32_t offset, uint32_t value)
{
    if (m_state != kRecording)
        return;
    if (m_forceHeader || address.destId != m_last.destId || address.hopCount != m_last.hopCount ||
        address.programmed != m_last.programmed)
    {
        m_text += StringPrintf("// The following commands were recorded for DestID %Xh, HopCount %d\r\n",
                               address.destId, address.hopCount);
        // The routed ID reaches this PE only while the route programmed for it stands.
        if (address.programmed)
            m_text += "// DestID is the routed ID of a route programmed to the PE: replay only over the same "
                      "route\r\n";
        m_last = address;
        m_forceHeader = false;
    }
    m_text += StringPrintf("w %X %X\r\n", offset, value);
}

std::string CRegisterRecorder::Title() const
{
    switch (m_state)
    {
    case kRecording:
        return "Register Editor - Recording";
    case kPaused:
        return "Register Editor - Recording Paused";
    default:
        return "Register Editor";
    }
}
