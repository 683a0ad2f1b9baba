#pragma once

#include "Automation.h"
#include "RioHal.h"
#include "StatusCodes.h"
#include "TransactionLog.h"

#include <cstdint>
#include <new>
#include <vector>

// Shared by the method files of CAutomation: the log switched around an access, and buffers of a
// client-given size.
template <typename F>
int32_t CAutomation::Access(F access)
{
    if (!m_hal)
        return TW_ERR_ALLOC;
    m_log.Enable(m_logging);
    const int32_t status = access(*m_hal);
    m_log.Enable(false);
    return status;
}

// count elements of T, zeroed; false when the size is beyond the bound or memory runs out.
template <typename T>
bool AllocateElements(std::vector<T>& buffer, uint64_t count)
{
    if (count * sizeof(T) > CAutomation::kMaxTransferBytes)
        return false;
    try
    {
        buffer.assign(static_cast<size_t>(count), T{});
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
    return true;
}
