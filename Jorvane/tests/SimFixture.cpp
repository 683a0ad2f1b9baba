#include "SimFixture.h"

#include <cstdlib>
#include <dlfcn.h>

void SimFixture::SetUp()
{
    setenv("JORVANE_ADAPTER", "sim", 1);
    sim.Reset();
    sim.mpsse = GetParam() == SimFront::Mpsse;
    jtag = std::make_unique<CLoadedJorvane>();
    ASSERT_TRUE(jtag->Loaded()) << dlerror();
    jtag->CaptureTexts();
}

void SimFixture::TearDown()
{
    for (int32_t handle = 0; handle < 5; ++handle)
        jtag->Close(handle);
    jtag.reset();
    // Every test starts from the state the library has at load.
    void* still = dlopen(JORVANE_LIBRARY, RTLD_NOW | RTLD_NOLOAD);
    EXPECT_EQ(still, nullptr);
    if (still != nullptr)
        dlclose(still);
    sim.Reset();
}

CSimPod& SimFixture::AddPod(std::vector<CSimDevice> chain, const char* product, uint32_t location)
{
    CSimPod& pod = sim.AddPod(product, location);
    pod.devices = std::move(chain);
    return pod;
}

int32_t SimFixture::OpenAndDiscover(int32_t expectedCount)
{
    int32_t handle = -1;
    EXPECT_EQ(jtag->Open(-1, &handle), 0);
    uint32_t ids[20] = {};
    EXPECT_EQ(jtag->Discover(handle, ids, 20), expectedCount);
    return handle;
}

bool SimFixture::AnyForeignInstruction() const
{
    for (const auto& pod : sim.pods)
        for (const CSimDevice& device : pod->devices)
            if (device.LatchedForeignInstruction())
                return true;
    return false;
}

bool SimFixture::AnyAccessFault() const
{
    for (const auto& pod : sim.pods)
        for (const CSimDevice& device : pod->devices)
            if (!device.access.faults.empty())
                return true;
    return false;
}
