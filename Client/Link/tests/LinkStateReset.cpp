// The link's process-wide objects, put back before every test as a program starts with them.
#include "I2CAccess.h"
#include "I2CLinkAccess.h"
#include "JtagAccess.h"
#include "JtagLinkAccess.h"
#include "ProcessStateReset.h"
#include "RioHal.h"
#include "ServerCaps.h"
#include "TransactionLog.h"
#include "Tsi721Api.h"

namespace
{
void ResetLinkState()
{
    CRioHal::ReleaseInstance();
    CServerCaps::GetInstance().Clear();
    CTransactionLog::GetInstance().Enable(false);
    SetJtagLinkAccess(nullptr);
    SetI2CLinkAccess(nullptr);
    CTsi721Api::SetInstance(nullptr);
    CJtagAccess::ReleaseInstance();
    CI2CAccess::ReleaseInstance();
}
const bool g_resetAdded = CProcessStateReset::Add(ResetLinkState);
} // namespace
