#include "LayoutTestSupport.h"

#include "MapTestSupport.h"
#include "SettingsStore.h"

#include <fstream>
#include <map>
#include <sstream>

namespace
{
// "sw3:2" -> ("sw3", 2).
std::pair<std::string, int32_t> SplitEnd(const std::string& end)
{
    const size_t colon = end.find(':');
    return {end.substr(0, colon), std::stoi(end.substr(colon + 1))};
}
} // namespace

void LoadFabricAsMap(CNetworkModel& model, const std::string& fabricFile)
{
    std::ifstream in(fabricFile);
    std::map<std::string, int32_t> ids;
    std::string bitmaps;
    ReadRegString("Directories", "BitmapDir", "", bitmaps, HIVE_USER);
    std::string text;
    while (std::getline(in, text))
    {
        std::istringstream line(text);
        std::string kind, a, b;
        line >> kind >> a >> b;
        if (kind == "pe")
        {
            const bool isSwitch = text.find(" switch") != std::string::npos;
            ids[a] = model.ActivePEs.GetCount();
            CPEPrimitive& pe =
                AddPE(model.ActivePEs, isSwitch ? CPEPrimitive::kSwitch : CPEPrimitive::kProcessor,
                      uint16_t(model.ActivePEs.GetCount()), isSwitch ? 8 : 1);
            pe.SetBitmapPaths(bitmaps, true);
        }
        else if (kind == "link")
        {
            const auto [peA, portA] = SplitEnd(a);
            const auto [peB, portB] = SplitEnd(b);
            Connect(model.ActiveConnections, ids.at(peA), portA, ids.at(peB), portB);
        }
    }
    DrawActiveMap(model);
}
