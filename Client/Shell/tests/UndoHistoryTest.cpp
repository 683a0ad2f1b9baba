#include "UndoHistory.h"
#include "NetworkModel.h"

#include <gtest/gtest.h>

namespace
{
// Models told apart by their file name: "state N".
CNetworkModel State(int n)
{
    CNetworkModel model;
    model.FileName = "state " + std::to_string(n);
    return model;
}

std::string NameOf(const std::unique_ptr<CNetworkModel>& model)
{
    return model ? model->FileName : "none";
}

// Ten edits: before edit n the history saves state n-1, and state n is the current one.
void Edit(CUndoHistory& history, int count)
{
    for (int n = 1; n <= count; ++n)
    {
        history.Push(State(n - 1));
    }
}
} // namespace

TEST(UndoHistoryTest, StepsBackAndForthOverTheSavedStates)
{
    struct Case
    {
        const char* what;
        int edits;
        int undos;          // undos from the current state "state <edits>"
        const char* undone; // the state the last undo gives
        bool canRedo;
        const char* redone; // what a redo then gives
    };
    const Case cases[] = {
        {"one edit, one undo", 1, 1, "state 0", true, "state 1"},
        {"three edits, two undos", 3, 2, "state 1", true, "state 2"},
        {"undo to the first state", 3, 3, "state 0", true, "state 1"},
        {"ten edits fill the history", 10, 1, "state 9", true, "state 10"},
        {"eleven edits push out state 0", 11, 9, "state 2", true, "state 3"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CUndoHistory history;
        Edit(history, c.edits);
        std::unique_ptr<CNetworkModel> undone;
        std::string current = "state " + std::to_string(c.edits);
        for (int i = 0; i < c.undos; ++i)
        {
            ASSERT_TRUE(history.CanUndo());
            CNetworkModel now;
            now.FileName = current;
            undone = history.Undo(now);
            current = NameOf(undone);
        }
        EXPECT_EQ(NameOf(undone), c.undone);
        EXPECT_EQ(history.CanRedo(), c.canRedo);
        EXPECT_EQ(NameOf(history.Redo()), c.redone);
    }
}

TEST(UndoHistoryTest, UndoAtAFullHistoryKeepsTheCurrentStateForRedo)
{
    CUndoHistory history;
    Edit(history, 10);
    ASSERT_EQ(history.GetIndex(), CUndoHistory::kSlots);
    EXPECT_EQ(NameOf(history.Undo(State(10))), "state 9");
    ASSERT_TRUE(history.CanRedo());
    EXPECT_EQ(NameOf(history.Redo()), "state 10");
    EXPECT_FALSE(history.CanRedo());
    // The oldest state made room: nine undos reach state 1, and no further.
    std::string reached;
    int undos = 0;
    for (CNetworkModel now = State(10); history.CanUndo() && undos < 20; ++undos)
    {
        now = *history.Undo(now);
        reached = now.FileName;
    }
    EXPECT_EQ(reached, "state 1");
    EXPECT_EQ(undos, 9);
}

TEST(UndoHistoryTest, AnEditAfterUndoDropsTheRedoAndClearEmptiesAll)
{
    CUndoHistory history;
    Edit(history, 3);
    history.Undo(State(3));
    history.Push(State(2));
    EXPECT_FALSE(history.CanRedo());
    EXPECT_TRUE(history.CanUndo());
    history.Clear();
    EXPECT_FALSE(history.CanUndo());
    EXPECT_FALSE(history.CanRedo());
    EXPECT_EQ(history.Undo(State(0)), nullptr);
    EXPECT_EQ(history.Redo(), nullptr);
}
