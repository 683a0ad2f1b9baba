#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Loads the custom-GUI plug-ins of one folder once, while the main frame is made, and unloads them when
// it goes. Each plug-in gets a block of command identifiers from 33137 on and announces the devices it
// supports. A folder others can write to is refused: every library in it would run in Tarnwick.
class CCustomGuiLoader
{
public:
    static constexpr uint16_t kFirstCommand = 33137;
    static constexpr uint16_t kEndOfCommands = 34000; // one past the reserved range
    // A plug-in that announces more devices than this is not believed.
    static constexpr int kMaxDevices = 4096;

    struct Device
    {
        uint16_t deviceId = 0;
        uint16_t vendorId = 0;
        void* updatePEPopupMenu = nullptr;
        void* onPECommand = nullptr;
        void* onUpdatePECommand = nullptr;
        std::string plugin; // the path of the plug-in that announced it
    };

    // Loads the folder from the machine settings ("Directories", "CustomGUI") unless done before.
    void LoadAll();
    void LoadFolder(const std::string& folder);
    void UnloadAll();

    void SetOwner(void* owner) { m_owner = owner; }
    const std::vector<Device>& Devices() const { return m_devices; }
    size_t PluginCount() const { return m_plugins.size(); }
    uint16_t NextCommandId() const { return m_nextCommand; }
    // What went wrong while loading, one text a failure, for the frame to show once it is up.
    const std::vector<std::string>& Messages() const { return m_messages; }
    std::vector<std::string> TakeMessages() { return std::exchange(m_messages, {}); }
    bool Loaded() const { return m_loaded; }

    // The folder when no setting names one: lib/tarnwick/CustomGUI beside the program's folder.
    static std::string DefaultFolder();

private:
    struct Plugin
    {
        std::string path;
        void* handle = nullptr;
        void (*cleanUp)() = nullptr;
    };

    bool LoadOne(const std::string& path);
    void* OpenPlugin(const std::string& path);
    bool TakeCommands(const std::string& path, uint16_t after);
    bool FolderIsSafe(const std::string& folder);

    void* m_owner = nullptr;
    bool m_loaded = false;
    uint16_t m_nextCommand = kFirstCommand;
    std::vector<Plugin> m_plugins;
    std::vector<Device> m_devices;
    std::vector<std::string> m_messages;
};

// The loader; owner (when given) is the object each plug-in's Initialize receives. The first call loads
// the plug-ins.
CCustomGuiLoader& GetCustomGuiLoader(void* owner = nullptr);
void UnloadCustomGuiPlugins();
