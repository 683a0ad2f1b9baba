#pragma once

#include "FabricParser.h"
#include "FrameworkPlatform.h"
#include "FrameworkState.h"
#include "HalDispatch.h"
#include "HalRegistry.h"
#include "RioRegisters.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

// A switch at hop 0 behind the host's port 0 and an endpoint behind the switch's port 3, with no device
// family registered, so every dispatcher runs its standard behaviour.
inline const char* const kSmallFabric = R"(
pe host device=0x0001 vendor=0x006A ports=1 host
pe sw device=0x0500 vendor=0x1234 ports=8 switch asmid=0x0042 asmvendor=0x0038
pe ep device=0x0002 vendor=0x1234 ports=1 reg.60=0x00050005
link host:0 sw:0
link sw:3 ep:0 speed=5000
)";

// The PE addresses of kSmallFabric: vendor, device, local port, destination ID, hop count.
#define HOST_PE 0xFFFF, 0xFFFF, 0, 0xFFFFFFFF, 0
#define SWITCH_PE 0x1234, 0x0500, 0, 0xFF, 0
#define ENDPOINT_PE 0x1234, 0x0002, 0, 5, 1

// Binds the framework's platform callbacks straight to a simulated fabric; the framework's module
// state starts afresh for every test.
class FabricTest : public ::testing::Test
{
protected:
    void SetUp() override { TWFM_ResetModuleState(); }
    void TearDown() override { TWFM_ResetModuleState(); }

    void Load(const char* text)
    {
        std::string error;
        ASSERT_TRUE(CFabricParser::Parse(text, fabric, error)) << error;
        TWFM_PlatformCallbacks callbacks{};
        callbacks.pContext = this;
        callbacks.pfnMaintRead = &Read;
        callbacks.pfnMaintWrite = &Write;
        callbacks.pfnDebugPrint = &Debug;
        callbacks.pfnToFrameworkStatus = toFramework;
        TWFM_SetPlatform(&callbacks);
    }

    // The accesses of the trace: "R 00C" for a read, "W 068=00000005" for a write.
    std::vector<std::string> Accesses() const
    {
        std::vector<std::string> out;
        char text[32];
        for (const SimAccess& a : fabric.Trace())
        {
            if (a.bWrite)
                std::snprintf(text, sizeof text, "W %03X=%08X", a.ulOffset, a.ulValue);
            else
                std::snprintf(text, sizeof text, "R %03X", a.ulOffset);
            out.push_back(text);
        }
        return out;
    }

    size_t CountDebug(const std::string& text) const
    {
        size_t n = 0;
        for (const std::string& line : debug)
            n += line.find(text) != std::string::npos ? 1 : 0;
        return n;
    }

    CSimFabric fabric;
    std::vector<std::string> debug;
    int32_t (*toFramework)(int32_t) = nullptr;

private:
    static int32_t Read(void* ctx, uint8_t lp, uint32_t dest, uint8_t hop, uint32_t off, uint32_t* data,
                        uint32_t count, uint32_t size, uint32_t stride, uint32_t large, uint32_t)
    {
        return static_cast<FabricTest*>(ctx)->fabric.MaintRead(lp, dest, hop, off, data, count, size, stride,
                                                               large != 0);
    }
    static int32_t Write(void* ctx, uint8_t lp, uint32_t dest, uint8_t hop, uint32_t off,
                         const uint32_t* data, uint32_t count, uint32_t size, uint32_t stride, uint32_t large,
                         uint32_t)
    {
        return static_cast<FabricTest*>(ctx)->fabric.MaintWrite(lp, dest, hop, off, data, count, size, stride,
                                                                large != 0);
    }
    static void Debug(void* ctx, const char* text)
    {
        static_cast<FabricTest*>(ctx)->debug.emplace_back(text);
    }
};
