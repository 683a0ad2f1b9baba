// The view's Auto-Layout command on a small map, with the real neato.
#include "../../tests/ShellTestSupport.h"
#include "ChildView.h"
#include "FrameCommands.h"
#include "MainFrame.h"
#include "ScriptedPrompt.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace
{
std::vector<std::pair<int32_t, int32_t>> Positions(CNetworkModel& model)
{
    std::vector<std::pair<int32_t, int32_t>> out;
    for (const auto& node : model.CurrentNodes())
        out.emplace_back(node->X, node->Y);
    return out;
}
} // namespace

TEST(AutoLayoutCommand, LaysTheViewOutAndCanBeUndone)
{
    TempSettings settings;
    CScriptedPrompt prompt;
    CMainFrame frame(TARNWICK_SMALL_MAP);
    CNetworkModel& model = frame.Logic().Model();
    const auto before = Positions(model);
    ASSERT_GT(before.size(), 1u);
    prompt.Clear(); // what opening the map said
    prompt.QueueAnswer(IDYES); // remove overlaps
    ASSERT_TRUE(frame.RunCommand(ViewCommand::kAutoLayout));
    EXPECT_EQ(prompt.Messages().at(0).text, "Elliminate PE overlaps?");
    EXPECT_NE(Positions(model), before) << prompt.LastText();
    ASSERT_TRUE(frame.RunCommand(ViewCommand::kUndo));
    EXPECT_EQ(Positions(frame.Logic().Model()), before);
}
