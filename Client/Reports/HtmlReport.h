#pragma once

#include "ReportKind.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

class CPEPrimitive;

// What the five reports share: the folders of their kind, the map name, the page assembled from the
// kind's template fragments with their placeholders ("##!!!" name "!!!##") replaced, the support files
// and node bitmaps beside it, and the opening of the finished page in the desktop's browser.
//
// The output folder may be one the user also keeps other files in, or share it with another kind of
// report: a report removes only the files it wrote there itself the last time (listed in a hidden file
// of its own beside the page) and never one another kind still lists.
class CHtmlReport
{
public:
    // A placeholder's value is markup: texts from outside go in through EscapeHtml.
    struct Field
    {
        std::string_view name;
        std::string value;
    };
    using Fields = std::vector<Field>;

    virtual ~CHtmlReport() = default;

    void SetMapName(const std::string& name) { m_mapName = name; }
    const std::string& GetTemplateDir() const { return m_templateDir; }
    const std::string& GetOutputDir() const { return m_outputDir; }
    // Output folder + title + ".HTM".
    std::string GetReportPath() const;
    const std::string& GetErrorText() const { return m_error; }

    // One template line with the placeholders of the given names replaced in a single pass from left to
    // right, so a value is never scanned again; a placeholder of another name stays as it is.
    static std::string ExpandLine(std::string_view line, const Fields& fields);
    static void AppendExpandedLine(std::string& out, std::string_view line, const Fields& fields);
    // "%d %B, %Y" in English, whatever the locale.
    static std::string DateText(int64_t unixSeconds);
    // The hidden list of the files a kind's report wrote into its folder.
    static std::string ManifestName(const ReportKind& kind);

protected:
    explicit CHtmlReport(ReportKindId kind);

    const ReportKind& Kind() const { return m_kind; }
    // Prepares the output folder, copies the support files and writes the report head.
    bool Begin();
    // Appends the fragment prefix + suffix, each non-empty line expanded and ended by "\r\n".
    bool Expand(const char* suffix, const Fields& fields = {});
    // The file name of the PE's large unselected bitmap, copied from the bitmap folder into the output
    // folder once per report; the unknown device's for a PE without one.
    bool CopyIcon(const CPEPrimitive& pe, std::string& iconName);
    // Writes the foot and the page, records the files written and opens the page.
    bool Finish();
    // Ends the report with text as its error; false.
    bool Fail(std::string text);
    // Shows the error of a failed report; returns ok.
    bool Done(bool ok) const;

private:
    bool PrepareOutputFolder();
    bool CopyFile(const std::string& fromFolder, const std::string& name);
    const std::vector<std::string>* Fragment(const std::string& name);
    std::set<std::string> ReadManifest(const ReportKind& kind) const;

    const ReportKind& m_kind;
    std::string m_templateDir;
    std::string m_outputDir;
    std::string m_bitmapDir;
    std::string m_mapName;
    std::string m_error;
    std::string m_page;
    std::set<std::string> m_written; // plain names put into the output folder
    std::map<std::string, std::vector<std::string>> m_fragments;
};
