#pragma once

#include "RegisterEditor.h"

#include <QWidget>

#include <functional>

#include <memory>
#include <string>
#include <vector>

class CCommandTable;
struct CommandDef;
class CRegisterChildView;
class CWatchDlg;
class QComboBox;
class QLabel;
class QLineEdit;

// The register editor window ("Register Editor"): the value field, the value list and the field
// information above the drawing pane, with its menus. Modeless; closing it closes every register and
// hides it.
class CRegisterDlg : public QWidget
{
    Q_OBJECT
public:
    // Menu and command ids of the window.
    enum Command : int32_t
    {
        kHex = 159,
        kDecimal = 160,
        kBinary = 161,
        kMaximizeAll = 33021,
        kMinimizeAll = 33022,
        kCloseAll = 33023,
        kUploadAll = 32915,
        kDownloadAll = 32917,
        kAllowReadOnly = 32985,
        kStartRecorder = 34003,
        kPauseRecorder = 34005,
        kStopRecorder = 34004,
        kUploadThis = 32919,
        kDownloadThis = 32920,
        kWatch = 32868,
        kGenerateReport = 32997
    };

    CRegisterDlg(CRioHal& hal, CRegisterLibrarySource& libraries, CRouteResolver& routes,
                 QWidget* parent = nullptr);
    ~CRegisterDlg() override;

    void SetWatchDlg(CWatchDlg* watch) { m_watch = watch; }
    // The map's name as the register report shows it.
    void SetMapName(std::function<std::string()> mapName) { m_mapName = std::move(mapName); }
    // "Generate Report": the register report of the open registers that hold a value.
    void GenerateReport();
    // Where a stopped recording goes, with the PE of the registers open (nullptr when none): into the
    // simple-script window, to be run back. Without one it is shown in a message box.
    using RecordingHandler = std::function<void(const std::string& script, CPEPrimitive* pe)>;
    void SetRecordingHandler(RecordingHandler handler) { m_recordingHandler = std::move(handler); }
    void SetModifiedFlag(bool* flag) { m_editor.SetModifiedFlag(flag); }
    void SetConnectedFlag(const bool* flag)
    {
        m_connected = flag;
        m_editor.SetConnectedFlag(flag);
    }
    bool OpenRegister(const std::string& blockName, int32_t registerIndex, int32_t setIndex, CPEPrimitive& pe,
                      int32_t accessKind);
    void CloseAllRegisters();
    CRegisterEditor& Editor() { return m_editor; }
    CCommandTable& Commands() { return *m_commands; }
    QLineEdit* ValueField() const { return m_value; }
    CRegisterChildView* Pane() const { return m_pane; }
    // Selects a field as a click on its bit cell does.
    void SelectField(size_t entry, int32_t field);
    void CommitPendingEdit();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // The window's commands, one row each: its menus' and the popup of a register.
    std::vector<CommandDef> CommandList();
    void WatchPopupRegister();
    void Refresh();
    void ShowEdit();
    void OnClicked(int entry, RegisterHitInfo hit);
    void OnDoubleClicked(int entry, RegisterHitInfo hit);
    void OnContextMenu(int entry, RegisterHitInfo hit, QPoint at);
    void OnListChosen(int index);
    void OnStopRecorder();
    bool Connected() const { return m_connected && *m_connected; }

    CRegisterEditor m_editor;
    std::function<std::string()> m_mapName;
    RecordingHandler m_recordingHandler;
    const bool* m_connected = nullptr;
    CWatchDlg* m_watch = nullptr;
    std::unique_ptr<CCommandTable> m_commands;
    QLineEdit* m_value;
    QComboBox* m_list;
    QLabel* m_info;
    CRegisterChildView* m_pane;
    bool m_changed = false;
    int m_menuEntry = -1;
    int32_t m_menuField = -1;
};
