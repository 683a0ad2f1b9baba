/*
 * Registers the runners that show each logic object in a modal dialog and report whether it was
 * accepted.
 */
#include "FabricDialogs.h"

#include "DataEntryDlg.h"
#include "EnumerationDlg.h"

#include <QPointer>

void InstallFabricDialogs(QWidget* parent)
{
    // The captured pointer turns null once parent is destroyed, so a later dialog opens
    // parentless.
    QPointer<QWidget> owner(parent);
    CEnumerationDlgLogic::SetRunner(
        [owner](CEnumerationDlgLogic& logic)
        { return CEnumerationDlg(logic, owner.data()).exec() == QDialog::Accepted; });
    CDataEntryDlgLogic::SetRunner([owner](CDataEntryDlgLogic& logic)
                                  { return CDataEntryDlg(logic, owner.data()).exec() == QDialog::Accepted; });
}
