#pragma once

#include "Clipboard.h"

#include <QString>

// The desktop's clipboard for the program's own binary formats: each registered format name is carried
// as a MIME type of its own, so that another Tarnwick (or Quillet) on the desktop can paste it.
class CQtClipboard : public CClipboard
{
public:
    bool SetData(const std::string& format, const std::vector<uint8_t>& data) override;
    bool GetData(const std::string& format, std::vector<uint8_t>& data) override;
    bool HasFormat(const std::string& format) override;

    // "application/x-tarnwick-" followed by the format name with every character outside [A-Za-z0-9.-]
    // made a '-'.
    static QString MimeType(const std::string& format);
};
