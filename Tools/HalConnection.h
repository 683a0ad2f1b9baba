#pragma once

#include "ProbeConnection.h"
#include "RioHal.h"

// Lends the target-access object a connection for the time of one command and closes the link after.
class CHalConnection
{
public:
    explicit CHalConnection(CProbeConnection& connection) : m_connection(connection)
    {
        CRioHal::GetInstance()->SetConnection(&connection);
    }
    ~CHalConnection()
    {
        CRioHal::GetInstance()->SetConnection(nullptr);
        m_connection.Shutdown();
        m_connection.Disconnect();
    }
    CHalConnection(const CHalConnection&) = delete;
    CHalConnection& operator=(const CHalConnection&) = delete;

private:
    CProbeConnection& m_connection;
};
