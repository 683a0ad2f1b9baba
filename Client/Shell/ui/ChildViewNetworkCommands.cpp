// The view's commands on the fabric and on the map as a whole: their object and their dialogs.
#include "ChildView.h"

#include "DefaultPortDlg.h"
#include "DestIDAmbiguity.h"
#include "MapSizeDlg.h"
#include "NetworkModel.h"
#include "NetworkViewCommands.h"
#include "PEInfoDialog.h"
#include "PEInfoTexts.h"
#include "Preferences.h"
#include "RioHal.h"
#include "ViewHost.h"

// The network commands of the view's table act through this object, on the context of the last popup.
void CChildView::MakeNetworkCommands()
{
    // The object is built on the host and on the logic's context. ShowPEInfo and ShowMapSize use
    // m_network without a check, so this has to run before either of them.
    m_network = std::make_unique<CNetworkViewCommands>(m_host, m_logic.Context());
    CNetworkViewCommands& n = *m_network;
    n.RunDefaultPortDialog = [this](CDefaultPortDlgLogic& dialog)
    { return RunDefaultPortDialog(this, dialog); };
    n.ChooseDestIDs =
        [this](const CPEPrimitive& source, const CPEPrimitive& target, uint16_t& sourceID, uint16_t& targetID)
    {
        // The logic is declared before the dialog that works on it, so it is still there when the
        // chosen IDs are read after exec().
        CDestIDAmbiguityLogic logic;
        logic.Start(source, target);
        CDestIDAmbiguity dialog(logic, this);
        // Cancelling returns false before either reference is written, so the caller's IDs keep
        // their old values.
        if (dialog.exec() != QDialog::Accepted)
            return false;
        sourceID = logic.GetSourceDestID();
        targetID = logic.GetTargetDestID();
        return true;
    };
}

void CChildView::ShowPEInfo()
{
    CPEPrimitive* pe = m_network->InfoPE();
    // Without a PE to describe there is nothing to show, and the command ends silently.
    if (!pe)
        return;
    CPEInfoDialogLogic texts;
    CPEInfoTexts::Fill(*pe, m_host.Hal().GetUseLongDestIDs(), texts);
    CPEInfoDialog dialog(texts, this);
    // Both conditions matter: accepting the dialog with nothing changed neither marks the network
    // as modified nor repaints the view.
    if (dialog.exec() == QDialog::Accepted && texts.Changed())
    {
        CPEInfoTexts::Apply(texts, *pe);
        m_host.SetModified();
        Repaint();
    }
}

void CChildView::ShowMapSize()
{
    const CNetworkModel& model = m_host.GetNetworkModel();
    const CNetworkViewCommands::MapSize content = m_network->ContentSize(m_host.Preferences().HideNulls());
    CMapSizeDlgLogic logic;
    logic.ContentWidth = content.Width;
    logic.ContentHeight = content.Height;
    // The fields start with the size of the map on show, template or active, and the same two
    // fields are read again below as the size to apply.
    logic.Width = model.GetMapWidth(model.ShowingTemplate);
    logic.Height = model.GetMapHeight(model.ShowingTemplate);
    CMapSizeDlg dialog(logic, this);
    // The conditions run from left to right: a cancelled dialog applies nothing, and the view is
    // resized only when ApplyMapSize reports true.
    if (dialog.exec() == QDialog::Accepted &&
        m_network->ApplyMapSize(logic.Width, logic.Height, logic.MakeDefault))
        UpdateMapSize();
}
