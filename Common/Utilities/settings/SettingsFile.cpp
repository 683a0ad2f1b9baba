/*
 * Reads and changes single values of a JSON hive. Read compares the file's stamp with that of the
 * cached copy, calls Load when they differ, then finds the section and the value and decodes it.
 * Write goes the other way under a lock: Load, Store, Replace, and on success the written document
 * becomes the cache. Load turns a damaged file into an empty document with a flag, which tells
 * Replace to move the old file aside first.
 */
#include "SettingsFile.h"

#include "SafeFile.h"
#include "UniqueFd.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace
{
using Json = nlohmann::ordered_json;

// Far above any real settings hive; a larger file is treated as damaged rather than read whole.
constexpr int64_t kMaxFileBytes = 16 * 1024 * 1024;

// Independent of the locale, and works for bytes above 127, which may be negative as char and are
// not valid input for std::tolower.
char Lower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Registry names ignore case; only ASCII letters fold, other bytes must match exactly.
bool SameName(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i]))
            return false;
    return true;
}

// A template so that const and mutable documents both get their own iterator type. The object must
// be a JSON object, as key() throws on other kinds. If a file holds two spellings of a name, the
// first one wins.
template <typename J>
auto FindMember(J& object, const std::string& name)
{
    for (auto it = object.begin(); it != object.end(); ++it)
        if (SameName(it.key(), name))
            return it;
    return object.end();
}

std::string ToHex(const std::vector<uint8_t>& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (uint8_t b : bytes)
    {
        hex += digits[b >> 4];
        hex += digits[b & 0x0F];
    }
    return hex;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    c = Lower(c);
    return (c >= 'a' && c <= 'f') ? c - 'a' + 10 : -1;
}

