/*
 * Declares the Qt implementation of the dialog interface, so the command logic can ask for input
 * without knowing any widgets.
 */
#pragma once

#include "QuilletDialogs.h"

#include <QPointer>
#include <QWidget>

// The dialogs of Quillet's commands, shown modally over the window.
class CQtQuilletDialogs : public CQuilletDialogs
{
public:
    explicit CQtQuilletDialogs(QWidget* owner) : m_owner(owner) {}

    bool EditPEInformation(PEInformation& info) override;
    bool EditRegisterBlock(RegisterBlockValues& values) override;
    bool EditRegisterSets(std::vector<RegisterSetInfo>& sets) override;
    bool ChooseFolder(std::string& folder) override;
    bool ChooseColor(ArgbColor& color) override;

private:
    // Turns null if the window is destroyed first, leaving no dangling parent pointer.
    QPointer<QWidget> m_owner;
};
