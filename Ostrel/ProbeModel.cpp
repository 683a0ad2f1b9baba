#include "ProbeModel.h"

ProbeModel ProbeModelFromAssembly(uint32_t assemblyIdentity)
{
    if ((assemblyIdentity & 0xFFFF) != 0x006A)
        return ProbeModel::None;
    switch (assemblyIdentity >> 16)
    {
    case 0x0001:
        return ProbeModel::Probe1;
    case 0x0200:
        return ProbeModel::Probe20;
    case 0x0201:
        return ProbeModel::Probe21;
    default:
        return ProbeModel::None;
    }
}

std::string ProbeModelName(ProbeModel model)
{
    switch (model)
    {
    case ProbeModel::Probe1:
        return "Probe 1";
    case ProbeModel::Probe20:
        return "Probe 2.0";
    case ProbeModel::Probe21:
        return "Probe 2.1";
    case ProbeModel::None:
        break;
    }
    return {};
}

std::string ProbeToolTitle(ProbeModel model)
{
    return model == ProbeModel::None ? "Tarnwick Probe Configuration Tool"
                                     : "Tarnwick " + ProbeModelName(model) + " Configuration Tool";
}
