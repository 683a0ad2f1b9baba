#include "ShellError.h"
#include "DesktopOpener.h"
#include "ScriptedPrompt.h"
#include "XdgDesktopOpener.h"

#include <gtest/gtest.h>

#include <filesystem>

TEST(ShellError, TextsNameThePath)
{
    struct Case
    {
        int32_t result;
        const char* text;
    };
    const Case cases[] = {
        {SHELL_FILE_NOT_FOUND, "Error:  File not found: '/x/a.log'"},
        {SHELL_PATH_NOT_FOUND, "Error: Path not found: '/x/a.log'"},
        {SHELL_ACCESS_DENIED, "Error: Access denied: '/x/a.log'"},
        {SHELL_OUT_OF_MEMORY, "Error: Out of memory"},
        {SHELL_SHARING_VIOLATION, "Error: Sharing violation: '/x/a.log'"},
        {SHELL_ASSOCIATION_INCOMPLETE, "Error: File name association incomplete or invalid: '/x/a.log'"},
        {SHELL_NO_ASSOCIATION, "Error: No application associated with the file: '/x/a.log'"},
        {33, ""},
        {SHELL_SUCCESS, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShellErrorText(c.result, "/x/a.log"), c.text) << c.result;
}

TEST(ShellError, SuccessShowsNothingAndFailureShowsOneMessage)
{
    CScriptedPrompt prompt;
    ShowShellError(SHELL_SUCCESS, "/x");
    EXPECT_TRUE(prompt.Messages().empty());
    ShowShellError(SHELL_NO_ASSOCIATION, "/x");
    EXPECT_EQ(prompt.Texts(),
              std::vector<std::string>{"Error: No application associated with the file: '/x'"});
}

TEST(XdgDesktopOpener, MissingFilesAndFoldersAreToldApart)
{
    const auto folder = std::filesystem::temp_directory_path();
    CXdgDesktopOpener opener;
    EXPECT_EQ(opener.Open((folder / "no-such-file.log").string()), SHELL_FILE_NOT_FOUND);
    EXPECT_EQ(opener.Open((folder / "no-such-folder" / "a.log").string()), SHELL_PATH_NOT_FOUND);
}
