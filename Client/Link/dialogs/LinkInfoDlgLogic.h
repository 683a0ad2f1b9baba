#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The link status report: text runs, each with its own character and paragraph format, joined into one
// text. At most 100 runs are kept; later ones are dropped.
class CLinkInfoDlgLogic
{
public:
    static constexpr size_t kMaxRuns = 100;

    struct Run
    {
        size_t start = 0; // in Text()
        size_t length = 0;
        bool bold = false;
        bool italic = false;
        bool underline = false;
        int32_t indent = 0;  // paragraph start indent, in twips
        uint32_t colour = 0; // 0x00BBGGRR
    };

    // Appends text as a run when fewer than 100 exist; a line break follows when lineEnd is set.
    // false when the run was dropped.
    bool AddText(const std::string& text, bool bold, bool italic, bool underline, int32_t indent,
                 uint32_t colour, bool lineEnd);

    const std::string& Text() const { return m_text; }
    const std::vector<Run>& Runs() const { return m_runs; }

private:
    std::string m_text;
    std::vector<Run> m_runs;
};
