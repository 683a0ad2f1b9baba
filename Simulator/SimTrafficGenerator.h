#pragma once

#include "DataGenMessage.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

class CSimPacketNetwork;

// The probe server's traffic generator: runs the profile of a start request (a fixed rate is a
// one-step profile repeated), counts the transactions it has sent by the time that has passed, and
// hands them to the network, which says who takes them in. Counting is done when asked, so a test
// with a manual clock decides exactly how much time has gone by.
class CSimTrafficGenerator
{
public:
    // Bytes carried by one write or read transaction (the largest RapidIO payload).
    static constexpr uint32_t kPayloadBytes = 256;

    struct Counters
    {
        bool running = false;
        uint64_t transactions = 0;
        uint64_t bytes = 0;
        std::map<uint32_t, uint64_t> delivered; // PE index -> transactions taken in
        DataGenRequest started;                 // the last start request
        uint32_t rateChanges = 0;
    };

    void SetNetwork(std::shared_ptr<CSimPacketNetwork> network);
    DataGenReply Handle(const DataGenRequest& request);
    Counters Read();

private:
    // What one transaction counts in the integral of rate over seconds.
    double Unit() const;
    double Amount(uint64_t elapsedMs) const;
    uint64_t PeriodMs() const;
    uint32_t StepAt(uint64_t elapsedMs) const;
    bool Finished(uint64_t elapsedMs) const;
    void Advance();
    DataGenReply Start(const DataGenRequest& request);
    DataGenReply ChangeRate(const DataGenRequest& request);
    DataGenReply Test(const DataGenRequest& request);
    bool SourceExists(const DataGenRequest& request);

    std::mutex m_lock;
    std::shared_ptr<CSimPacketNetwork> m_network;
    Counters m_counters;
    std::vector<DataGenStep> m_steps;
    uint64_t m_profileStartMs = 0;
    double m_carried = 0; // amount of the profiles before the last rate change
};
