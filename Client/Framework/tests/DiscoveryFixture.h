/*
 * Prepares each discovery test and offers helpers to load a fabric, run the walk and read back
 * what it left. SetUp clears the discovery state, registers callbacks that receive the fixture as
 * their context and points net at the two record arrays. A test then loads a fabric, calls Run and
 * compares net, the recorded messages and the simulated devices.
 */
#pragma once

#include "Discovery.h"
#include "FabricFixture.h"
#include "FrameworkDebug.h"
#include "HalFamilies.h"
#include "ManualClock.h"
#include "NetworkContainer.h"
#include "RoutePool.h"
#include "SimCpsSwitch.h"
#include "SimTsi57xSwitch.h"

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// Discovery against a simulated fabric with every device family registered, the lock waits on a manual
// clock, the probe's lost-packet status turned into the framework's RapidIO error as the target-access
// object does, and the callbacks recorded.
class DiscoveryTest : public FabricTest
{
protected:
    static constexpr uint32_t kCapacity = 600;
    static constexpr uint32_t kHostID = 1;

    void SetUp() override
    {
        FabricTest::SetUp();
        TWFM_ResetDiscoveryState();
        RegisterDeviceFamilies(nullptr, nullptr);
        SetDebugCategory(TWFM_DEBUG_ACCESS, 0);
        toFramework = [](int32_t status) { return status == CSimFabric::kLostPacketStatus ? -5 : status; };
        RegisterLogCallback(
            [](const char* text, void* self) { static_cast<DiscoveryTest*>(self)->log += text; }, this);
        RegisterProgressReportCallback([](const char* text, void* self)
                                       { static_cast<DiscoveryTest*>(self)->progress.emplace_back(text); },
                                       this);
        RegisterReportErrorCallback(
            [](const char* text, int32_t status, void* self)
            {
                // The status goes in front of the text, so a test can check both with one string
                // comparison.
                static_cast<DiscoveryTest*>(self)->errors.emplace_back(std::to_string(status) + " " + text);
                return 0;
            },
            this);
        RegisterFoundPECallback([](uint32_t, uint16_t dev, uint16_t, uint32_t, uint8_t, void* self)
                                { static_cast<DiscoveryTest*>(self)->found.push_back(dev); },
                                this);
        pes.resize(kCapacity);
        conns.resize(kCapacity);
        net = RioNetwork{0, 0, kCapacity, kCapacity, pes.data(), conns.data()};
    }

    void TearDown() override
    {
        // The route lists are released through the records, so this comes before the state reset
        // and while net still counts the records in use.
        TWFM_FreePERoutes(pes.data(), net.ulNumPEs);
        TWFM_ResetDiscoveryState();
        FabricTest::TearDown();
    }

    void LoadSample(const char* name)
    {
        std::ifstream file(std::string(TARNWICK_FABRIC_SAMPLES) + "/" + name);
        std::stringstream text;
        text << file.rdbuf();
        // A missing file shows up here as empty text. The assertion leaves only this helper, not
        // the calling test.
        ASSERT_FALSE(text.str().empty()) << name;
        Load(text.str().c_str());
    }

    int32_t Run(uint32_t flags, const std::vector<uint32_t>& scan = {}, uint32_t first = 5, uint32_t incr = 1,
                uint32_t host = kHostID)
    {
        // 0x100 is the response time-out and 0x200 the link time-out; they reach the devices only
        // when the flags ask for it.
        return Discover(flags, 0x100, 0x200, scan.data(), static_cast<uint32_t>(scan.size()), 2, host, first,
                        incr, nullptr, &net);
    }

    // Loads a sample with one PE line changed: the text after the PE's name gets extra fields.
    void LoadSampleWith(const char* name, const std::string& pe, const std::string& fields)
    {
        std::ifstream file(std::string(TARNWICK_FABRIC_SAMPLES) + "/" + name);
        std::stringstream in;
        in << file.rdbuf();
        std::string text = in.str();
        // The space after the name keeps "sw" from matching a PE called "swA".
        const size_t at = text.find("pe " + pe + " ");
        ASSERT_NE(at, std::string::npos);
        // The fields go at the end of the PE's line, which must therefore end in a line break.
        text.insert(text.find('\n', at), " " + fields);
        Load(text.c_str());
    }

    // Every routing-table entry of every simulated switch, in one list.
    std::vector<uint32_t> Tables()
    {
        std::vector<uint32_t> out;
        for (uint32_t i = 0; i < fabric.NumPEs(); ++i)
        {
            CSimPE& pe = fabric.PE(i);
            // Entries come in the order PE, port, ID, so two lists compare equal only for the same
            // loaded fabric. An 18-port switch adds 18 * 512 = 9216 values.
            for (uint32_t port = 0; pe.IsSwitch() && port < pe.NumPorts(); ++port)
                for (uint32_t id = 0; id < 512; ++id)
                {
                    if (const auto* cps = dynamic_cast<const CSimCpsSwitch*>(pe.Family()))
                        out.push_back(cps->Entry(port, id));
                    else if (const auto* tsi = dynamic_cast<const CSimTsi57xSwitch*>(pe.Family()))
                        out.push_back(tsi->Entry(port, id));
                    else
                        out.push_back(static_cast<uint32_t>(pe.RoutePort(id, false, port)));
                }
        }
        return out;
    }

    // The used records of a type, in node order.
    std::vector<const RioPE*> Used(uint32_t type) const
    {
        std::vector<const RioPE*> out;
        for (uint32_t i = 0; i < net.ulNumPEs; ++i)
            if (pes[i].ulUsed && (pes[i].ulType & type))
                out.push_back(&pes[i]);
        return out;
    }

    uint32_t UsedConnections(uint32_t status) const
    {
        uint32_t n = 0;
        for (uint32_t i = 0; i < net.ulNumConns; ++i)
            n += conns[i].ulUsed && conns[i].ulStatus == status ? 1 : 0;
        return n;
    }

    // The record of the PE the simulated fabric knows by name, found by its breadcrumb's node number.
    const RioPE* RecordOf(const char* name)
    {
        const auto index = fabric.FindPE(name);
        if (!index)
            return nullptr;
        const uint32_t tag = fabric.PE(*index).Read(RioReg::ComponentTag, 0);
        // Only the low byte of the tag is the node number, so the lookup suits networks of up to
        // 256 nodes.
        return (tag & 0xFF) < net.ulNumPEs ? &pes[tag & 0xFF] : nullptr;
    }

    CManualClock clock;
    // net holds raw pointers into pes and conns, so resizing either one means building net again.
    std::vector<RioPE> pes;
    std::vector<RioConnection> conns;
    RioNetwork net{};
    // The log and the lists below grow over every Run of a test; clear them to look at one run
    // alone.
    std::string log;
    std::vector<std::string> progress;
    std::vector<std::string> errors;
    std::vector<uint16_t> found;
};
