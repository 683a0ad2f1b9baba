#include "NbMessageBox.h"
#include "ScriptedPrompt.h"
#include "SettingsStore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>

namespace
{
namespace fs = std::filesystem;

// Each test gets an empty settings folder and a scripted prompt.
class NbMessageBoxTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "tarnwick-nbbox-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
        setenv("TARNWICK_CONFIG_HOME", m_dir.c_str(), 1);
        ResetSettingsStore();
    }
    void TearDown() override
    {
        unsetenv("TARNWICK_CONFIG_HOME");
        ResetSettingsStore();
        fs::remove_all(m_dir);
    }

    static void Store(const std::string& key, uint32_t dontAsk, std::optional<uint32_t> response)
    {
        WriteRegDword("Messages", key + "DontAsk", dontAsk, HIVE_USER);
        if (response)
            WriteRegDword("Messages", key + "Response", *response, HIVE_USER);
    }

    fs::path m_dir;
    CScriptedPrompt m_prompt;
};

// What is stored decides whether the box is shown: the table of stored values, the box type, and the
// answer the call gives (the prompt answers 7, No, when asked).
TEST_F(NbMessageBoxTest, StoredValuesDecideWhetherTheBoxIsShown)
{
    struct Case
    {
        const char* what;
        uint32_t dontAsk;
        std::optional<uint32_t> response;
        uint32_t type;
        bool shown;
        int32_t answer;
    };
    const Case cases[] = {
        {"nothing stored", 0, std::nullopt, MB_YESNO, true, 7},
        {"remembered Yes", 1, 6u, MB_YESNO, false, 6},
        {"remembered No", 1, 7u, MB_YESNO, false, 7},
        {"don't ask without a response", 1, std::nullopt, MB_YESNO, true, 7},
        {"don't ask with response -1", 1, 0xFFFFFFFFu, MB_YESNO, true, 7},
        {"response kept but asking again", 0, 6u, MB_YESNO, true, 7},
        {"any non-zero don't ask", 5, 6u, MB_YESNO, false, 6},
        // A remembered answer the box cannot give is ignored (the box is asked again).
        {"Cancel remembered for a Yes/No box", 1, 2u, MB_YESNO, true, 7},
        {"OK remembered for a Yes/No box", 1, 1u, MB_YESNO, true, 7},
        {"a number that is no button", 1, 99u, MB_YESNO, true, 7},
        {"zero", 1, 0u, MB_YESNO, true, 7},
        {"Cancel remembered for Yes/No/Cancel", 1, 2u, MB_YESNOCANCEL | MB_ICONQUESTION, false, 2},
        {"OK remembered for an OK box", 1, 1u, MB_OK, false, 1},
    };
    int index = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string key = "Key" + std::to_string(index++);
        Store(key, c.dontAsk, c.response);
        m_prompt.Clear();
        m_prompt.QueueAnswer(IDNO);
        CnbMessageBox box;
        EXPECT_EQ(box.DoMessageBox(key, "Question?", c.type, 0), c.answer);
        EXPECT_EQ(m_prompt.Messages().size(), c.shown ? 1u : 0u);
    }
}

// Ticking the box and answering No remembers No: later calls return 7 at once, under the key's names.
TEST_F(NbMessageBoxTest, TickedAnswerIsRememberedUnderTheKey)
{
    m_prompt.QueueAnswer(IDNO, true);
    EXPECT_EQ(CnbMessageBox().DoMessageBox("PLMCWarning", "Change the lanes?", MB_YESNO | MB_ICONWARNING, 0),
              IDNO);
    EXPECT_EQ(ReadRegDword("Messages", "PLMCWarningDontAsk", 9, HIVE_USER), 1u);
    EXPECT_EQ(ReadRegDword("Messages", "PLMCWarningResponse", 9, HIVE_USER), 7u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(CnbMessageBox().DoMessageBox("PLMCWarning", "Change the lanes?", MB_YESNO, 0), IDNO);
    EXPECT_EQ(m_prompt.Messages().size(), 1u);
    // Another key is not touched.
    m_prompt.QueueAnswer(IDYES);
    EXPECT_EQ(CnbMessageBox().DoMessageBox("LPSCWarning", "Speed?", MB_YESNO, 0), IDYES);
    EXPECT_EQ(m_prompt.Messages().size(), 2u);
}

// Unticked, the answer is not remembered and the "DontAsk" value is written as 0.
TEST_F(NbMessageBoxTest, UntickedAnswerIsNotRemembered)
{
    m_prompt.QueueAnswer(IDYES, false);
    EXPECT_EQ(CnbMessageBox().DoMessageBox("NoOverlaps", "Elliminate PE overlaps?", MB_YESNO, 0), IDYES);
    EXPECT_EQ(ReadRegDword("Messages", "NoOverlapsDontAsk", 9, HIVE_USER), 0u);
    EXPECT_EQ(ReadRegDword("Messages", "NoOverlapsResponse", 9, HIVE_USER), 9u);
    m_prompt.QueueAnswer(IDNO);
    EXPECT_EQ(CnbMessageBox().DoMessageBox("NoOverlaps", "Elliminate PE overlaps?", MB_YESNO, 0), IDNO);
}

// Settings that cannot be written leave the question to be asked again (the store says it could not
// write, through the same prompt).
TEST_F(NbMessageBoxTest, FailedWritesLeaveTheNextCallAsking)
{
    setenv("TARNWICK_CONFIG_HOME", "/dev/null/tarnwick", 1);
    ResetSettingsStore();
    m_prompt.QueueAnswer(IDNO, true);
    EXPECT_EQ(CnbMessageBox().DoMessageBox("UseDefaultHostID", "Assign?", MB_YESNO, 0), IDNO);
    CnbMessageBox().DoMessageBox("UseDefaultHostID", "Assign?", MB_YESNO, 0);
    const auto texts = m_prompt.Texts();
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "Assign?"), 2);
}

TEST_F(NbMessageBoxTest, CheckBoxCaptionFollowsTheButtons)
{
    CnbMessageBox().DoMessageBox("A", "Note.", MB_OK | MB_ICONINFORMATION, 0);
    CnbMessageBox().DoMessageBox("B", "Question?", MB_YESNO, 0);
    CnbMessageBox().DoMessageBox("C", "Go on?", MB_OKCANCEL, 0);
    const auto messages = m_prompt.Messages();
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0].checkText, "Do not show this message again");
    EXPECT_EQ(messages[1].checkText, "Do not ask again");
    EXPECT_EQ(messages[2].checkText, "Do not ask again");
    EXPECT_EQ(messages[1].caption, "Tarnwick");
    EXPECT_EQ(messages[1].type, MB_YESNO);
}
} // namespace
