/*
 * Reopens the JTAG adapter, lists its devices as rows of text and yields the index of the selected
 * row.
 */
#include "ConnectJTAGLogic.h"

#include "ConnectDialogKind.h"
#include "DebugLog.h"
#include "JtagAccess.h"
#include "StringPrintf.h"
#include "UserPrompt.h"

void CConnectJTAGLogic::Fill()
{
    m_access.Close();
    m_access.Open(DebugLogIsEnabled(DEBUG_LOG_JTAG) ? 255 : 0);
    m_rows.clear();
    m_selected = -1;
    m_message.clear();
    // No device is skipped, so a row number is also the device index that Accept passes on.
    for (int32_t i = 0; i < m_access.DeviceCount(); ++i)
    {
        const JtagDeviceEntry& entry = *m_access.Device(i);
        m_rows.push_back({entry.adapterName, StringPrintf("%d", entry.chainIndex),
                          StringPrintf("%04Xh", entry.deviceId), StringPrintf("%04Xh", entry.vendorId),
                          entry.deviceName});
    }
    // An empty list is explained in one of two ways: an adapter with nothing on its chain, or no
    // adapter.
    if (m_rows.empty())
        m_message = m_access.HasAdapter() ? kNoDevicesText : kNoPodText;
}

bool CConnectJTAGLogic::Accept(int32_t& kind, uint32_t& parameter)
{
    if (m_selected < 0)
    {
        GetUserPrompt().Beep(MB_OK);
        return false;
    }
    kind = CONNECT_JTAG;
    parameter = static_cast<uint32_t>(m_selected);
    return true;
}
