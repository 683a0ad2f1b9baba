#include "RunConnectDialog.h"

#include "ComPortList.h"
#include "ConnectDlgEx.h"

#include <utility>

namespace
{
ConnectDialogAnswer& Answer()
{
    static ConnectDialogAnswer answer;
    return answer;
}
} // namespace

ConnectDialogAnswer SetConnectDialogAnswer(ConnectDialogAnswer answer)
{
    return std::exchange(Answer(), std::move(answer));
}

bool RunConnectDialog(QWidget* parent, int32_t& dialogKind, uint32_t& parameter,
                      ConnectPreferences* preferences)
{
    if (Answer())
        return Answer()(dialogKind, parameter);
    CConnectDlgEx dialog(preferences ? *preferences : ConnectPreferences{}, CComPortList::ExistingPorts(),
                         parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    dialogKind = dialog.DialogKind();
    parameter = dialog.Parameter();
    if (preferences)
        *preferences = dialog.Preferences();
    return true;
}
