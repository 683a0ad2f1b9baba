/*
 * Adapts the library's calls that fill an output argument to ones that return the result.
 */
#include "RS232LibraryPort.h"

std::unique_ptr<CRS232CommsMsg> CRS232LibraryPort::Read()
{
    std::unique_ptr<CRS232CommsMsg> message;
    m_comms.Read(message);
    return message;
}

std::string CRS232LibraryPort::GetLastErrorText() const
{
    std::string text;
    m_comms.GetLastError(text);
    return text;
}
