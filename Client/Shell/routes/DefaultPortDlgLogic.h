#pragma once

#include <cstdint>
#include <string>

// The Set Default Port dialog's one field: the switch's default output port, shown "%lxh".
class CDefaultPortDlgLogic
{
public:
    explicit CDefaultPortDlgLogic(uint32_t port = 0);

    std::string Text;

    // On OK: false with the message to show (the dialog stays open), else the port entered.
    bool Accept(uint8_t& port, std::string& error) const;
};
