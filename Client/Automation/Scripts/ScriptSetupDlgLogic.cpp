#include "ScriptSetupDlgLogic.h"

#include "FileChooser.h"
#include "ScriptEvents.h"
#include "ScriptHost.h"
#include "SettingsStore.h"
#include "StringPrintf.h"
#include "UserPrompt.h"

#include <algorithm>

namespace
{
constexpr const char* kSection = "MenuScripts";
constexpr uint32_t kMaxStoredFiles = 1000;
constexpr const char* kReplace = "Do you want to replace the existing entry with this one?";

bool Ask(const std::string& text)
{
    return GetUserPrompt().MessageBox(text, "Tarnwick", MB_YESNO | MB_ICONQUESTION) == IDYES;
}
} // namespace

CScriptSetupDlgLogic::CScriptSetupDlgLogic() = default;
CScriptSetupDlgLogic::~CScriptSetupDlgLogic() = default;

void CScriptSetupDlgLogic::SetScriptLists(CMenuScriptList* globalMenus, CEventScriptList* globalEvents,
                                          CMenuScriptList* mapMenus, CEventScriptList* mapEvents)
{
    m_targets[0] = globalMenus;
    m_targets[1] = mapMenus;
    m_eventTargets[0] = globalEvents;
    m_eventTargets[1] = mapEvents;
    if (globalMenus)
        m_globalMenus = *globalMenus;
    if (mapMenus)
        m_mapMenus = *mapMenus;
    if (globalEvents)
        m_globalEvents = *globalEvents;
    if (mapEvents)
        m_mapEvents = *mapEvents;
}

void CScriptSetupDlgLogic::RestoreScriptFiles()
{
    const uint32_t count = std::min(ReadRegDword(kSection, "ScriptFileCount", 0, HIVE_USER), kMaxStoredFiles);
    for (uint32_t i = 0; i < count; ++i)
    {
        std::string path;
        ReadRegString(kSection, StringPrintf("ScriptFileName%u", i), "", path, HIVE_USER);
        if (!path.empty())
            AddScriptFile(path, false);
    }
}

std::string CScriptSetupDlgLogic::Title() const
{
    return m_mapSpecific ? "Manage Scripts - Map-Specific Macros" : "Manage Scripts - Global Macros";
}

bool CScriptSetupDlgLogic::LoadScriptFile()
{
    FileChooserRequest request;
    request.filter = kFilter;
    request.defaultExtension = "vbs";
    std::string path;
    if (!GetFileChooser().Choose(request, path))
        return false;
    if (CScriptHost::LanguageOfFile(path).empty())
    {
        ShowMessage("Invalid script file type.  Must be '.vbs' or '.js'.", MB_OK | MB_ICONERROR);
        return false;
    }
    AddScriptFile(path, true);
    return true;
}

void CScriptSetupDlgLogic::AddScriptFile(const std::string& path, bool report)
{
    auto host = std::make_unique<CScriptHost>(CScriptHost::LanguageOfFile(path));
    if (!host->LoadFile(path))
    {
        if (report)
            ShowMessage(host->GetErrorText(0xFFFF), MB_OK | MB_ICONERROR);
        host.reset();
    }
    auto listed =
        std::find_if(m_files.begin(), m_files.end(), [&](const ScriptFile& f) { return f.path == path; });
    if (listed == m_files.end())
        listed = m_files.insert(m_files.end(), ScriptFile{path, nullptr});
    listed->host = std::move(host);
    SelectScriptFile(int(listed - m_files.begin()));
}

void CScriptSetupDlgLogic::RemoveScriptFile()
{
    if (!Selected())
        return;
    m_files.erase(m_files.begin() + m_selectedFile);
    SelectScriptFile(std::min(m_selectedFile, int(m_files.size()) - 1));
}

void CScriptSetupDlgLogic::SelectScriptFile(int index)
{
    m_selectedFile = index >= 0 && index < int(m_files.size()) ? index : -1;
    m_menuProcedures.clear();
    m_eventProcedures.clear();
    const ScriptFile* file = Selected();
    if (!file || !file->host)
        return;
    for (const std::string& procedure : file->host->GetProcedures())
        (ScriptEvents::IdForName(procedure) ? m_eventProcedures : m_menuProcedures).push_back(procedure);
}

const CScriptSetupDlgLogic::ScriptFile* CScriptSetupDlgLogic::Selected() const
{
    return m_selectedFile >= 0 && m_selectedFile < int(m_files.size()) ? &m_files[size_t(m_selectedFile)]
                                                                       : nullptr;
}

