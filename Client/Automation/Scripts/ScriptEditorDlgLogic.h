#pragma once

#include <cstdint>
#include <string>

// The macro file editor's rules: open the file, write it back, and check the text in a script host of
// the file's language.
class CScriptEditorDlgLogic
{
public:
    CScriptEditorDlgLogic(std::string path, std::string language);

    // Reads the file; a failure is reported and leaves the text empty.
    bool Open();
    // Save and Close: false (reported) when the file could not be written.
    bool Save(const std::string& text);
    // Check For Errors: the line the engine names (1 for the first) with the host's error text, or 0
    // when the text has no error.
    int32_t Check(const std::string& text, std::string& errorText) const;

    const std::string& Text() const { return m_text; }
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
    std::string m_language;
    std::string m_text;
};
