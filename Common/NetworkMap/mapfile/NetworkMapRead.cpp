// Reading the map file: the document, the version gate, the watch list and the scripts.
#include "NetworkMap.h"

#include "DeviceCatalog.h"
#include "ElementReader.h"
#include "Geometry.h"
#include "MapFileWords.h"
#include "NetworkModel.h"
#include "PartedDocument.h"
#include "SafeFile.h"
#include "SettingsStore.h"
#include "TextEncoding.h"
#include "UniqueIDGenerator.h"
#include "UserPrompt.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

namespace
{
// Far above any real map; a larger file is refused before it is read into memory.
constexpr size_t kMaxFileSize = size_t(512) << 20;
// About what an item of a map's lists takes in the file, to weigh a parse on several threads.
constexpr size_t kItemBytes = 1024;

constexpr CPartedDocument::List kMapLists[] = {
    {"PEList", "PE"}, {"ConnectionList", "Connection"}, {"NodeList", "Node"}, {"EdgeList", "Edge"}};

bool IsAscii(std::string_view text)
{
    uint64_t high = 0;
    size_t i = 0;
    for (; i + 8 <= text.size(); i += 8)
    {
        uint64_t word;
        std::memcpy(&word, text.data() + i, 8);
        high |= word;
    }
    for (; i < text.size(); ++i)
    {
        high |= uint8_t(text[i]);
    }
    return (high & 0x8080808080808080ull) == 0;
}

bool ParseVersion(const std::string& text, int& major, int& minor)
{
    return std::sscanf(text.c_str(), "%d.%d", &major, &minor) == 2;
}
} // namespace

bool CNetworkMap::Fail(const std::string& message)
{
    if (m_failures)
    {
        m_failures->push_back(message);
        return false;
    }
    ShowMessage(message);
    return false;
}

bool CNetworkMap::Fail(const std::vector<std::string>& messages)
{
    for (const std::string& message : messages)
    {
        Fail(message);
    }
    return messages.empty();
}

void CNetworkMap::NoteUniqueID(int32_t id)
{
    m_highestUniqueID = std::max(m_highestUniqueID, id);
}

bool CNetworkMap::Read(CNetworkModel& model, const std::string& path)
{
    model.Reset();
    model.SetPathName(path);
    model.SetFileName(path.substr(path.find_last_of("/\\") + 1));
    if (!FileExists(path))
    {
        model.Reset();
        return Fail("Open failed.  File not found.");
    }
    std::unique_ptr<char[]> bytes;
    size_t size = 0;
    const FileReadResult result = ReadFileLimited(path, kMaxFileSize, bytes, size);
    if (result != FileReadResult::Ok)
    {
        model.Reset();
        return Fail(result == FileReadResult::CannotOpen ? "Unable to open file."
                    : result == FileReadResult::TooLarge ? "Unable to allocate memory for register file."
                                                         : "Read failed\n");
    }
    const std::string pathName = model.GetPathName(), fileName = model.GetFileName();
    const bool ok = ReadBuffer(model, bytes.get(), size);
    if (ok)
    {
        model.SetPathName(pathName);
        model.SetFileName(fileName);
    }
    return ok;
}

bool CNetworkMap::ReadText(CNetworkModel& model, std::string text)
{
    return ReadBuffer(model, text.data(), text.size());
}

bool CNetworkMap::ReadBuffer(CNetworkModel& model, char* data, size_t size)
{
    model.Reset();
    if (size >= 3 && std::memcmp(data, "\xEF\xBB\xBF", 3) == 0)
    {
        data += 3;
        size -= 3;
    }
    // A large map is parsed in pieces on several threads; one that cannot be is parsed whole.
    std::string decoded;
    CPartedDocument document(kMapLists);
    if (!document.ParseApart(std::string_view(data, size), ReadThreadCount(size / kItemBytes)))
    {
        // Old tools wrote 8-bit text; a file of plain ASCII (nearly every map) needs no decoding. The text
        // is parsed where it lies: maps can be large.
        if (!IsAscii(std::string_view(data, size)))
        {
            decoded = DecodeLegacyText(std::string_view(data, size));
            data = decoded.data();
            size = decoded.size();
        }
        if (!document.ParseWhole(data, size))
        {
            return Fail("Error parsing file");
        }
    }
    m_highestUniqueID = 0;
    m_document = &document;
    const bool read = ReadDocument(model, document.Root());
    m_document = nullptr;
    if (!read)
    {
        model.Reset();
        return false;
    }
    // Only a map that was read whole switches the program to its destination-ID size.
    SetDefaultDestIDSize(m_longIDs ? 16 : 8);
    CUniqueIDGenerator::RaiseAbove(m_highestUniqueID);
    model.SelectMapView(CMapView::kExpandedView, false);
    model.Modified = false;
    return true;
}

