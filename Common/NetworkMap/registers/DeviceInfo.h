#pragma once

#include <pugixml.hpp>

#include <array>
#include <cstdint>
#include <string>

class CXMLHelper;
struct PreparedFile;

// PE type bits of the device index file.
constexpr uint32_t kPETypeBridge = 0x01;
constexpr uint32_t kPETypeSwitch = 0x02;
constexpr uint32_t kPETypeMemory = 0x04;
constexpr uint32_t kPETypeProcessor = 0x08;
constexpr uint32_t kPETypeUnknown = 0x10;
constexpr uint32_t kPETypeNull = 0x20;

// Kinds of table-of-contents entries.
constexpr int32_t kTOCTypeRegister = 1;
constexpr int32_t kTOCTypeI2C = 2;

// The device index of one kind of PE (.twi file): its display name, PE type, map bitmap name and the
// table of contents that lists its register blocks in display order.
class CDeviceInfo
{
public:
    static constexpr int32_t kTableSize = 200;
    static constexpr int32_t kMaxTOCEntries = 199;

    // Reads the device's own index file (revision 1, else 0) from the module folder, else the generic
    // file of a switch or an endpoint.
    bool Load(uint16_t deviceId, uint16_t vendorId, bool isSwitch);
    // The highest revision digit (9..0) with an index file in the module folder, -1 when none; true
    // when the register library file of that digit exists too.
    static bool FindRegisterLibraryFile(uint16_t deviceId, uint16_t vendorId, int32_t& digit);
    // Reads an index file; every failure is shown to the user and leaves this object as it was.
    bool ReadFile(const std::string& path);
    // ReadFile on the bytes of a file already in memory; path names the file in messages.
    bool ReadText(const std::string& bytes, const std::string& path);
    bool SaveFile(const std::string& path) const;
    // SaveFile in the two halves of PrepareFileSafely and CommitPreparedFile, with SaveFile's messages.
    bool PrepareSave(const std::string& path, PreparedFile& prepared) const;
    static bool CommitSave(PreparedFile& prepared);
    std::string FormatFile() const;

    int32_t GetNumTOCEntries() const { return m_tocCount; }
    std::string GetTOCEntryName(int32_t index) const;
    bool SetTOCEntryName(int32_t index, const std::string& name);
    int32_t GetTOCEntryType(int32_t index) const;
    int32_t AddTOCEntry(const std::string& name, int32_t type);
    int32_t InsertTOCEntry(int32_t index, const std::string& name, int32_t type);
    int32_t FindTOCEntry(const std::string& name) const;
    bool DeleteTOCEntry(const std::string& name);

    const std::string& GetBitmapFile() const { return m_bitmapFile; }
    void SetBitmapFile(const std::string& name) { m_bitmapFile = name; }
    uint32_t GetPEType() const { return m_peType; }
    void SetPEType(uint32_t mask) { m_peType = mask; }
    const std::string& GetCommonName() const { return m_commonName; }
    void SetCommonName(const std::string& name) { m_commonName = name; }
    const std::string& GetCommentText() const { return m_commentText; }
    void SetCommentText(const std::string& text) { m_commentText = text; }
    void SetDefaultBitmapFile();

    static uint32_t DecodePEType(const std::string& text);
    static std::string EncodePEType(uint32_t mask);

private:
    bool InRange(int32_t index) const { return index >= 0 && index < m_tocCount; }
    static bool CheckVersion(const CXMLHelper& xml, const std::string& path);
    bool ReadElements(pugi::xml_node root, const std::string& path);

    std::string m_commentText;
    int32_t m_tocCount = 0;
    std::array<std::string, kTableSize> m_tocNames;
    std::array<int32_t, kTableSize> m_tocTypes{};
    std::string m_bitmapFile;
    uint32_t m_peType = kPETypeUnknown; // until read or set by the editor
    std::string m_commonName;
};
