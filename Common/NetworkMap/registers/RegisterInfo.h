#pragma once

#include "RegisterBlock.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// How a register library file is read: the library editor keeps the comments and tidies block names;
// Tarnwick's register tools take names as written and draw registers with their buttons and values.
struct RegisterReadOptions
{
    bool readComments = true;
    bool trimBlockNames = true;
    bool turnOnDrawingSwitches = false;
    int32_t closeBitmap = 239;
    int32_t collapseBitmap = 175;
    int32_t expandBitmap = 176;
};

// The register library of one device (.twr file): its blocks in file order and the comment lines of
// the file's head.
class CRegisterInfo
{
public:
    CRegisterInfo() = default;
    CRegisterInfo(uint16_t deviceId, uint16_t vendorId) : m_deviceId(deviceId), m_vendorId(vendorId) {}

    uint16_t GetDeviceID() const { return m_deviceId; }
    uint16_t GetVendorID() const { return m_vendorId; }
    // The editor gives the library the identity of its file name, and a new one when it changes.
    void SetIdentity(uint16_t deviceId, uint16_t vendorId)
    {
        m_deviceId = deviceId;
        m_vendorId = vendorId;
    }
    const std::string& GetCommentText() const { return m_commentText; }
    void SetCommentText(const std::string& text) { m_commentText = text; }

    // Writes the library safely (see WriteFileSafely); false, with the file as it was, on any failure.
    bool SaveFile(const std::string& path) const;
    // The file's text as SaveFile writes it.
    std::string FormatFile() const;
    // Reads a library; every failure is shown to the user and leaves this library as it was.
    bool ReadFile(const std::string& path, const RegisterReadOptions& options = {});
    // ReadFile on the bytes of a file already in memory.
    bool ReadText(const std::string& bytes, const RegisterReadOptions& options = {});

    CRegisterBlock* GetFirstBlock();
    CRegisterBlock* GetNextBlock();
    CRegisterBlock* GetBlock(int32_t index) const;
    int32_t GetNumBlocks() const { return static_cast<int32_t>(m_blocks.size()); }
    CRegisterBlock* FindBlock(const std::string& name) const;
    bool AddBlock(std::unique_ptr<CRegisterBlock> block);
    bool RemoveBlock(const std::string& name);
    void DeleteAllBlocks();

private:
    uint16_t m_deviceId = 0;
    uint16_t m_vendorId = 0;
    std::string m_commentText;
    std::vector<std::unique_ptr<CRegisterBlock>> m_blocks;
    size_t m_cursor = 0;
};
