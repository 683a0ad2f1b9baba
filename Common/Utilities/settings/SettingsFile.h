#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

struct stat;

// A stored value keeps its type, as a registry value does: text, a 32-bit number or raw bytes.
using SettingsValue = std::variant<std::string, uint32_t, std::vector<uint8_t>>;

// One settings hive kept as a JSON file: an object of key paths, each an object of named values.
// Text is a JSON string, a 32-bit number a JSON number, raw bytes {"binary": "<hex>"}. Key paths and
// value names are matched without regard to case; a new one keeps the spelling it was first written with.
//
// Reads come from a copy refreshed whenever the file on disk changes. A write takes a lock on a file
// beside the hive, reads the hive again, changes the one value and replaces the file in one rename, so
// concurrent writers in other processes never lose each other's values. A hive that cannot be read or
// parsed reads as empty; the write that replaces it keeps it as "<name>.bad".
// Not thread-safe: the caller serialises access.
class CSettingsFile
{
public:
    enum class WriteResult
    {
        Ok,
        CannotOpen,  // the folder, the lock or the temporary file could not be created
        CannotWrite, // the new contents could not be stored
    };

    explicit CSettingsFile(std::filesystem::path path);

    const std::filesystem::path& Path() const { return m_path; }

    std::optional<SettingsValue> Read(const std::string& key, const std::string& name);
    WriteResult Write(const std::string& key, const std::string& name, const SettingsValue& value);

private:
    using Json = nlohmann::ordered_json;

    // What identifies one version of the file on disk; every replacement is a new inode.
    struct Stamp
    {
        bool exists = false;
        uint64_t device = 0;
        uint64_t inode = 0;
        int64_t size = 0;
        int64_t mtimeNs = 0;
        bool operator==(const Stamp&) const = default;
    };

    struct Contents
    {
        Json document = Json::object();
        bool damaged = false; // present but unreadable or not a settings document
        Stamp stamp;
    };

    static Stamp StampOf(const struct stat& st);
    static Stamp StampOf(const std::filesystem::path& path);
    static Contents Load(const std::filesystem::path& path);
    WriteResult Replace(const Json& document, bool keepOldAsBackup);

    std::filesystem::path m_path;
    Contents m_cache;
    bool m_loaded = false;
};