bool CNetworkMap::ReadDocument(CNetworkModel& model, pugi::xml_node root)
{
    std::string version;
    if (!CXMLHelper::CheckRootElement(root, "TarnwickMap", version))
    {
        return Fail("Invalid file format.  Bad or missing version identifier.");
    }
    int major = 0, minor = 0;
    if (!ParseVersion(version, major, minor))
    {
        return Fail("Invalid file format. Bad version identifier.");
    }
    const int64_t packed = int64_t(major) << 16 | int64_t(uint16_t(minor));
    if (minor < 0 || minor > 0xFFFF || packed < 0x10000 || packed > 0x10007)
    {
        return Fail("Invalid file format. Unknown version.");
    }
    m_minor = minor;
    std::string transport;
    m_longIDs = CXMLHelper::GetChildText(root.child("NetworkInfo"), "TransportType", transport) &&
                transport == "Large";
    m_bitmapFolder = GetBitmapFolder();
    bool ok = false;
    if (m_minor >= 7)
    {
        ok = ReadContent17(model, root.child("ActiveMap"), false) &&
             (!root.child("TemplateMap") || ReadContent17(model, root.child("TemplateMap"), true));
        ReadScripts(model, root);
    }
    else
    {
        // One view holds the drawing of both maps of an older file.
        model.Views.RemoveAll();
        auto view = std::make_unique<CMapView>();
        view->ViewName = "Expanded View";
        CMapView& expanded = *model.Views.Append(std::move(view));
        const pugi::xml_node active = m_minor >= 5 ? root.child("ActiveMap") : root;
        ok = ReadLegacyContent(model, active, false, expanded) &&
             (m_minor < 5 || !root.child("TemplateMap") ||
              ReadLegacyContent(model, root.child("TemplateMap"), true, expanded));
    }
    return ok && ReadWatchList(model, root);
}

namespace
{
// A number of a watch item and the name its failure text uses.
struct WatchNumber
{
    CElementReader::Name element;
    const char* text;
    int32_t* signedValue;
    uint32_t* unsignedValue;
};

template <size_t N>
bool ReadWatchWord(const CElementReader& node, CElementReader::Name name,
                   const std::array<std::string_view, N>& words, int32_t& out, std::string& failure)
{
    std::string word;
    if (!node.Trimmed(name, word))
    {
        failure = std::string("Bad WatchItem ") + name.Text;
        return false;
    }
    out = MapFileWords::Find(words, word);
    if (out < 0)
    {
        failure = std::string("Invalid Watch Item ") + name.Text + ": " + word;
    }
    return out >= 0;
}
} // namespace

bool CNetworkMap::ReadWatchItem(const CElementReader& node, CWatchItem& item)
{
    std::string failure;
    if (!ReadWatchWord(node, "Type", MapFileWords::kWatchTypes, item.ConditionType, failure) ||
        !ReadWatchWord(node, "Log", MapFileWords::kWatchLogs, item.Log, failure) ||
        !ReadWatchWord(node, "Action", MapFileWords::kWatchActions, item.ActionType, failure))
    {
        return Fail(failure);
    }
    int32_t destID = 0;
    const WatchNumber numbers[] = {{"PEID", "PEID", &item.PEID, nullptr},
                                   {"DestID", "DestID", &destID, nullptr},
                                   {"RegOffset", "RegisterOffset", &item.RegOffset, nullptr},
                                   {"NumBits", "NumBits", &item.NumBits, nullptr},
                                   {"LSB", "LSB", &item.LSB, nullptr},
                                   {"MSB", "MSB", &item.MSB, nullptr},
                                   {"OldValue", "OldValue", nullptr, &item.OldValue},
                                   {"NewValue", "NewValue", nullptr, &item.NewValue},
                                   {"Param1", "Param1", nullptr, &item.Param1},
                                   {"Param2", "Param2", nullptr, &item.Param2},
                                   {"UpdatePeriod", "UpdatePeriod", &item.UpdatePeriod, nullptr}};
    for (const WatchNumber& n : numbers)
    {
        // Values are stored as signed numbers; unsigned ones keep their bit pattern.
        int32_t value = 0;
        if (!node.Int(n.element, value) || (n.signedValue == &destID && (value < 0 || value > 0xFFFF)))
        {
            return Fail(std::string("Invalid Watch Item ") + n.text);
        }
        n.signedValue ? void(*n.signedValue = value) : void(*n.unsignedValue = uint32_t(value));
    }
    item.DestID = uint16_t(destID);
    if (!node.Text("RegName", item.RegName))
    {
        return Fail("Invalid Watch Item RegisterName");
    }
    if (!node.Text("BFName", item.BFName))
    {
        return Fail("Invalid Watch Item BitFieldName");
    }
    item.Enabled = false; // the watch window enables what it watches
    item.Highlighted = false;
    return true;
}

bool CNetworkMap::ReadWatchList(CNetworkModel& model, pugi::xml_node root)
{
    // Older files may have no watch list at all.
    for (pugi::xml_node node : root.child("WatchList").children("WatchItem"))
    {
        auto item = std::make_unique<CWatchItem>();
        if (!ReadWatchItem(CElementReader(node), *item))
        {
            return false;
        }
        model.WatchList.Add(std::move(item));
    }
    return true;
}

// A malformed item ends its list with a message; the items before it are kept.
void CNetworkMap::ReadScripts(CNetworkModel& model, pugi::xml_node root)
{
    for (pugi::xml_node element : root.child("EventScripts").children("EventScriptItem"))
    {
        const CElementReader node(element);
        CEventScriptItem item;
        if (!node.Int("EventID", item.EventID) || !node.Text("MethodName", item.MethodName) ||
            !node.Text("ScriptFile", item.ScriptFile) || !node.Text("Language", item.Language))
        {
            ShowMessage("Bad EventScriptItem");
            break;
        }
        // A map from elsewhere must not run code by being opened: its event scripts wait until the
        // user enables them.
        item.Enabled = false;
        model.EventScripts.Add(std::make_unique<CEventScriptItem>(item));
    }
    for (pugi::xml_node element : root.child("MenuScripts").children("MenuScriptItem"))
    {
        const CElementReader node(element);
        CMenuScriptItem item;
        if (!node.Text("MenuItemName", item.MenuItemName) || !node.Text("MethodName", item.MethodName) ||
            !node.Text("ScriptFile", item.ScriptFile) || !node.Text("Language", item.Language))
        {
            ShowMessage("Bad MenuScriptItem");
            break;
        }
        model.MenuScripts.Add(std::make_unique<CMenuScriptItem>(item));
    }
}
