#pragma once

#include <cstdint>
#include <string>

// The probe models the configuration tool knows, from the Assembly Identity CAR of the host PE (bits
// 31:16 the assembly ID, 15:0 the assembly vendor ID 006Ah).
enum class ProbeModel
{
    None,
    Probe1,
    Probe20,
    Probe21,
};

ProbeModel ProbeModelFromAssembly(uint32_t assemblyIdentity);
// "Probe 1", "Probe 2.0", "Probe 2.1"; "" for None.
std::string ProbeModelName(ProbeModel model);
// The window title for the model: "Tarnwick Probe 1 Configuration Tool", ...; the plain one for None.
std::string ProbeToolTitle(ProbeModel model);
