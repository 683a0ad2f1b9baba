#pragma once

// Told by the serial library when something happens on the port. OnMessageQueued runs on the
// library's listener thread while the queue lock is held: an implementation only signals there.
class CRS232NotifyClient
{
public:
    virtual ~CRS232NotifyClient() = default;

    // Part of the interface; the library never calls it.
    virtual void Notify1() {}
    virtual void OnMessageQueued() = 0;
    // Part of the interface; the library never calls it.
    virtual void Notify3() {}
};
