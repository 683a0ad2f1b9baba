#pragma once

#include "MenuScriptItem.h"
#include "PtrVector.h"

// An ordered list of owned script items; copies are deep.
class CMenuScriptList : public CPtrVector<CMenuScriptItem>
{
};
