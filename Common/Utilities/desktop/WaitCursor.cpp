/*
 * Begins and ends the wait cursor on whichever prompt is installed at that moment.
 */
#include "WaitCursor.h"

#include "UserPrompt.h"

CWaitCursor::CWaitCursor()
{
    GetUserPrompt().BeginWaitCursor();
}

CWaitCursor::~CWaitCursor()
{
    GetUserPrompt().EndWaitCursor();
}
