/*
 * Ties one entry into the process-wide gate to an object's lifetime.
 */
#include "BusyScope.h"

#include "BusyGate.h"

CBusyScope::CBusyScope()
{
    CBusyGate::Instance().Enter();
}

CBusyScope::~CBusyScope()
{
    CBusyGate::Instance().Leave();
}
