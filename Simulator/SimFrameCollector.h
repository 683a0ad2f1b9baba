#pragma once

#include "RS232CommsMsg.h"
#include "RS232CommsParserListener.h"

#include <cstdint>
#include <vector>

// Collects the frames a peer's parser cuts from its stream.
class CSimFrameCollector : public CRS232CommsParserListener
{
public:
    void OnMessage(CRS232CommsMsg& message) override { frames.push_back(message.GetData()); }
    std::vector<std::vector<uint8_t>> frames;
};
