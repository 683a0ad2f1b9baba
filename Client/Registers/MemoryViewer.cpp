/*
 * Loads a block of target memory into a buffer and writes edits back to it. Load parses and rounds
 * the two fields, checks the range, rewrites the fields to what will be shown, then reads.
 * WriteEdited relies on the start and buffer that Load left behind. Read and Write choose between
 * host memory and a remote target by the destination ID and report their own failures, so callers
 * show no second message.
 */
#include "MemoryViewer.h"

#include "NumberNotation.h"
#include "RioHal.h"
#include "StatusText.h"
#include "StringPrintf.h"
#include "UserPrompt.h"

#include <cinttypes>

namespace
{
// The one status for which a failed read asks the hal for its own error text; others are
// translated by StatusCodeToText.
constexpr int32_t kRioError = -305;

std::string QwordText(uint64_t value)
{
    return StringPrintf("%" PRIx64 "h", value);
}
} // namespace

void CMemoryViewer::Reset(int32_t windowNumber)
{
    m_title = StringPrintf("Tarnwick Memory Window %d", windowNumber);
    m_startText.clear();
    m_endText.clear();
    m_sizeText = "1000h";
    m_bound = false;
}

void CMemoryViewer::Bind(int32_t peId, uint32_t destId)
{
    m_peId = peId;
    m_destId = destId;
    m_bound = true;
    // Node numbers are shown from 1, so PE 0 appears as Node 1.
    m_title = StringPrintf("Memory Editor - Node %d", peId + 1);
}

void CMemoryViewer::ClearTarget()
{
    m_peId = -1;
    m_bound = false;
}

bool CMemoryViewer::ConfigureAccepted(uint32_t byteCount, uint32_t wordSize)
{
    return byteCount <= kMaxBytes && (wordSize == 1 || wordSize == 2 || wordSize == 4);
}

CMemoryViewer::LoadResult CMemoryViewer::Load(const std::string& startText, const std::string& sizeText)
{
    if (startText.find_first_not_of(" \t") == std::string::npos)
        return LoadResult::Nothing;
    uint64_t start = 0;
    if (!ParseQwordEntry(startText, &start, true))
        return LoadResult::BadStart;
    uint32_t size32 = 0;
    if (!ParseDwordEntry(sizeText, &size32, true))
        return LoadResult::BadSize;
    // Both are rounded to the nearest multiple of 4; the size in 64 bits, so that FFFFFFFFh cannot wrap
    // to 0 past the limit.
    uint64_t size = (uint64_t{size32} + 2) & ~uint64_t{3};
    // The start check keeps the + 2 below from wrapping. A size of 0 or 1 rounds to 0, while 2
    // rounds up to 4.
    if (start > UINT64_MAX - 2 || size == 0)
    {
        ShowMessage(size == 0 ? "The size rounds to 0 bytes.  Enter a size of at least 2 bytes."
                              : "The address range wraps around the end of the address space.",
                    MB_OK | MB_ICONERROR);
        return LoadResult::Refused;
    }
    // Adding 2 and clearing the low two bits rounds to the nearest multiple of 4, halves upwards:
    // 1001h becomes 1000h and 1002h becomes 1004h.
    start = (start + 2) & ~uint64_t{3};
    if (size > kMaxBytes)
    {
        ShowMessage("Size is too large.  It has been adjusted to the maximum allowed.");
        size = kMaxBytes;
    }
    // Tests the last byte, not the one after it, so a block may end exactly at the top of the
    // address space: start FFFFFFFFFFFFFFFCh passes with size 4 and is refused with size 8.
    if (start + (size - 1) < start)
    {
        ShowMessage("The address range wraps around the end of the address space.", MB_OK | MB_ICONERROR);
        return LoadResult::Refused;
    }
    m_sizeText = StringPrintf("%" PRIX32 "h", static_cast<uint32_t>(size));
    m_startText = QwordText(start);
    m_endText = QwordText(start + size - 1);
    m_start = start;
    m_buffer.assign(size, 0);
    // The size is a multiple of 4 and so divides evenly by an item size of 1, 2 or 4: 4096 bytes
    // make 1024 items of 4.
    return Read(start, static_cast<uint32_t>(size) / m_itemBytes, m_itemBytes, m_buffer.data())
               ? LoadResult::Loaded
               : LoadResult::ReadFailed;
}

bool CMemoryViewer::WriteEdited(uint32_t offset, const uint8_t* bytes, uint32_t count)
{
    // Subtracting from the size avoids the overflow that offset + count could have. In a 4096-byte
    // block, offset 4094 accepts 2 bytes and refuses 3.
    if (count == 0 || offset >= m_buffer.size() || count > m_buffer.size() - offset)
        return false;
    Write(m_start + offset, count, bytes);
    // The block shows what the target now holds, whether the write went through or not.
    Read(m_start + offset, count, 1, m_buffer.data() + offset);
    return true;
}

bool CMemoryViewer::Read(uint64_t address, uint32_t itemCount, uint32_t itemBytes, uint8_t* buffer) const
{
    // The hal takes the 64-bit address as two 32-bit halves.
    auto high = static_cast<uint32_t>(address >> 32);
    auto low = static_cast<uint32_t>(address);
    int32_t status = m_destId == kHostDestID
                         ? m_hal.MemoryRead(high, low, itemCount, itemBytes, buffer)
                         : m_hal.DataRead(0, m_destId, high, low, 3, 0, buffer, itemCount * itemBytes);
    if (status != 0)
        ShowReadFailure(status);
    return status == 0;
}

bool CMemoryViewer::Write(uint64_t address, uint32_t count, const uint8_t* bytes) const
{
    auto high = static_cast<uint32_t>(address >> 32);
    auto low = static_cast<uint32_t>(address);
    int32_t status = m_destId == kHostDestID ? m_hal.MemoryWrite(high, low, count, 1, bytes)
                                             : m_hal.DataWrite(0, m_destId, high, low, 1, 0, bytes, count);
    if (status != 0)
        ShowMessage(StatusCodeToText(status), MB_OK | MB_ICONERROR);
    return status == 0;
}

void CMemoryViewer::ShowReadFailure(int32_t status) const
{
    std::string text;
    if (status == kRioError)
    {
        // A failed query or an empty report falls back to a fixed sentence, so the message box is
        // not blank.
        if (m_hal.GetRioErrorText(text) != 0 || text.empty())
            text = "A RapidIO Error was encountered.  Additional information is not available.";
    }
    else
        text = StatusCodeToText(status);
    ShowMessage(text, MB_OK | MB_ICONERROR);
}
