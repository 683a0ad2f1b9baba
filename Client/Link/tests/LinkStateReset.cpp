// The link's process-wide objects, put back before every test as a program starts with them.
#include "I2CLinkAccess.h"
#include "JtagLinkAccess.h"
#include "PcieLinkAccess.h"
#include "ProcessStateReset.h"
#include "RioHal.h"
#include "ServerCaps.h"
#include "TransactionLog.h"

namespace
{
void ResetLinkState()
{
    CRioHal::ReleaseInstance();
    CServerCaps::GetInstance().Clear();
    CTransactionLog::GetInstance().Enable(false);
    SetJtagLinkAccess(nullptr);
    SetI2CLinkAccess(nullptr);
    SetPcieLinkAccess(nullptr);
}
const bool g_resetAdded = CProcessStateReset::Add(ResetLinkState);
} // namespace
