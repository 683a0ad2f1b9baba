#include "TwkMsgParser.h"

#include "FrameHeader.h"
#include "RS232CommsParserListener.h"
#include "TWKCommsMsg.h"

CTwkMsgParser::Decoded CTwkMsgParser::Decode(const uint8_t* bytes, size_t available) const
{
    Decoded result;
    if (available < FrameHeader::kSize)
        return result;
    const FrameHeader header = FrameHeader::Decode(bytes);
    if (header.bodyLength > m_maxBodyLength)
    {
        result.corrupt = true;
        return result;
    }
    if (header.bodyLength > available - FrameHeader::kSize)
        return result;
    result.used = FrameHeader::kSize + header.bodyLength;
    result.message = std::make_unique<CTWKCommsMsg>(bytes, result.used);
    return result;
}

bool CTwkMsgParser::Parse(const uint8_t* bytes, size_t count)
{
    // One work buffer: the carried-over bytes followed by the new ones.
    std::vector<uint8_t> work = std::move(m_leftover);
    m_leftover.clear();
    work.insert(work.end(), bytes, bytes + count);

    size_t position = 0;
    while (position < work.size())
    {
        Decoded decoded = Decode(work.data() + position, work.size() - position);
        if (decoded.corrupt)
        {
            ++m_droppedStreams;
            Reset();
            return false;
        }
        if (!decoded.message)
            break;
        if (CRS232CommsParserListener* listener = GetListener())
            listener->OnMessage(*decoded.message);
        position += decoded.used;
    }
    // An unfinished frame keeps growing in the same buffer rather than being copied on every call.
    if (position == 0)
        m_leftover = std::move(work);
    else if (position < work.size())
        m_leftover.assign(work.begin() + static_cast<std::ptrdiff_t>(position), work.end());
    return false;
}

void CTwkMsgParser::Reset()
{
    m_leftover.clear();
    m_leftover.shrink_to_fit();
}
