#pragma once

#include "FileChooser.h"

#include <deque>
#include <optional>
#include <string>
#include <vector>

// A file chooser for tests: records every request and answers from a script (then cancels). It
// installs itself as the chooser in force for its lifetime.
class CScriptedFileChooser : public CFileChooser
{
public:
    CScriptedFileChooser();
    ~CScriptedFileChooser() override;
    CScriptedFileChooser(const CScriptedFileChooser&) = delete;
    CScriptedFileChooser& operator=(const CScriptedFileChooser&) = delete;

    bool Choose(const FileChooserRequest& request, std::string& path) override;

    void QueuePath(const std::string& path);
    void QueueCancel();
    const std::vector<FileChooserRequest>& Requests() const { return m_requests; }

private:
    CFileChooser* m_previous;
    std::deque<std::optional<std::string>> m_answers;
    std::vector<FileChooserRequest> m_requests;
};
