#pragma once

#include "AutomationObject.h"
#include "ScriptAutomation.h"

class CAutomationHost;

// The automation object as macros create it: one in-process object of its own over the frame, never a
// call through the session bus back into this program.
class CAutomationScriptAdapter : public CScriptAutomation
{
public:
    explicit CAutomationScriptAdapter(CAutomationHost& host) : m_object(host) {}

    Result Call(const QString& method, const QVariantList& arguments) override;

    // Macros create their objects over host from now on (nullptr: they can create none).
    static void Install(CAutomationHost* host);

private:
    CAutomationObject m_object;
};
