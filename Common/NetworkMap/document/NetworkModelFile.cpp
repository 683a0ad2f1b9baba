// Saving and opening the network document through the map file.
#include "NetworkMap.h"
#include "NetworkModel.h"

bool CNetworkModel::Save()
{
    return !PathName.empty() && SaveAs(PathName);
}

bool CNetworkModel::SaveAs(const std::string& path)
{
    if (!CNetworkMap().Write(*this, path))
    {
        return false;
    }
    PathName = path;
    FileName = path.substr(path.find_last_of("/\\") + 1);
    Modified = false;
    return true;
}

bool CNetworkModel::OpenFile(const std::string& path)
{
    return CNetworkMap().Read(*this, path);
}
