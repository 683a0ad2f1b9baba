/*
 * Drives the frame's document handling without a real window: opening, saving, closing and
 * replacing maps, the recent files, the map size and the transport type. The fixture joins the
 * frame logic to a fake window, while a scripted prompt and a scripted file chooser answer its
 * questions. Answers are queued before the call that asks for them, and the recorded texts and
 * requests are checked afterwards. Maps that must exist on disk are first written by a separate
 * model into the test's own settings folder.
 */
#include "MacroManager.h"
#include "MainFrameLogic.h"
#include "Preferences.h"
#include "RegisterInfoCache.h"
#include "RioHal.h"
#include "ScriptedFileChooser.h"
#include "ScriptedPrompt.h"
#include "SettingsStore.h"
#include "ShellTestSupport.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
const char kSaveQuestion[] = "Save changes to the current network map?";

class MainFrameDocument : public ::testing::Test
{
protected:
    // A saved map with one PE, reopened so the frame holds it with its file name.
    std::string SavedMap(const std::string& name)
    {
        // A model apart from the frame's, so writing the file changes neither the frame's map nor
        // its title.
        CNetworkModel model;
        model.Reset();
        auto pe = std::make_unique<CPEPrimitive>();
        pe->SetID(0);
        model.ActivePEs.Append(std::move(pe));
        const std::string path = settings.File(name);
        // EXPECT and not ASSERT, because an ASSERT returns without a value and so cannot be used
        // in a function that returns a string.
        EXPECT_TRUE(model.SaveAs(path));
        return path;
    }

    // Members are built in this order and destroyed in reverse. The settings folder is therefore
    // in place before the frame is constructed and is removed only after the frame is gone.
    TempSettings settings;
    CScriptedPrompt prompt;
    CScriptedFileChooser chooser;
    FakeFrameWindow window;
    CMainFrameLogic frame{window, *CRioHal::GetInstance(), *CRegisterInfoCache::GetInstance(),
                          *CPreferences::GetInstance(), CMacroManager::GetInstance()};
};
} // namespace

TEST_F(MainFrameDocument, TitlesFollowTheMapFile)
{
    EXPECT_EQ(frame.Title(), "Tarnwick - Untitled");
    const std::string path = SavedMap("rack.twm");
    ASSERT_TRUE(frame.OpenMap(path));
    EXPECT_EQ(frame.Title(), "Tarnwick 4 - rack.twm");
    EXPECT_EQ(frame.Model().ActivePEs.GetCount(), 1);
    EXPECT_FALSE(frame.IsModified());
    // The map just opened is unmodified, so this goes through without an answer being queued.
    ASSERT_TRUE(frame.NewMap(false));
    EXPECT_EQ(frame.Title(), "Tarnwick - Untitled");
    // The modified map has no file name yet, so Yes leads on to the file chooser. The title is
    // Untitled again afterwards because the new map has replaced the one just saved.
    frame.SetModified();
    chooser.QueuePath(settings.File("saved.twm"));
    prompt.QueueAnswer(IDYES);
    ASSERT_TRUE(frame.NewMap(false)); // asked, saved through Save As
    ASSERT_EQ(chooser.Requests().size(), 1u);
    EXPECT_TRUE(chooser.Requests()[0].save);
    EXPECT_EQ(chooser.Requests()[0].defaultExtension, "twm");
    EXPECT_EQ(frame.Title(), "Tarnwick - Untitled");
    EXPECT_TRUE(std::filesystem::exists(settings.File("saved.twm")));
    // Save As by itself asks no question: it takes the chosen name into the title and clears the
    // modified flag.
    frame.SetModified();
    chooser.QueuePath(settings.File("other.twm"));
    ASSERT_TRUE(frame.SaveMapAs());
    EXPECT_EQ(frame.Title(), "Tarnwick 4 - other.twm");
    EXPECT_FALSE(frame.IsModified());
}

TEST_F(MainFrameDocument, EverySaveQuestionAnswer)
{
    const std::string path = SavedMap("kept.twm");
    // Cancel stops the caller and No lets it go on without saving. Yes saves straight to a known
    // file, but an untitled map needs the chooser first, and cancelling that counts as cancelling
    // the whole question.
    const struct
    {
        bool hasPath;
        int32_t answer;
        const char* chooser; // nullptr: never asked; "": cancelled
        bool goesOn;
        bool savedToFile;
    } cases[] = {
        {true, IDCANCEL, nullptr, false, false}, {true, IDNO, nullptr, true, false},
        {true, IDYES, nullptr, true, true},      {false, IDYES, "", false, false},
        {false, IDYES, "new.twm", true, true},   {false, IDNO, nullptr, true, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.hasPath << " " << c.answer);
        prompt.Clear();
        // The chooser's requests pile up over the cases, so each case compares against the count
        // at its start.
        const size_t asked = chooser.Requests().size();
        if (c.hasPath)
            ASSERT_TRUE(frame.OpenMap(path));
        else
            ASSERT_TRUE(frame.NewMap(false));
        frame.Model().ActivePEs.Append(std::make_unique<CPEPrimitive>());
        frame.SetModified();
        // The null test comes first because the pointer is dereferenced next. An empty string
        // still means the chooser is expected, only with a cancel as its answer.
        if (c.chooser && *c.chooser)
            chooser.QueuePath(settings.File(c.chooser));
        else if (c.chooser)
            chooser.QueueCancel();
        prompt.QueueAnswer(c.answer);
        EXPECT_EQ(frame.QuerySaveMap(), c.goesOn);
        ASSERT_EQ(prompt.Texts(), std::vector<std::string>{kSaveQuestion});
        EXPECT_EQ(prompt.Messages()[0].type, MB_YESNOCANCEL | MB_ICONEXCLAMATION);
        EXPECT_EQ(chooser.Requests().size() - asked, c.chooser ? 1u : 0u);
        // Going on is not the same as saved: after No the caller may continue, yet the map still
        // counts as modified.
        EXPECT_EQ(frame.IsModified(), !c.savedToFile);
        // Cancel and No leave the flag set. Without this, opening or creating the map of the next
        // case would itself ask to save and use up an answer.
        frame.Model().Modified = false;
    }
    // An unmodified map is not asked about, and closing asks as Exit does.
    prompt.Clear();
    EXPECT_TRUE(frame.QuerySaveMap());
    frame.SetModified();
    prompt.QueueAnswer(IDCANCEL);
    EXPECT_FALSE(frame.QueryClose());
    EXPECT_EQ(prompt.Texts(), std::vector<std::string>{kSaveQuestion});
    EXPECT_TRUE(frame.IsModified());
}