std::vector<std::string> CScriptSetupDlgLogic::ScriptFileTexts() const
{
    std::vector<std::string> texts;
    for (const ScriptFile& file : m_files)
        texts.push_back(file.host ? file.path : file.path + kNotLoaded);
    return texts;
}

bool CScriptSetupDlgLogic::SelectedFile(std::string& path, std::string& language) const
{
    const ScriptFile* file = Selected();
    if (!file)
        return false;
    path = file->path;
    language = CScriptHost::LanguageOfFile(file->path);
    return true;
}

void CScriptSetupDlgLogic::AddMenuMacro(const std::string& label, int procedure)
{
    const ScriptFile* file = Selected();
    if (!file || !file->host || procedure < 0 || procedure >= int(m_menuProcedures.size()))
        return;
    auto item = std::make_unique<CMenuScriptItem>();
    item->MenuItemName = label;
    item->MethodName = m_menuProcedures[size_t(procedure)];
    item->ScriptFile = file->path;
    item->Language = file->host->GetLanguage();
    if (const int existing = Menus().FindByMenuItemName(label); existing >= 0)
    {
        if (Ask(kReplace))
            Menus().ReplaceAt(existing, std::move(item));
        return;
    }
    Menus().AddItem(std::move(item));
}

void CScriptSetupDlgLogic::RemoveMenuMacro(int row)
{
    Menus().RemoveAt(row);
}

void CScriptSetupDlgLogic::AddEventMacro(int procedure)
{
    const ScriptFile* file = Selected();
    if (!file || !file->host || procedure < 0 || procedure >= int(m_eventProcedures.size()))
        return;
    auto item = std::make_unique<CEventScriptItem>();
    item->MethodName = m_eventProcedures[size_t(procedure)];
    item->EventID = ScriptEvents::IdForName(item->MethodName);
    item->ScriptFile = file->path;
    item->Language = file->host->GetLanguage();
    item->Enabled = false;
    if (const int existing = Events().FindByMethodName(item->MethodName); existing >= 0)
    {
        if (Ask(kReplace))
            Events().ReplaceAt(existing, std::move(item));
        return;
    }
    Events().AddItem(std::move(item));
}

void CScriptSetupDlgLogic::RemoveEventMacro(int row)
{
    Events().RemoveAt(row);
}

void CScriptSetupDlgLogic::ToggleEventMacro(int row)
{
    CEventScriptItem* item = Events().ElementAt(row);
    if (!item)
        return;
    if (!item->Enabled && m_mapSpecific &&
        !Ask(StringPrintf(
            "This map asks to run the script file\n\n%s\n\nwhenever %s fires. The script gets full "
            "access to the target.\n\nEnable it for this map?",
            item->ScriptFile.c_str(), ScriptEvents::Name(item->EventID))))
        return;
    item->Enabled = !item->Enabled;
}

std::string CScriptSetupDlgLogic::EnableButtonText(int row) const
{
    const CEventScriptItem* item = Events().ElementAt(row);
    return item && item->Enabled ? "Disable" : "Enable";
}

std::vector<CScriptSetupDlgLogic::Row> CScriptSetupDlgLogic::MenuRows() const
{
    std::vector<Row> rows;
    for (const auto& item : Menus())
        rows.push_back({{item->MenuItemName, item->MethodName, item->ScriptFile}});
    return rows;
}

std::vector<CScriptSetupDlgLogic::Row> CScriptSetupDlgLogic::EventRows() const
{
    std::vector<Row> rows;
    for (const auto& item : Events())
        rows.push_back(
            {{item->Enabled ? "Enabled" : "Disabled", ScriptEvents::Name(item->EventID), item->ScriptFile}});
    return rows;
}

void CScriptSetupDlgLogic::Accept()
{
    // The paths themselves are stored, not the list's texts: a file whose name holds "-[" keeps it.
    WriteRegDword(kSection, "ScriptFileCount", uint32_t(m_files.size()), HIVE_USER);
    for (size_t i = 0; i < m_files.size(); ++i)
        WriteRegString(kSection, StringPrintf("ScriptFileName%zu", i), m_files[i].path, HIVE_USER);
    if (m_targets[0])
        *m_targets[0] = m_globalMenus;
    if (m_targets[1])
        *m_targets[1] = m_mapMenus;
    if (m_eventTargets[0])
        *m_eventTargets[0] = m_globalEvents;
    if (m_eventTargets[1])
        *m_eventTargets[1] = m_mapEvents;
}
