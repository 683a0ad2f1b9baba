#include "ManualClock.h"
#include "ScriptedPrompt.h"
#include "WaitCursor.h"

#include <gtest/gtest.h>

TEST(UserPrompt, DefaultAnswerFollowsTheDefaultButton)
{
    struct Case
    {
        uint32_t type;
        int32_t answer;
    };
    const Case cases[] = {
        {MB_OK, IDOK},
        {MB_OK | MB_ICONERROR, IDOK},
        {MB_OKCANCEL, IDOK},
        {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
        {MB_YESNO, IDYES},
        {MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION, IDNO},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, IDRETRY},
        {MB_RETRYCANCEL, IDRETRY},
        {MB_YESNO | MB_DEFBUTTON3, IDYES}, // no third button: the first one
    };
    for (const Case& c : cases)
        EXPECT_EQ(DefaultAnswer(c.type), c.answer) << std::hex << c.type;
}

TEST(UserPrompt, ScriptedPromptRecordsAnswersAndRestoresThePreviousPrompt)
{
    CUserPrompt* before = &GetUserPrompt();
    {
        CScriptedPrompt prompt;
        EXPECT_EQ(&GetUserPrompt(), &prompt);
        prompt.QueueAnswer(IDNO);
        EXPECT_EQ(ShowMessage("first?", MB_YESNO), IDNO);
        EXPECT_EQ(ShowMessage("second?", MB_YESNO), IDYES);
        {
            CWaitCursor busy;
            EXPECT_EQ(prompt.WaitCursorDepth(), 1);
        }
        EXPECT_EQ(prompt.WaitCursorDepth(), 0);
        EXPECT_EQ(prompt.Texts(), (std::vector<std::string>{"first?", "second?"}));
    }
    EXPECT_EQ(&GetUserPrompt(), before);
}

TEST(Clock, ManualClockMovesOnlyWhenAsked)
{
    CManualClock clock(1000);
    EXPECT_EQ(&GetClock(), &clock);
    GetClock().SleepMs(15000);
    EXPECT_EQ(GetClock().TickMs(), 16000u);
    EXPECT_EQ(clock.SleptMs(), 15000u);
}
