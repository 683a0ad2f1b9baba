#pragma once

#include "MainFrame.h"
#include "SimProbeServer.h"

#include <cstdint>

// Points the frame's connection at the simulated probe on loopback and lets the connect dialog answer the
// probe on the network at 127.0.0.1, so the frame's Connect reaches the server as the user's would.
inline void AnswerConnectWithProbe(CMainFrame& frame, const CSimProbeServer& server)
{
    frame.Logic().Connection().SetLinkSettings(server.LinkSettings());
    frame.SetConnectDialog(
        [](QWidget*, int32_t& kind, uint32_t& parameter)
        {
            kind = 1;
            parameter = 0x7F000001;
            return true;
        });
}
