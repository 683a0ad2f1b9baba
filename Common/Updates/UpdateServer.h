#pragma once

#include <string>

// Where releases come from, from the user's settings (section "Updates"): the update server's base
// address ("ServerAddress", an https folder), the file of trusted certificate authorities for it
// ("CertificateFile", empty: the system's), and the maker's web address that the messages name (the
// "Preferences" value "MakerWebAddress" the Help menu opens).
struct UpdateServer
{
    static constexpr const char* kSection = "Updates";
    static constexpr const char* kReleaseInfoName = "TARNWICK4_RELEASEINFO";

    std::string baseAddress;
    std::string certificateFile;
    std::string makerAddress;

    static UpdateServer FromSettings();

    // "<base>/TARNWICK4_RELEASEINFO".
    std::string ReleaseInfoAddress() const;
    std::string HostName() const;
    std::string MakerHostName() const;
    // Plain http is used only when the user has named an http server; otherwise every address (and every
    // redirect, always) must be https.
    bool AllowsHttp() const;
    // A server on this machine (127.0.0.0/8, localhost), which needs no network beyond it.
    bool IsOnThisMachine() const;
};