// One bad digit or an odd length rejects the whole text. Each pair gives one byte, high digit
// first: "4f" is 4 << 4 | 15 = 79.
std::optional<std::vector<uint8_t>> FromHex(const std::string& hex)
{
    if (hex.size() % 2 != 0)
        return std::nullopt;
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i < hex.size(); i += 2)
    {
        const int high = HexDigit(hex[i]);
        const int low = HexDigit(hex[i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        bytes.push_back(static_cast<uint8_t>(high << 4 | low));
    }
    return bytes;
}

Json Encode(const SettingsValue& value)
{
    if (const auto* text = std::get_if<std::string>(&value))
        return *text;
    if (const auto* dword = std::get_if<uint32_t>(&value))
        return *dword;
    return Json{{"binary", ToHex(std::get<std::vector<uint8_t>>(value))}};
}

// A value of a shape the store does not write (a negative or fractional number, an array...) is
// unreadable and falls back to the caller's default like a missing one.
std::optional<SettingsValue> Decode(const Json& json)
{
    if (json.is_string())
        return json.get<std::string>();
    // 4294967295 is the largest number accepted; the test on 64 bits comes before the cast, which
    // would otherwise wrap 4294967296 to 0.
    if (json.is_number_unsigned() && json.get<uint64_t>() <= UINT32_MAX)
        return static_cast<uint32_t>(json.get<uint64_t>());
    // The const operator[] requires the key to exist, so contains must come first.
    if (json.is_object() && json.size() == 1 && json.contains("binary") && json["binary"].is_string())
        if (auto bytes = FromHex(json["binary"].get<std::string>()))
            return *bytes;
    return std::nullopt;
}

void Store(Json& document, const std::string& key, const std::string& name, const SettingsValue& value)
{
    auto section = FindMember(document, key);
    // Adding to an ordered_json object may move its members, so the iterator that emplace returns
    // is used from here on.
    if (section == document.end())
        section = document.emplace(key, Json::object()).first;
    // A section that is not an object cannot hold named values; its old content is dropped.
    if (!section->is_object())
        *section = Json::object();
    auto member = FindMember(*section, name);
    if (member == section->end())
        section->emplace(name, Encode(value));
    else
        *member = Encode(value);
}

// Reads at most size bytes, so text added after the size was taken is left out. If the file shrank
// meanwhile, read returns 0 and the result is cut to what arrived.
std::optional<std::string> ReadAll(int fd, int64_t size)
{
    std::string text(static_cast<size_t>(size), '\0');
    size_t done = 0;
    while (done < text.size())
    {
        const ssize_t n = read(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            break;
        done += static_cast<size_t>(n);
    }
    text.resize(done);
    return text;
}

// Waits until other holders let go and retries when a signal interrupts. The lock belongs to the
// open file, so the descriptor must stay open until the write is done.
bool LockExclusive(int fd)
{
    while (flock(fd, LOCK_EX) != 0)
        if (errno != EINTR)
            return false;
    return true;
}
} // namespace

CSettingsFile::CSettingsFile(std::filesystem::path path) : m_path(std::move(path)) {}

CSettingsFile::Stamp CSettingsFile::StampOf(const struct stat& st)
{
    return {true, st.st_dev, st.st_ino, st.st_size,
            static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

CSettingsFile::Stamp CSettingsFile::StampOf(const std::filesystem::path& path)
{
    struct stat st
    {
    };
    // A missing file gives the default stamp, and two of these are equal, so Read does not load
    // again until a file appears.
    return stat(path.c_str(), &st) == 0 ? StampOf(st) : Stamp{};
}

CSettingsFile::Contents CSettingsFile::Load(const std::filesystem::path& path)
{
    Contents contents;
    // Without O_NONBLOCK, opening a FIFO at this path would wait for a writer.
    const CUniqueFd file(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat st
    {
    };
    if (!file || fstat(file.Get(), &st) != 0)
    {
        // A missing file is a normal empty hive; other failures count as damage, so that the next
        // write keeps the old file.
        contents.damaged = errno != ENOENT && errno != ENOTDIR;
        contents.stamp = StampOf(path);
        return contents;
    }
    // Taken from the open descriptor before reading, so a replacement made meanwhile has another
    // stamp and leads to a reload.
    contents.stamp = StampOf(st);
    std::optional<std::string> text;
    if (S_ISREG(st.st_mode) && st.st_size <= kMaxFileBytes)
        text = ReadAll(file.Get(), st.st_size);
    // With exceptions off, bad JSON comes back as a discarded value. Without text the document is
    // null and also fails the test below.
    Json document = text ? Json::parse(*text, nullptr, false) : Json();
    if (!text || document.is_discarded() || !document.is_object())
        contents.damaged = true;
    else
        contents.document = std::move(document);
    return contents;
}

std::optional<SettingsValue> CSettingsFile::Read(const std::string& key, const std::string& name)
{
    if (!m_loaded || StampOf(m_path) != m_cache.stamp)
    {
        m_cache = Load(m_path);
        m_loaded = true;
    }
    const Json& document = m_cache.document;
    const auto section = FindMember(document, key);
    if (section == document.end() || !section->is_object())
        return std::nullopt;
    const auto member = FindMember(*section, name);
    if (member == section->end())
        return std::nullopt;
    return Decode(*member);
}

CSettingsFile::WriteResult CSettingsFile::Write(const std::string& key, const std::string& name,
                                                const SettingsValue& value)
{
    const std::filesystem::path folder = m_path.has_parent_path() ? m_path.parent_path() : ".";
    std::error_code error; // a folder that cannot be made shows when the lock is opened
    std::filesystem::create_directories(folder, error);
    // The hive itself is replaced by rename, so the lock lives on a file that stays put.
    const std::string lockPath = m_path.string() + ".lock";
    // The lock file is not deleted after use: a process waiting on the old inode and one creating
    // a new file could then both hold a lock.
    const CUniqueFd lock(open(lockPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!lock || !LockExclusive(lock.Get()))
        return WriteResult::CannotOpen;

    // Read again under the lock: another process may have written since our copy was made.
    Contents fresh = Load(m_path);
    Store(fresh.document, key, name, value);
    const WriteResult result = Replace(fresh.document, fresh.damaged);
    if (result == WriteResult::Ok)
    {
        // The stamp is taken while the lock is still held, before another Write can replace the
        // file. After a failure the cache stays as it was.
        m_cache = {std::move(fresh.document), false, StampOf(m_path)};
        m_loaded = true;
    }
    return result;
}

CSettingsFile::WriteResult CSettingsFile::Replace(const Json& document, bool keepOldAsBackup)
{
    std::string text;
    try
    {
        // Done before any rename, so a document that cannot be written leaves the old hive in
        // place.
        text = document.dump(2) + "\n";
    }
    catch (const Json::exception&)
    {
        return WriteResult::CannotWrite; // text that is not UTF-8 has no JSON form
    }
    const std::string backup = m_path.string() + ".bad";
    // Replaces an earlier backup. ENOENT means there is nothing left to keep, so the write goes
    // on.
    if (keepOldAsBackup && rename(m_path.c_str(), backup.c_str()) != 0 && errno != ENOENT)
        return WriteResult::CannotWrite;
    // Settings may hold what is nobody else's business: a new hive is the user's alone.
    switch (WriteFileSafely(m_path.string(), text, 0600))
    {
    // Errors about the path or its permissions become CannotOpen; others, such as a full disk,
    // become CannotWrite.
    case 0:
        return WriteResult::Ok;
    case EACCES:
    case EPERM:
    case EROFS:
    case ENOENT:
    case ENOTDIR:
    case ELOOP:
        return WriteResult::CannotOpen;
    default:
        return WriteResult::CannotWrite;
    }
}
