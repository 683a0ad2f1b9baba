#include "UpdateServer.h"

#include "InternetTransfer.h"
#include "SettingsStore.h"

UpdateServer UpdateServer::FromSettings()
{
    UpdateServer server;
    ReadRegString(kSection, "ServerAddress", "https://updates.hollisden.com/tarnwick4", server.baseAddress,
                  HIVE_USER);
    ReadRegString(kSection, "CertificateFile", "", server.certificateFile, HIVE_USER);
    ReadRegString("Preferences", "MakerWebAddress", "https://www.hollisden.com/", server.makerAddress,
                  HIVE_USER);
    return server;
}

std::string UpdateServer::ReleaseInfoAddress() const
{
    return baseAddress + "/" + kReleaseInfoName;
}

std::string UpdateServer::HostName() const
{
    return InternetHostName(baseAddress);
}

std::string UpdateServer::MakerHostName() const
{
    return InternetHostName(makerAddress);
}

bool UpdateServer::AllowsHttp() const
{
    return baseAddress.rfind("http://", 0) == 0;
}

bool UpdateServer::IsOnThisMachine() const
{
    const std::string host = HostName();
    return host == "localhost" || host.rfind("127.", 0) == 0 || host == "[::1]" || host == "::1";
}
