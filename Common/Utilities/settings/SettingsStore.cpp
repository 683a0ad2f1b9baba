#include "SettingsStore.h"

#include "ByteOrder.h"
#include "SettingsFile.h"
#include "UserFolders.h"
#include "UserPrompt.h"
#include "Version.h"

#include <charconv>
#include <cstdlib>
#include <mutex>
#include <optional>

namespace
{
// The serial library reads settings from its own thread; this guards the hives below.
std::mutex g_lock;
std::filesystem::path g_folder;
std::optional<CSettingsFile> g_user;
std::optional<CSettingsFile> g_machine;

std::filesystem::path SettingsFolder()
{
    if (const char* redirect = std::getenv("TARNWICK_CONFIG_HOME"); redirect && *redirect)
        return redirect;
    // A relative XDG_CONFIG_HOME is ignored, as the XDG base directory rules say.
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && config[0] == '/')
        return std::filesystem::path(config) / "Hollisden";
    return std::filesystem::path(HomeFolder()) / ".config" / "Hollisden";
}

// Caller holds g_lock. The folder is looked up on every call so that a changed environment takes effect.
CSettingsFile& Hive(bool user)
{
    const std::filesystem::path folder = SettingsFolder();
    if (!g_user || folder != g_folder)
    {
        g_folder = folder;
        g_user.emplace(folder / "user.json");
        g_machine.emplace(folder / "machine.json");
    }
    return user ? *g_user : *g_machine;
}

std::optional<SettingsValue> ReadValue(bool user, const std::string& key, const std::string& name)
{
    std::lock_guard guard(g_lock);
    return Hive(user).Read(key, name);
}

CSettingsFile::WriteResult WriteValue(bool user, const std::string& key, const std::string& name,
                                      const SettingsValue& value)
{
    std::lock_guard guard(g_lock);
    return Hive(user).Write(key, name, value);
}

std::string ApplicationKey(const std::string& section)
{
    return "Software\\Hollisden\\Tarnwick4\\" + section;
}

std::string CompanyKey(const std::string& product, const std::string& section)
{
    return "Software\\Hollisden\\" + product + "\\" + section;
}

// A dword, or raw bytes of exactly the dword's size in the registry's (little-endian) order.
uint32_t DwordOr(const std::optional<SettingsValue>& value, uint32_t defaultValue)
{
    if (!value)
        return defaultValue;
    if (const auto* dword = std::get_if<uint32_t>(&*value))
        return *dword;
    const auto* bytes = std::get_if<std::vector<uint8_t>>(&*value);
    if (!bytes || bytes->size() != 4)
        return defaultValue;
    return LoadLe32(bytes->data());
}

constexpr size_t kStringBufferBytes = 1024; // the read buffer, terminating zero included
constexpr const char* kPreferences = "Preferences";
constexpr const char* kDestIdSizeName = "DefaultDestIDSize";
constexpr uint32_t kSmallDestIds = 8;
constexpr uint32_t kLargeDestIds = 16;
} // namespace

void ReadRegString(const std::string& section, const std::string& name, const std::string& defaultText,
                   std::string& out, int32_t hive)
{
    const auto value = ReadValue(hive == HIVE_USER, ApplicationKey(section), name);
    const auto* text = value ? std::get_if<std::string>(&*value) : nullptr;
    out = (text && text->size() + 1 <= kStringBufferBytes) ? *text : defaultText;
}

bool WriteRegString(const std::string& section, const std::string& name, const std::string& text,
                    int32_t hive)
{
    return WriteValue(hive == HIVE_USER, ApplicationKey(section), name, text) ==
           CSettingsFile::WriteResult::Ok;
}

uint32_t ReadRegDword(const std::string& section, const std::string& name, uint32_t defaultValue,
                      int32_t hive)
{
    return DwordOr(ReadValue(hive == HIVE_USER, ApplicationKey(section), name), defaultValue);
}

bool WriteRegDword(const std::string& section, const std::string& name, uint32_t value, int32_t hive)
{
    const bool user = hive == HIVE_USER;
    const std::string key = ApplicationKey(section);
    const auto result = WriteValue(user, key, name, value);
    // Shown after the store's lock is released: a prompt may run an event loop that reads settings.
    if (result == CSettingsFile::WriteResult::CannotOpen)
        ShowMessage("Unable to create " + std::string(user ? "HKCU" : "HKLM") + "/" + key + "\n");
    return result == CSettingsFile::WriteResult::Ok;
}

bool WriteRegBinary(const std::string& section, const std::string& name, const std::vector<uint8_t>& bytes,
                    int32_t hive)
{
    return WriteValue(hive == HIVE_USER, ApplicationKey(section), name, bytes) ==
           CSettingsFile::WriteResult::Ok;
}

uint32_t ReadCompanyRegDword(const std::string& product, const std::string& section, const std::string& name,
                             uint32_t defaultValue)
{
    return DwordOr(ReadValue(false, CompanyKey(product, section), name), defaultValue);
}

bool WriteCompanyRegDword(const std::string& product, const std::string& section, const std::string& name,
                          uint32_t value)
{
    return WriteValue(false, CompanyKey(product, section), name, value) == CSettingsFile::WriteResult::Ok;
}

uint32_t GetDefaultDestIDSize()
{
    // Only the two sizes exist; anything else stored there is not a size and means the default.
    const uint32_t size = ReadRegDword(kPreferences, kDestIdSizeName, kSmallDestIds, HIVE_USER);
    return size == kLargeDestIds ? kLargeDestIds : kSmallDestIds;
}

void SetDefaultDestIDSize(uint32_t size)
{
    // Every map that is opened sets the size; the settings file is rewritten only when it changes.
    const auto stored = ReadValue(true, ApplicationKey(kPreferences), kDestIdSizeName);
    const auto* dword = stored ? std::get_if<uint32_t>(&*stored) : nullptr;
    if (dword && *dword == size)
        return;
    WriteRegDword(kPreferences, kDestIdSizeName, size, HIVE_USER);
}

int32_t PackVersionText(const std::string& text)
{
    uint32_t parts[3] = {};
    const char* at = text.data();
    const char* end = text.data() + text.size();
    for (size_t i = 0; i < 3; ++i)
    {
        if (i > 0 && (at == end || *at++ != '.'))
            return -1;
        const auto [next, error] = std::from_chars(at, end, parts[i]);
        if (error != std::errc())
            return -1;
        at = next;
    }
    if (parts[0] > 127 || parts[1] > 255 || parts[2] > 65535)
        return -1;
    return static_cast<int32_t>(parts[0] << 24 | parts[1] << 16 | parts[2]);
}

// Linux has no list of installed programs: the one product this build knows is itself.
int32_t GetInstalledVersion(const std::string& displayName)
{
    return displayName == TARNWICK_INSTALLED_NAME ? PackVersionText(TARNWICK_VERSION_TEXT) : -1;
}

void ResetSettingsStore()
{
    std::lock_guard guard(g_lock);
    g_user.reset();
    g_machine.reset();
    g_folder.clear();
}
