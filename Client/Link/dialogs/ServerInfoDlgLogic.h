#pragma once

#include "ServerCaps.h"
#include "ServerInfoRecord.h"

#include <optional>
#include <string>
#include <vector>

// The server information dialog: the connected probe's identity and what it can do, as lines of a
// name and a value separated by a tab.
class CServerInfoDlgLogic
{
public:
    // Either may be absent; the dialog shows what it is given.
    void SetInfo(const ServerInfoRecord* record, const CServerCaps* capabilities);
    std::vector<std::string> Lines() const;

    // "Uknown type %d\n" for a value without a name; the spelling and the line break are the server
    // dialog's own.
    static std::string ProcessorText(uint16_t type);
    static std::string OperatingSystemText(uint16_t type);

private:
    std::optional<ServerInfoRecord> m_record;
    std::optional<CServerCaps> m_capabilities;
};
