#pragma once

#include "DeviceInfo.h"
#include "PEInformation.h"
#include "RegisterInfo.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

// The library open in Quillet: its device index and register library, the identity and revision that
// name the two files, the folder they live in, and whether the library differs from them. Open, New,
// Save, Save to folder and the save question; every failure is a message box and leaves the library
// that was open in place.
class CQuilletDocument
{
public:
    // Asks for the folder of "Save To Another Directory..."; false when cancelled.
    using FolderChooser = std::function<bool(std::string& folder)>;

    bool IsOpen() const { return m_index != nullptr; }
    CDeviceInfo* Index() const { return m_index.get(); }
    CRegisterInfo* Library() const { return m_library.get(); }
    uint16_t DeviceId() const { return m_deviceId; }
    uint16_t VendorId() const { return m_vendorId; }
    int32_t Revision() const { return m_revision; }
    const std::string& Folder() const { return m_folder; }
    const std::string& FileName() const { return m_fileName; }
    bool HasFileName() const { return !m_fileName.empty(); }
    bool IsModified() const { return m_modified; }
    void SetModified(bool modified) { m_modified = modified; }

    std::string Title() const;
    // The two files' paths in the open library's folder.
    std::string RegisterPath() const;
    std::string IndexPath() const;

    bool Open(const std::string& path);
    // A path given on the command line: .twr opens, .twi opens its .twr, anything else is refused.
    bool OpenFromCommandLine(const std::string& path);
    // A new library for info, started from the generic template in templateFolder when the user wants it.
    void New(const PEInformation& info, const std::string& templateFolder);
    // Sets the identity and the PE type after the PE Information dialog; the file name follows the IDs.
    void SetIdentity(const PEInformation& info);

    // Saves both files; a library without a folder asks for one with a save dialog first (it is never
    // written into the process's current folder). False when cancelled or when a file was not written.
    bool Save();
    // Saves both files into folder with their backups; the library moves there only when both were
    // written. The modified state stays.
    bool SaveToFolder(const std::string& folder);
    // Before New, Open and closing: true when the command may go on (saved, not modified, or No). A save
    // that was cancelled or failed stops it, so that no edit is lost.
    bool SaveCheck();

    // What Properties shows of the register file: its path, size, time and permissions.
    std::string PropertiesText() const;

    // The folder that holds the generic templates: the "AppDir" setting when the templates are there,
    // else the module folder.
    static std::string TemplateFolder();

private:
    bool ChooseSaveFolder(std::string& folder) const;
    bool SaveInto(const std::string& folder, bool saveMessages);
    bool Replace(std::unique_ptr<CDeviceInfo> index, std::unique_ptr<CRegisterInfo> library);

    std::unique_ptr<CDeviceInfo> m_index;
    std::unique_ptr<CRegisterInfo> m_library;
    uint16_t m_deviceId = 0;
    uint16_t m_vendorId = 0;
    int32_t m_revision = 0;
    std::string m_folder; // with its final '/'
    std::string m_fileName;
    std::string m_extension;
    bool m_modified = false;
};
