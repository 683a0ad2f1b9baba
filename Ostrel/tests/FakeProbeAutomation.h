#pragma once

#include "ProbeAutomation.h"

#include <map>
#include <memory>
#include <utility>
#include <vector>

// Tarnwick as the configuration tool sees it, in memory: a flash keyed by the address words of each
// write, a settings block, the assembly word, and knobs for failures. Counts the objects made.
struct FakeProbe
{
    bool connected = true;
    uint32_t assembly = 0x0001006A;
    std::vector<uint32_t> assemblyAfterFirstRead; // words the later reads give, in order
    std::map<std::pair<uint32_t, uint32_t>, std::vector<uint8_t>> flash;
    std::vector<std::pair<uint32_t, uint32_t>> writes; // address words, in order
    std::vector<size_t> writeSizes;
    std::vector<uint8_t> block;
    int failWriteAt = -1; // the write of that index fails with status -58
    bool noAnswerOnWrite = false;
    bool corruptReadBack = false;
    int created = 0;
    int reads = 0;
};

class CFakeProbeAutomation : public IProbeAutomation
{
public:
    explicit CFakeProbeAutomation(FakeProbe& probe) : m_probe(probe) { ++probe.created; }

    static ProbeAutomationFactory Factory(FakeProbe& probe)
    {
        return [&probe](std::string&) { return std::make_unique<CFakeProbeAutomation>(probe); };
    }

    bool IsConnected(bool& connected) override
    {
        connected = m_probe.connected;
        return true;
    }
    bool MaintRead(uint32_t, uint32_t, uint32_t, uint32_t offset, uint32_t, uint32_t,
                   std::vector<int32_t>& words) override
    {
        uint32_t word = m_probe.assembly;
        if (m_probe.reads > 0 && size_t(m_probe.reads - 1) < m_probe.assemblyAfterFirstRead.size())
            word = m_probe.assemblyAfterFirstRead[size_t(m_probe.reads - 1)];
        ++m_probe.reads;
        words = {offset == 8 ? int32_t(word) : 0};
        return true;
    }
    bool FlashWrite(uint32_t high, uint32_t low, const std::vector<uint8_t>& bytes) override
    {
        if (m_probe.noAnswerOnWrite)
        {
            m_noAnswer = "the call timed out";
            return false;
        }
        if (int(m_probe.writes.size()) == m_probe.failWriteAt)
        {
            m_status = -58;
            return false;
        }
        m_probe.writes.push_back({high, low});
        m_probe.writeSizes.push_back(bytes.size());
        m_probe.flash[{high, low}] = bytes;
        return true;
    }
    bool FlashRead(uint32_t high, uint32_t low, uint32_t count, std::vector<uint8_t>& bytes) override
    {
        bytes = m_probe.flash[{high, low}];
        bytes.resize(count, 0xFF);
        if (m_probe.corruptReadBack && !bytes.empty())
            bytes[0] ^= 1;
        return true;
    }
    bool GetOstrel(uint32_t count, std::vector<uint8_t>& bytes) override
    {
        bytes = m_probe.block;
        bytes.resize(count, 0xFF);
        return true;
    }
    bool SetOstrel(const std::vector<uint8_t>& bytes) override
    {
        m_probe.writes.push_back({0xFFFFFFFF, 0xFFFFFFFF});
        m_probe.block = bytes;
        return true;
    }
    bool GetLastError(int32_t& status) override
    {
        status = m_status;
        return true;
    }
    bool GetLastErrorString(std::string& text) override
    {
        text = "Failure sending flash write request to Probe";
        return true;
    }
    std::string NoAnswer() const override { return m_noAnswer; }

private:
    FakeProbe& m_probe;
    int32_t m_status = 0;
    std::string m_noAnswer;
};
