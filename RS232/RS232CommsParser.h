#pragma once

#include <cstddef>
#include <cstdint>

class CRS232CommsParserListener;

// Cuts a received byte stream into messages. The serial library feeds it from its listener thread
// only, so a parser needs no lock of its own.
class CRS232CommsParser
{
public:
    virtual ~CRS232CommsParser() = default;

    // Consumes bytes and hands each complete message to the listener. The result carries no meaning;
    // callers ignore it.
    virtual bool Parse(const uint8_t* bytes, size_t count) = 0;
    // Forgets any incomplete message: the next bytes start a new one.
    virtual void Reset() = 0;

    // Set by the serial library when the parser is handed to it; not owned.
    void SetListener(CRS232CommsParserListener* listener) { m_listener = listener; }
    CRS232CommsParserListener* GetListener() const { return m_listener; }

private:
    CRS232CommsParserListener* m_listener = nullptr;
};
