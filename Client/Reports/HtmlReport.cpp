#include "HtmlReport.h"

#include "DesktopOpener.h"
#include "DeviceCatalog.h"
#include "HtmlText.h"
#include "PEPrimitive.h"
#include "ReportFolders.h"
#include "SafeFile.h"
#include "ShellError.h"
#include "StringPrintf.h"
#include "UserPrompt.h"

#include <cerrno>
#include <ctime>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace
{
constexpr std::string_view kOpen = "##!!!";
constexpr std::string_view kClose = "!!!##";
constexpr size_t kMaxFragmentBytes = 1 << 20;
constexpr const char* kSupportFiles[] = {"Tarnwick.bmp", "reportstyle.css"};
constexpr const char* kUnknownIcon = "unkwn-reg-unkwn-lrg-nosel.bmp";

bool IsPlainName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}
} // namespace

CHtmlReport::CHtmlReport(ReportKindId kind)
    : m_kind(GetReportKind(kind)), m_templateDir(ReportTemplateDir(m_kind)),
      m_outputDir(ReportOutputDir(m_kind)), m_bitmapDir(GetBitmapFolder())
{
}

std::string CHtmlReport::GetReportPath() const
{
    return m_outputDir + m_kind.title + ".HTM";
}

std::string CHtmlReport::ManifestName(const ReportKind& kind)
{
    return std::string(".") + kind.title + ".files";
}

std::string CHtmlReport::ExpandLine(std::string_view line, const Fields& fields)
{
    std::string out;
    AppendExpandedLine(out, line, fields);
    return out;
}

void CHtmlReport::AppendExpandedLine(std::string& out, std::string_view line, const Fields& fields)
{
    if (fields.empty())
    {
        out.append(line);
        return;
    }
    size_t at = 0;
    while (true)
    {
        const size_t open = line.find(kOpen, at);
        const size_t close = open == std::string_view::npos ? open : line.find(kClose, open + kOpen.size());
        if (close == std::string_view::npos)
            break;
        const std::string_view name = line.substr(open + kOpen.size(), close - open - kOpen.size());
        const Field* field = nullptr;
        for (const Field& f : fields)
            if (f.name == name)
                field = &f;
        if (!field)
        {
            // Not one of ours: keep the opening and look for a placeholder inside it.
            out.append(line.substr(at, open + kOpen.size() - at));
            at = open + kOpen.size();
            continue;
        }
        out.append(line.substr(at, open - at)).append(field->value);
        at = close + kClose.size();
    }
    out.append(line.substr(at));
}

std::string CHtmlReport::DateText(int64_t unixSeconds)
{
    static const char* const kMonths[] = {"January",   "February", "March",    "April",
                                          "May",       "June",     "July",     "August",
                                          "September", "October",  "November", "December"};
    const time_t t = static_cast<time_t>(unixSeconds);
    tm local{};
    localtime_r(&t, &local);
    return StringPrintf("%02d %s, %d", local.tm_mday, kMonths[local.tm_mon % 12], local.tm_year + 1900);
}

bool CHtmlReport::Fail(std::string text)
{
    m_error = std::move(text);
    return false;
}

bool CHtmlReport::Done(bool ok) const
{
    if (!ok)
        ShowMessage(m_error, MB_OK | MB_ICONERROR);
    return ok;
}

std::set<std::string> CHtmlReport::ReadManifest(const ReportKind& kind) const
{
    std::set<std::string> names;
    std::string bytes;
    if (ReadFileLimited(m_outputDir + ManifestName(kind), kMaxFragmentBytes, bytes) != FileReadResult::Ok)
        return names;
    size_t at = 0;
    while (at < bytes.size())
    {
        const size_t end = std::min(bytes.find('\n', at), bytes.size());
        if (std::string name = bytes.substr(at, end - at); IsPlainName(name))
            names.insert(std::move(name));
        at = end + 1;
    }
    return names;
}

