#pragma once

#include "EventScriptItem.h"
#include "PtrVector.h"

// An ordered list of owned script items; copies are deep.
class CEventScriptList : public CPtrVector<CEventScriptItem>
{
};
