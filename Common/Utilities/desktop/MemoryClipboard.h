#pragma once

#include "Clipboard.h"

#include <map>
#include <mutex>

// A clipboard that lives inside the process: what one window copies another of the same program pastes.
class CMemoryClipboard : public CClipboard
{
public:
    bool SetData(const std::string& format, const std::vector<uint8_t>& data) override;
    bool GetData(const std::string& format, std::vector<uint8_t>& data) override;
    bool HasFormat(const std::string& format) override;
    void Clear();

private:
    std::mutex m_lock;
    std::map<std::string, std::vector<uint8_t>> m_data;
};
