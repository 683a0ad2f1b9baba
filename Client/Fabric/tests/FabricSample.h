#pragma once

#include "FabricParser.h"
#include "SimFabric.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

// The text of a sample fabric of the simulator (empty when there is no such sample).
inline std::string ReadSample(const std::string& name)
{
    std::ifstream file(std::string(TARNWICK_FABRIC_SAMPLES) + "/" + name);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// A sample fabric as the simulator builds it; a sample that does not parse fails the test.
inline std::shared_ptr<CSimFabric> SampleFabric(const std::string& name)
{
    auto fabric = std::make_shared<CSimFabric>();
    std::string error;
    EXPECT_TRUE(CFabricParser::Parse(ReadSample(name), *fabric, error)) << error;
    return fabric;
}
