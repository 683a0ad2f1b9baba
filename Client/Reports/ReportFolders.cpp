#include "ReportFolders.h"

#include "ModuleFolder.h"
#include "SettingsStore.h"
#include "UserFolders.h"

namespace
{
constexpr const char* kSection = "Directories";
} // namespace

std::string NormalizeFolderPath(const std::string& path)
{
    const size_t first = path.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    std::string text = path.substr(first, path.find_last_not_of(" \t\r\n") - first + 1);
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return text == "/" ? text : text + "/";
}

std::string ReportTemplateDir(const ReportKind& kind)
{
    std::string folder;
    ReadRegString(kSection, kind.valueName,
                  GetDataFolder("Reports", TARNWICK_BUILD_REPORT_DIR) + kind.valueName, folder, HIVE_MACHINE);
    return NormalizeFolderPath(folder);
}

std::string DefaultReportOutputDir(const ReportKind& kind)
{
    return DocumentsFolder() + "/" + kind.valueName + "/Output/";
}

std::string ReportOutputDir(const ReportKind& kind)
{
    std::string folder;
    ReadRegString(kSection, kind.valueName, DefaultReportOutputDir(kind), folder, HIVE_USER);
    folder = NormalizeFolderPath(folder);
    // An emptied setting would put the reports wherever the program happens to run.
    return folder.empty() ? DefaultReportOutputDir(kind) : folder;
}
