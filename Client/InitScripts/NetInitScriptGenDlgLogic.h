#pragma once

#include "ScriptCommand.h"
#include "ScriptTreeItem.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CConnectionList;
class CPEList;
class CPEPrimitive;
class CRegisterLibrarySource;
class CRouteFinder;

// The initialisation script generator's logic: the tree of what is initialised per PE, the
// initialisation order from the host, the command list and its texts, and the saves. Mode 0 makes the
// script of the whole map, mode 1 the commands of one PE's EEPROM image, mode 2 the register values of
// one PE. Messages go through the prompt seam, files through the file chooser.
class CNetInitScriptGenDlgLogic
{
public:
    enum Mode : int32_t
    {
        kScript = 0,
        kEepromImage = 1,
        kRegisterValues = 2
    };
    static constexpr uint8_t kSharedTable = 0xFF;

    struct Options
    {
        bool includeComments = false;
        bool excludeReadOnly = true;
        bool preInitialize = false;
        ScriptFormat format = ScriptFormat::kTarnwick;
    };

    // Saves an EEPROM image made of the commands for the PE (mode 1's button); false when it was not.
    using ImageSaver = std::function<bool(CPEPrimitive& pe, const std::vector<CScriptCommand>& commands)>;

    CNetInitScriptGenDlgLogic(CRegisterLibrarySource& libraries, ImageSaver saver = {});

    void SetParameters(int32_t mode, CPEPrimitive* pe, CPEList* pes, CConnectionList* conns);
    // Builds the tree and sets the options as the dialog opens.
    void Start();

    int32_t Mode() const { return m_mode; }
    std::string Title() const;
    const std::vector<CScriptTreeItem>& Items() const { return m_items; }
    // Checks or clears the item and everything below it.
    void SetChecked(int32_t index, bool checked);
    Options& GetOptions() { return m_options; }

    // Generate (mode 0): the host node as typed, in the program's notation. False when the host was
    // refused (after its message); true when the script was made, errors or not.
    bool Generate(const std::string& hostText);
    // Generates with the selected PE as host (modes 1 and 2); the error count.
    int32_t GenerateForSelected(ScriptFormat format);
    const std::string& Script() const { return m_script; }
    const std::string& Errors() const { return m_errors; }
    bool ShowsErrors() const { return m_showErrors; }
    const std::vector<CScriptCommand>& Commands() const { return m_commands; }
    const std::vector<int32_t>& Order() const { return m_order; }

    bool SaveScript();
    bool SaveRegisterValues();
    bool SaveEepromImage();

private:
    void AddNode(CPEPrimitive& pe);
    void AddRegisters(int32_t parent, CPEPrimitive& pe);
    void AddRoutingTables(int32_t parent, CPEPrimitive& pe);
    void AddPorts(int32_t parent, CPEPrimitive& pe);
    int32_t Add(CScriptTreeItem item);
    std::vector<int32_t> Children(int32_t parent) const;
    int32_t NodeItem(int32_t nodeId) const;

    void ComputeOrder(CPEPrimitive& host);
    void Walk(int32_t pe, int32_t port);
    int32_t GenerateAll(CPEPrimitive& host);
    int32_t NetworkCommands(CPEPrimitive& host, CPEPrimitive& pe, int32_t node);
    void TemporaryRoutes(CPEPrimitive& host, CPEPrimitive& pe, uint32_t powerUpId);
    int32_t RoutingTableCommands(CPEPrimitive& pe, const CScriptTreeItem& item, uint32_t dest, uint8_t hop);
    bool PortKeepsSpeed(CPEPrimitive& host, CPEPrimitive& pe, uint8_t port) const;
    int32_t RegisterCommands(CPEPrimitive& host, CPEPrimitive& pe, int32_t node);
    bool RouteTo(CPEPrimitive& host, CPEPrimitive& pe, uint32_t& dest, uint8_t& hop) const;
    bool Reach(CPEPrimitive& host, CPEPrimitive& pe, uint32_t& dest, uint8_t& hop, const char* what);
    CScriptCommand Command(const CPEPrimitive& pe, uint32_t op, uint32_t dest, uint8_t hop,
                           const std::string& description) const;
    void Comment(const std::string& text);
    void Finish(int32_t errors, ScriptFormat format);

    CRegisterLibrarySource& m_libraries;
    ImageSaver m_saver;
    int32_t m_mode = kScript;
    CPEPrimitive* m_pe = nullptr;
    CPEList* m_pes = nullptr;
    CConnectionList* m_conns = nullptr;
    Options m_options;
    std::vector<CScriptTreeItem> m_items;
    std::vector<int32_t> m_order;
    std::vector<CScriptCommand> m_commands;
    std::string m_script;
    std::string m_errors;
    bool m_showErrors = false;
};
