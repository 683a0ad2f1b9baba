#pragma once

// What kind of failure ended a method, for transports that name it (a D-Bus error name).
enum class AutomationFailure
{
    None,
    NotConnected,     // -38
    InvalidParameter, // -39, also a wrong argument list
    Allocation,       // -40
    NodeNotFound,     // -10000
    Busy,             // a long operation, modal dialog or message box holds the busy gate
    NotAvailable,     // the frame offers no memory viewer
    Target            // any other status, from the target-access object or the log
};
