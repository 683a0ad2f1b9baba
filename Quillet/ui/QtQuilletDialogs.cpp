/*
 * Runs each of Quillet's dialogs modally and writes the result to the caller's variable only after
 * the user has accepted; a cancelled dialog returns false and leaves the variable as it was.
 */
#include "QtQuilletDialogs.h"

#include "DevVendDlg.h"
#include "RegBlockDlg.h"
#include "RegSetDlg.h"

#include <QColorDialog>
#include <QFileDialog>

bool CQtQuilletDialogs::EditPEInformation(PEInformation& info)
{
    CDevVendDlg dialog(info, m_owner);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    info = dialog.Result();
    return true;
}

bool CQtQuilletDialogs::EditRegisterBlock(RegisterBlockValues& values)
{
    CRegBlockDlg dialog(values, m_owner);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    values = dialog.Result();
    return true;
}

bool CQtQuilletDialogs::EditRegisterSets(std::vector<RegisterSetInfo>& sets)
{
    CRegSetDlg dialog(sets, m_owner);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    sets = dialog.Result();
    return true;
}

bool CQtQuilletDialogs::ChooseFolder(std::string& folder)
{
    const QString chosen = QFileDialog::getExistingDirectory(
        m_owner, QStringLiteral("Choose the folder where you would like to save the library files."));
    // Qt reports a cancelled folder dialog as an empty string.
    if (chosen.isEmpty())
        return false;
    folder = chosen.toStdString();
    return true;
}

bool CQtQuilletDialogs::ChooseColor(ArgbColor& color)
{
    const QColor chosen = QColorDialog::getColor(QColor::fromRgba(color), m_owner);
    if (!chosen.isValid())
        return false;
    // The chosen colour is always stored as opaque: 102030h becomes FF102030h.
    color = 0xFF000000u | (chosen.rgb() & 0xFFFFFF);
    return true;
}
