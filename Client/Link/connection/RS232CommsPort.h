#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class CRS232CommsMsg;
class CRS232CommsParser;

// What the serial-link manager needs of the serial library's facade: open a port with a parser that
// cuts the received stream into messages, write a message, take the next queued one.
class CRS232CommsPort
{
public:
    virtual ~CRS232CommsPort() = default;

    // Makes the library the parser's listener and opens "COM<port>"; false when the port cannot be opened.
    virtual bool InitComm(CRS232CommsParser& parser, int32_t comPort) = 0;
    virtual bool Write(CRS232CommsMsg& message) = 0;
    // The next queued message (the caller owns it), or none when the queue is empty.
    virtual std::unique_ptr<CRS232CommsMsg> Read() = 0;
    virtual std::string GetLastErrorText() const = 0;
};

// Makes the facade of the serial library; the library installs it when it is part of the program.
using RS232CommsFactory = std::function<std::unique_ptr<CRS232CommsPort>()>;

// Installs factory (an empty one leaves serial links unavailable) and returns the one it replaces.
RS232CommsFactory SetRS232CommsFactory(RS232CommsFactory factory);
// A new facade, or none when no serial library is installed.
std::unique_ptr<CRS232CommsPort> CreateRS232CommsPort();
