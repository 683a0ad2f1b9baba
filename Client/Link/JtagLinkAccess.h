#pragma once

// What the connection object needs of the JTAG access object: the adapter is opened by the connection
// dialog; the connection only records that the link is up and closes the adapter on shutdown.
class CJtagLinkAccess
{
public:
    virtual ~CJtagLinkAccess() = default;
    virtual void Close() = 0;
};

// The JTAG access object in force (not owned); none until the JTAG library is part of the program.
CJtagLinkAccess* GetJtagLinkAccess();
CJtagLinkAccess* SetJtagLinkAccess(CJtagLinkAccess* access);
