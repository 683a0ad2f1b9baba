#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The part of Tarnwick's automation interface the configuration tool uses, one object per operation.
// Each call returns false when it failed: Tarnwick answered with an error (GetLastError and
// GetLastErrorString then say which), or no answer came at all (NoAnswer() then says why, for example a
// call that timed out or a Tarnwick that went away).
class IProbeAutomation
{
public:
    virtual ~IProbeAutomation() = default;

    virtual bool IsConnected(bool& connected) = 0;
    virtual bool MaintRead(uint32_t localPort, uint32_t destId, uint32_t hopCount, uint32_t offset,
                           uint32_t wordCount, uint32_t stride, std::vector<int32_t>& words) = 0;
    virtual bool FlashWrite(uint32_t addressHigh, uint32_t addressLow, const std::vector<uint8_t>& bytes) = 0;
    virtual bool FlashRead(uint32_t addressHigh, uint32_t addressLow, uint32_t byteCount,
                           std::vector<uint8_t>& bytes) = 0;
    virtual bool GetOstrel(uint32_t byteCount, std::vector<uint8_t>& bytes) = 0;
    virtual bool SetOstrel(const std::vector<uint8_t>& bytes) = 0;
    virtual bool GetLastError(int32_t& status) = 0;
    virtual bool GetLastErrorString(std::string& text) = 0;
    // Empty when the last failed call was answered; otherwise why no answer came.
    virtual std::string NoAnswer() const = 0;
};

// Makes a fresh automation object in the running Tarnwick; nullptr with the reason in error.
using ProbeAutomationFactory = std::function<std::unique_ptr<IProbeAutomation>(std::string& error)>;