bool CHtmlReport::PrepareOutputFolder()
{
    std::error_code error;
    fs::create_directories(m_outputDir, error);
    if (!fs::is_directory(m_outputDir, error))
        return Fail(StringPrintf("Unable to open file '%s'", GetReportPath().c_str()));
    std::set<std::string> others;
    for (const ReportKind& kind : kReportKinds)
        if (kind.id != m_kind.id)
            others.merge(ReadManifest(kind));
    std::set<std::string> own = ReadManifest(m_kind);
    own.insert(fs::path(GetReportPath()).filename().string());
    for (const std::string& name : own)
    {
        const fs::path path = fs::path(m_outputDir) / name;
        const fs::file_status status = fs::symlink_status(path, error);
        if (!others.contains(name) && (fs::is_regular_file(status) || fs::is_symlink(status)))
            fs::remove(path, error);
    }
    return true;
}

bool CHtmlReport::CopyFile(const std::string& fromFolder, const std::string& name)
{
    if (m_written.contains(name))
        return true;
    const std::string from = fromFolder + name;
    const std::string to = m_outputDir + name;
    std::error_code error;
    fs::copy_file(from, to, fs::copy_options::overwrite_existing, error);
    if (error)
        return Fail(
            StringPrintf("Failed to copy file %s to %s, error %d", from.c_str(), to.c_str(), error.value()));
    m_written.insert(name);
    return true;
}

const std::vector<std::string>* CHtmlReport::Fragment(const std::string& name)
{
    if (const auto it = m_fragments.find(name); it != m_fragments.end())
        return &it->second;
    std::string bytes;
    if (ReadFileLimited(m_templateDir + name, kMaxFragmentBytes, bytes) != FileReadResult::Ok)
    {
        Fail(StringPrintf("File could not be opened %d", errno ? errno : ENOENT));
        return nullptr;
    }
    std::vector<std::string>& lines = m_fragments[name];
    size_t at = 0;
    while (at < bytes.size())
    {
        size_t end = std::min(bytes.find('\n', at), bytes.size());
        std::string line = bytes.substr(at, end - at);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty())
            lines.push_back(std::move(line));
        at = end + 1;
    }
    return &lines;
}

bool CHtmlReport::Expand(const char* suffix, const Fields& fields)
{
    const std::vector<std::string>* lines = Fragment(m_kind.prefix + std::string(suffix));
    if (!lines)
        return false;
    for (const std::string& line : *lines)
    {
        AppendExpandedLine(m_page, line, fields);
        m_page.append("\r\n");
    }
    return true;
}

bool CHtmlReport::CopyIcon(const CPEPrimitive& pe, std::string& iconName)
{
    iconName = fs::path(pe.GetBitmapFile()).filename().string();
    // A PE without a bitmap of its own (or with a name that is not a plain file name) shows the unknown
    // device's, so that every image of the page has a source.
    if (!IsPlainName(iconName))
        iconName = kUnknownIcon;
    const bool ok = CopyFile(m_bitmapDir, iconName);
    iconName = EscapeHtml(iconName);
    return ok;
}

bool CHtmlReport::Begin()
{
    // The last report of the kind tells how large this one will be, which saves growing a large page
    // step by step.
    std::error_code error;
    const uintmax_t previous = fs::file_size(GetReportPath(), error);
    m_page.clear();
    m_page.reserve(error ? 1 << 16
                         : static_cast<size_t>(std::min<uintmax_t>(previous + previous / 8, 1u << 30)));
    m_written.clear();
    m_error.clear();
    if (!PrepareOutputFolder())
        return false;
    for (const char* name : kSupportFiles)
        if (!CopyFile(m_templateDir, name))
            return false;
    return Expand("rh.htm", {{"MAPNAME", EscapeHtml(m_mapName)}, {"DATE", DateText(std::time(nullptr))}});
}

bool CHtmlReport::Finish()
{
    if (!Expand("rf.htm"))
        return false;
    const std::string path = GetReportPath();
    if (WriteFileSafely(path, m_page, 0644) != 0)
        return Fail(StringPrintf("Unable to open file '%s'", path.c_str()));
    m_written.insert(fs::path(path).filename().string());
    std::string manifest;
    for (const std::string& name : m_written)
        manifest += name + "\n";
    // Without the list the next report only removes less, so it is written without the page's flush.
    std::ofstream(m_outputDir + ManifestName(m_kind), std::ios::binary | std::ios::trunc) << manifest;
    ShowShellError(GetDesktopOpener().Open(path), path);
    return true;
}