TEST_F(MainFrameDocument, AMissingRecentFileIsRemoved)
{
    const std::string kept = SavedMap("kept.twm");
    // Newest comes first, so after the three adds the order is gone-too, kept, gone. Opening index
    // 1 moves kept to the front, giving kept, gone-too, gone, and index 2 is then the missing
    // gone.twm.
    frame.RecentFiles().Add(settings.File("gone.twm"));
    frame.RecentFiles().Add(kept);
    frame.RecentFiles().Add(settings.File("gone-too.twm"));
    ASSERT_TRUE(frame.OpenRecentFile(1));
    EXPECT_EQ(frame.RecentFiles().GetPath(0), kept);
    EXPECT_FALSE(frame.OpenRecentFile(2));
    EXPECT_EQ(prompt.LastText(), "Open failed.  File not found.");
    ASSERT_EQ(frame.RecentFiles().GetCount(), 2);
    // The failed open does not leave kept.twm in the title: the frame is back at an untitled map.
    EXPECT_EQ(frame.Title(), "Tarnwick - Untitled");
    // A second list read from the store shows that the removal was written at once, not just made
    // in memory.
    CRecentFileList stored;
    stored.Read();
    ASSERT_EQ(stored.GetCount(), 2);
    EXPECT_EQ(stored.GetPath(0), kept);
    EXPECT_EQ(stored.GetPath(1), settings.File("gone-too.twm"));
}

TEST_F(MainFrameDocument, MapSizesOfAnyValueNeitherOverflowNorGoNegative)
{
    // The scroll size is the map size plus 30, with negatives counted as 0 and the sum held at the
    // largest int32_t: 640 gives 670, -5 gives 30, and 2147483637 + 30 would overflow, so it stays
    // at 2147483647. The pane text shows the size as it was set.
    const struct
    {
        int32_t width, height;
        std::pair<int32_t, int32_t> scroll;
        const char* pane;
    } cases[] = {
        {640, 480, {670, 510}, "640 x 480"},
        {0, 0, {30, 30}, "0 x 0"},
        {-5, -100, {30, 30}, "-5 x -100"},
        {std::numeric_limits<int32_t>::max(),
         std::numeric_limits<int32_t>::max() - 10,
         {std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::max()},
         "2147483647 x 2147483637"},
    };
    for (const auto& c : cases)
    {
        frame.Model().SetMapSize(false, c.width, c.height);
        frame.UpdateMapSize();
        EXPECT_EQ(window.scrollSize, c.scroll);
        EXPECT_EQ(frame.MapSizeText(), c.pane);
    }
}

TEST_F(MainFrameDocument, TransportTypeMarksBothMapsAndTemplateCaptureAsks)
{
    frame.Model().ActivePEs.Append(std::make_unique<CPEPrimitive>());
    frame.Model().TemplatePEs.Append(std::make_unique<CPEPrimitive>());
    frame.SetTransportType(true);
    // The size is read through a free function, so the choice holds outside this frame as well as
    // in its PEs.
    EXPECT_EQ(GetDefaultDestIDSize(), 16u);
    EXPECT_EQ(frame.TransportText(), "TT=Large");
    EXPECT_TRUE(frame.Model().ActivePEs.GetAt(0)->UseLongIDs);
    EXPECT_TRUE(frame.Model().TemplatePEs.GetAt(0)->UseLongIDs);
    EXPECT_TRUE(frame.IsModified());
    EXPECT_EQ(prompt.LastText(), "Please note that you may need to regenerate routing tables, and possibly "
                                 "re-enumerate\nafter changing Transport Type as some destination IDs may "
                                 "have changed.");
    frame.SetTransportType(false);
    EXPECT_EQ(frame.TransportText(), "TT=Small");
    EXPECT_FALSE(frame.Model().TemplatePEs.GetAt(0)->UseLongIDs);

    // Drops the transport note, so that the text checked next can only come from the template
    // question.
    prompt.Clear();
    prompt.QueueAnswer(IDNO);
    frame.CaptureActiveMapAsTemplate(); // the template holds a PE: asked, and kept
    EXPECT_EQ(prompt.LastText(), "Do you want to overwrite the existing template?");
    EXPECT_EQ(frame.Model().TemplatePEs.GetCount(), 1);
    // Two active PEs now face one in the template. A count of 2 shows that the capture replaces
    // the template, as adding to it would give 3.
    frame.Model().ActivePEs.Append(std::make_unique<CPEPrimitive>());
    prompt.QueueAnswer(IDYES);
    frame.CaptureActiveMapAsTemplate();
    EXPECT_EQ(frame.Model().TemplatePEs.GetCount(), 2);
}
