#include "PerfCounterRegistry.h"

#include <algorithm>

CPerfCounterRegistry& CPerfCounterRegistry::GetInstance()
{
    static CPerfCounterRegistry registry;
    return registry;
}

bool CPerfCounterRegistry::Reserve(const Reservation& reservation)
{
    const bool heldByOther = IsHeldByOther(reservation);
    if (std::ranges::none_of(m_reservations, [&](const auto& r) { return *r == reservation; }))
        m_reservations.push_back(std::make_unique<Reservation>(reservation));
    return heldByOther;
}

bool CPerfCounterRegistry::IsHeldByOther(const Reservation& reservation) const
{
    return std::ranges::any_of(m_reservations,
                               [&](const auto& r)
                               {
                                   return r->node == reservation.node && r->port == reservation.port &&
                                          r->counter == reservation.counter && r->owner != reservation.owner;
                               });
}

bool CPerfCounterRegistry::IsPortHeldByOther(int32_t node, uint32_t port, const void* owner) const
{
    return std::ranges::any_of(m_reservations, [&](const auto& r)
                               { return r->node == node && r->port == port && r->owner != owner; });
}

bool CPerfCounterRegistry::Release(const Reservation& reservation)
{
    auto it = std::ranges::find_if(m_reservations, [&](const auto& r) { return *r == reservation; });
    if (it == m_reservations.end())
        return false;
    m_reservations.erase(it);
    return true;
}

bool CPerfCounterRegistry::ReleaseAllOf(const void* owner)
{
    return std::erase_if(m_reservations, [&](const auto& r) { return r->owner == owner; }) > 0;
}
