#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CRioHal;

// The memory viewer's state and rules: the block of up to 4096 bytes it shows, how Start and Size are
// read and rounded, and how the block is read and edits are written: host memory when the target is the
// host (destination ID FFFFFFFFh), NREAD and NWRITE otherwise. The window is a view over it.
class CMemoryViewer
{
public:
    static constexpr uint32_t kMaxBytes = 4096;
    static constexpr uint32_t kHostDestID = 0xFFFFFFFF;

    enum class LoadResult
    {
        Nothing,    // Start is empty
        BadStart,   // focus back to Start
        BadSize,    // focus back to Size
        Refused,    // a range that rounds to nothing or wraps around
        ReadFailed, // reported; the control keeps its block
        Loaded
    };

    explicit CMemoryViewer(CRioHal& hal) : m_hal(hal) {}

    // "Tarnwick Memory Window %d" until bound.
    void Reset(int32_t windowNumber);
    // Bound to a PE reached by destId; the title names the node.
    void Bind(int32_t peId, uint32_t destId);
    void ClearTarget();
    bool IsBound() const { return m_bound; }
    int32_t TargetPE() const { return m_peId; }
    uint32_t DestID() const { return m_destId; }
    const std::string& Title() const { return m_title; }

    // Item size in bytes (1, 2 or 4) of reads.
    void SetItemBytes(uint32_t bytes) { m_itemBytes = bytes; }
    uint32_t ItemBytes() const { return m_itemBytes; }

    LoadResult Load(const std::string& startText, const std::string& sizeText);
    // The fields as Load wrote them back.
    const std::string& StartText() const { return m_startText; }
    const std::string& SizeText() const { return m_sizeText; }
    const std::string& EndText() const { return m_endText; }
    uint64_t Start() const { return m_start; }
    const std::vector<uint8_t>& Buffer() const { return m_buffer; }

    // count bytes at offset of the block were changed in the control to bytes: they are written
    // byte-wide and read back into the block. Refused (false) when the range leaves the block.
    bool WriteEdited(uint32_t offset, const uint8_t* bytes, uint32_t count);

    // The automation's Configure: false, with nothing changed, for more than 4096 bytes or a word size
    // other than 1, 2 or 4.
    static bool ConfigureAccepted(uint32_t byteCount, uint32_t wordSize);

private:
    bool Read(uint64_t address, uint32_t itemCount, uint32_t itemBytes, uint8_t* buffer) const;
    bool Write(uint64_t address, uint32_t count, const uint8_t* bytes) const;
    void ShowReadFailure(int32_t status) const;

    CRioHal& m_hal;
    std::string m_title;
    bool m_bound = false;
    int32_t m_peId = -1;
    uint32_t m_destId = kHostDestID;
    uint32_t m_itemBytes = 4;
    uint64_t m_start = 0;
    std::vector<uint8_t> m_buffer;
    std::string m_startText;
    std::string m_sizeText = "1000h";
    std::string m_endText;
};
