#pragma once

#include <cstdint>
#include <memory>
#include <vector>

// The program's register of hardware counters in use, so that two windows do not drive the same counter
// of the same switch unknowingly: a reservation names the switch (its node number in the map), the port
// and the counter (its register offset on that port), and the window that holds it. The counter
// monitors and the packet trace tool share it. User-interface thread only.
class CPerfCounterRegistry
{
public:
    struct Reservation
    {
        int32_t node = -1;
        uint32_t port = 0;
        uint32_t counter = 0;
        const void* owner = nullptr;

        friend bool operator==(const Reservation&, const Reservation&) = default;
    };

    static CPerfCounterRegistry& GetInstance();

    // Keeps the reservation (once); true when another owner holds the same counter, which the
    // reservation is kept beside all the same.
    bool Reserve(const Reservation& reservation);
    // Another owner holds the same counter of the same switch and port.
    bool IsHeldByOther(const Reservation& reservation) const;
    // Another owner holds any counter of the switch's port (the port's enable bits serve them all).
    bool IsPortHeldByOther(int32_t node, uint32_t port, const void* owner) const;
    // Drops the identical reservation; false when there is none.
    bool Release(const Reservation& reservation);
    // Drops every reservation of owner; false when it held none.
    bool ReleaseAllOf(const void* owner);

    size_t Size() const { return m_reservations.size(); }

private:
    std::vector<std::unique_ptr<Reservation>> m_reservations;
};
