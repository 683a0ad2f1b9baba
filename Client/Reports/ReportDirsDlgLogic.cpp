#include "ReportDirsDlgLogic.h"

#include "FileChooser.h"
#include "ReportFolders.h"
#include "SettingsStore.h"
#include "UserPrompt.h"

CReportDirsDlgLogic::CReportDirsDlgLogic()
{
    for (size_t i = 0; i < kRows.size(); ++i)
        m_paths[i] = ReportOutputDir(GetReportKind(kRows[i].kind));
}

bool CReportDirsDlgLogic::Browse(size_t row)
{
    FileChooserRequest request;
    request.title = kRows.at(row).browseTitle;
    request.initialPath = m_paths[row];
    request.folder = true;
    std::string chosen;
    if (!GetFileChooser().Choose(request, chosen))
        return false;
    m_paths[row] = NormalizeFolderPath(chosen);
    return true;
}

bool CReportDirsDlgLogic::Apply()
{
    for (size_t i = 0; i < kRows.size(); ++i)
    {
        m_paths[i] = NormalizeFolderPath(m_paths[i]);
        if (!WriteRegString("Directories", GetReportKind(kRows[i].kind).valueName, m_paths[i], HIVE_USER))
        {
            ShowMessage(kRows[i].saveFailure, MB_OK | MB_ICONERROR);
            return false;
        }
    }
    return true;
}
