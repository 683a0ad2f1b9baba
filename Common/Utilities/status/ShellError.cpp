/*
 * Turns the result of handing a file to the shell into a message for the user. One function builds
 * the text, the other shows it when there is one.
 */
#include "ShellError.h"

#include "DesktopOpener.h"
#include "UserPrompt.h"

std::string ShellErrorText(int32_t result, const std::string& path)
{
    const std::string quoted = "'" + path + "'";
    switch (result)
    {
    case SHELL_FILE_NOT_FOUND:
        return "Error:  File not found: " + quoted;
    case SHELL_PATH_NOT_FOUND:
        return "Error: Path not found: " + quoted;
    case SHELL_ACCESS_DENIED:
        return "Error: Access denied: " + quoted;
    // This text leaves out the path, since the failure does not depend on the file.
    case SHELL_OUT_OF_MEMORY:
        return "Error: Out of memory";
    case SHELL_SHARING_VIOLATION:
        return "Error: Sharing violation: " + quoted;
    case SHELL_ASSOCIATION_INCOMPLETE:
        return "Error: File name association incomplete or invalid: " + quoted;
    case SHELL_NO_ASSOCIATION:
        return "Error: No application associated with the file: " + quoted;
    default:
        // Results without a case of their own are split here: 33 gives an empty text, while an
        // unlisted 32 or less keeps its number in the message.
        return result > 32 ? std::string()
                           : "Error: Unable to open " + quoted + " (" + std::to_string(result) + ")";
    }
}

void ShowShellError(int32_t result, const std::string& path)
{
    // An empty text is the sign of success.
    const std::string text = ShellErrorText(result, path);
    if (!text.empty())
        ShowMessage(text, MB_OK | MB_ICONERROR);
}
