#pragma once

#include "BridgeTarget.h"
#include "RioWriteKind.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// One block transfer between a local buffer and a 66-bit RapidIO address through the bridge's driver:
// NREAD into the read buffer, or one of three writes from the write buffer; with fill tools for both
// buffers and a byte-wise compare that marks where they differ. The fields are the window's texts;
// Execute checks them in order, stops at the first that does not hold and says which.
class CVavozDMATransferLogic : public CBridgeTarget
{
public:
    static constexpr std::array<const char*, 4> kTypes = {
        "NREAD", "Last packet NWRITE_R, all others NWRITE or SWRITE", "NWRITE or SWRITE", "NWRITE_R"};
    static constexpr std::array<const char*, 3> kPriorities = {"0", "1", "2"};
    static constexpr uint32_t kDefaultBufferSize = 0x100000;
    // The buffer size setting is kept within these bounds (three buffers of it are allocated).
    static constexpr uint32_t kSmallestBufferSize = 0x1000;
    static constexpr uint32_t kLargestBufferSize = 0x4000000;
    static constexpr const char* kCrfText =
        "The bridge's driver cannot set the CRF bit of a transaction.  Use CRF 0.";

    enum class Field
    {
        None,
        Crf,
        DestId,
        NumBytes,
        Source,
        Destination,
        CompareStart,
        CompareCount,
    };

    struct Result
    {
        bool ok = true;
        std::string message;
        Field field = Field::None;
    };

    CVavozDMATransferLogic(CRioHal& hal, const CNetworkModel& model, Flag connected, Flag useRoutingTables);

    std::string Title() const;
    uint32_t BufferSize() const { return static_cast<uint32_t>(m_write.size()); }
    std::vector<uint8_t>& WriteBuffer() { return m_write; }
    std::vector<uint8_t>& ReadBuffer() { return m_read; }
    const std::vector<uint8_t>& Marks() const { return m_marks; }

    static bool IsRead(int type) { return type == 0; }
    // Types 1 to 3 as the write kind handed to the bridge.
    static RioWriteKind WriteKind(int type);
    // "sRIO Address" or "Buffer Offset" for the source and destination labels.
    static const char* SourceLabel(int type) { return IsRead(type) ? "sRIO Address" : "Buffer Offset"; }
    static const char* DestinationLabel(int type) { return IsRead(type) ? "Buffer Offset" : "sRIO Address"; }

    // Sets the type and loads the stored values of its direction into the fields.
    void SetType(int type);
    int Type() const { return m_type; }

    Result Execute();
    Result Compare(const std::string& startText, const std::string& countText);

    // The window's fields.
    int Priority = 0;
    std::string Crf;
    std::string DestId;
    std::string NumBytes;
    std::string Source;
    std::string Destination;

private:
    struct Request
    {
        uint32_t crf = 0;
        uint32_t destId = 0;
        uint32_t count = 0;
        uint32_t offset = 0;
        uint32_t extAddress = 0;
        uint32_t addressHigh = 0;
        uint32_t addressLow = 0;
    };
    Result CheckCommon(Request& request) const;
    Result CheckAddress(const std::string& text, const char* invalid, Field field, Request& request) const;
    Result CheckOffset(const std::string& text, const char* invalid, Field field, Request& request) const;
    void Store(const Request& request) const;

    int m_type = 0;
    std::vector<uint8_t> m_write;
    std::vector<uint8_t> m_read;
    std::vector<uint8_t> m_marks;
};
