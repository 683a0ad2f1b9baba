#include "Automation.h"

#include "AutomationAccess.h"
#include "AutomationHost.h"
#include "AutomationTexts.h"
#include "BusyGate.h"
#include "StatusText.h"
#include "Version.h"

#include <string>

CAutomation::CAutomation(CAutomationHost& host)
    : m_host(host), m_log(CTransactionLog::GetInstance()), m_hal(&host.Hal())
{
}

AutomationResult CAutomation::Invoke(std::string_view name, const std::vector<AutomationValue>& args)
{
    const AutomationMethod* method = FindAutomationMethod(name);
    if (!method)
        return Fail(TW_ERR_INVALID_PARAMETER, AutomationText::kUnknownMethod);
    return Invoke(*method, args);
}

AutomationResult CAutomation::Invoke(const AutomationMethod& method, const std::vector<AutomationValue>& args)
{
    std::string given;
    for (const AutomationValue& value : args)
    {
        // An argument that did not convert has no signature of its own, so it would vanish from given.
        if (std::holds_alternative<std::monostate>(value))
            return Fail(TW_ERR_INVALID_PARAMETER, AutomationText::kArguments);
        given += AutomationValueSignature(value);
    }
    // A "v" input takes any array; the method checks which one it needs.
    std::string wanted = method.InputSignature();
    if (const size_t v = wanted.find('v'); v != std::string::npos && v < args.size())
    {
        const std::string inner = AutomationValueSignature(args[v]);
        if (inner.size() == 2 && inner[0] == 'a')
            wanted.replace(v, 1, inner);
    }
    if (given != wanted)
        return Fail(TW_ERR_INVALID_PARAMETER, AutomationText::kArguments);
    // Calls reach us from inside a running operation's message pump; they must not run in the middle of it.
    if (!method.answersWhileBusy && CBusyGate::Instance().IsBusy())
        return Fail(TW_ERR_ALREADY_RUNNING, AutomationText::kBusy, AutomationFailure::Busy);
    if (method.needsConnection && !m_host.IsConnected())
        return Fail(TW_ERR_NOT_CONNECTED);
    return (this->*method.handler)(Args(args));
}

AutomationResult CAutomation::Fail(int32_t status, std::string_view detail)
{
    AutomationFailure kind = AutomationFailure::Target;
    if (status == TW_ERR_NOT_CONNECTED)
        kind = AutomationFailure::NotConnected;
    else if (status == TW_ERR_INVALID_PARAMETER)
        kind = AutomationFailure::InvalidParameter;
    else if (status == TW_ERR_ALLOC)
        kind = AutomationFailure::Allocation;
    else if (status == TW_ERR_NODE_NOT_FOUND)
        kind = AutomationFailure::NodeNotFound;
    return Fail(status, detail, kind);
}

AutomationResult CAutomation::Fail(int32_t status, std::string_view detail, AutomationFailure kind)
{
    m_lastStatus = status;
    AutomationResult result;
    result.status = status;
    result.failure = kind;
    result.text = StatusCodeToText(status);
    if (!detail.empty())
        result.text.append(", ").append(detail);
    return result;
}

AutomationResult CAutomation::Done(AutomationValue value) const
{
    AutomationResult result;
    result.value = std::move(value);
    return result;
}

AutomationResult CAutomation::GetLastErrorString(const Args&)
{
    return Done(StatusCodeToText(m_lastStatus));
}

AutomationResult CAutomation::GetLastError(const Args&)
{
    return Done(static_cast<int32_t>(-static_cast<int64_t>(m_lastStatus)));
}

AutomationResult CAutomation::GetVersionMajor(const Args&)
{
    return Done(uint32_t{TARNWICK_VERSION_MAJOR});
}

AutomationResult CAutomation::GetVersionMinor(const Args&)
{
    return Done(uint32_t{TARNWICK_VERSION_MINOR});
}

AutomationResult CAutomation::GetVersionSubMinor(const Args&)
{
    return Done(uint32_t{TARNWICK_VERSION_PATCH});
}

AutomationResult CAutomation::GetVersionString(const Args&)
{
    return Done(std::string(TARNWICK_VERSION_TEXT));
}

AutomationResult CAutomation::IsConnected(const Args&)
{
    return Done(m_host.IsConnected());
}

AutomationResult CAutomation::SetMaintReadPriority(const Args& a)
{
    if (a.U32(0) > 2)
        return Fail(TW_ERR_INVALID_PARAMETER, AutomationText::kPriority);
    m_readPriority = a.U32(0);
    return Done(true);
}

AutomationResult CAutomation::GetMaintReadPriority(const Args&)
{
    return Done(m_readPriority);
}

AutomationResult CAutomation::SetMaintWritePriority(const Args& a)
{
    if (a.U32(0) > 2)
        return Fail(TW_ERR_INVALID_PARAMETER, AutomationText::kPriority);
    m_writePriority = a.U32(0);
    return Done(true);
}

AutomationResult CAutomation::GetMaintWritePriority(const Args&)
{
    return Done(m_writePriority);
}
