#pragma once

class CRS232CommsMsg;

// Receives each complete message a parser cuts from the byte stream.
class CRS232CommsParserListener
{
public:
    virtual ~CRS232CommsParserListener() = default;

    // The caller keeps ownership of message; a listener that wants it afterwards keeps a clone.
    virtual void OnMessage(CRS232CommsMsg& message) = 0;
};
