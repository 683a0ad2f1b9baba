#pragma once

#include "LoadedJorvane.h"
#include "SimDriver.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// How the library's ports reach the simulated chain: bit by bit, or through MPSSE command bytes
// decoded by the simulated engine.
enum class SimFront
{
    Scans,
    Mpsse,
};

// A fresh copy of the library on the simulated adapter, with helpers to plug in pods and chains.
// Every test runs on both fronts.
class SimFixture : public ::testing::TestWithParam<SimFront>
{
public:
    static std::string FrontName(const ::testing::TestParamInfo<SimFront>& info)
    {
        return info.param == SimFront::Scans ? "Scans" : "Mpsse";
    }

protected:
    static constexpr const char* POD = "TWK JTAG/I2C Pod";
    static constexpr uint32_t POD_LOCATION = 0x01020300;

    void SetUp() override;
    void TearDown() override;

    static uint32_t Version(uint32_t idcode, uint32_t version) { return idcode | version << 28; }
    CSimPod& AddPod(std::vector<CSimDevice> chain, const char* product = POD,
                    uint32_t location = POD_LOCATION);
    // Opens the first pod and discovers its chain; answers the handle.
    int32_t OpenAndDiscover(int32_t expectedCount);
    // Whether any device of any pod latched an instruction other than IDCODE, BYPASS or its select.
    bool AnyForeignInstruction() const;
    bool AnyAccessFault() const;

    CSimDriver& sim = CSimDriver::Instance();
    std::unique_ptr<CLoadedJorvane> jtag;
};
