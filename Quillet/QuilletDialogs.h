#pragma once

#include "Canvas.h"
#include "PEInformation.h"
#include "RegisterSetInfo.h"

#include <string>
#include <vector>

// The dialogs the window's commands open: each edits the values it is given and returns false when
// cancelled. The window shows them; tests answer them from a script.
class CQuilletDialogs
{
public:
    virtual ~CQuilletDialogs() = default;

    virtual bool EditPEInformation(PEInformation& info) = 0;
    virtual bool EditRegisterBlock(RegisterBlockValues& values) = 0;
    virtual bool EditRegisterSets(std::vector<RegisterSetInfo>& sets) = 0;
    // "Choose the folder where you would like to save the library files."
    virtual bool ChooseFolder(std::string& folder) = 0;
    virtual bool ChooseColor(ArgbColor& color) = 0;
};
