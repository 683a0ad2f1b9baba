#pragma once

#include "JtagUserDevices.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// "Unsupported JTAG Devices": the user's list of extra JTAG devices, edited row by row through the
// Name, JTAG ID and IR Length fields; OK stores the list, Cancel leaves the stored one as it was.
class CJTAGDefineDevicesDlgLogic
{
public:
    static constexpr const char* kCaption = "Unsupported JTAG Devices";
    static constexpr std::array<const char*, 3> kColumns = {"Device Name", "JTAG ID", "IR Length"};

    void Open();
    size_t RowCount() const { return m_devices.size(); }
    // The row's texts: name, "%Xh" and "%d".
    std::array<std::string, 3> Row(size_t index) const;

    // Choosing a row copies its texts into the fields and remembers it.
    void ChooseRow(int row);
    int RememberedRow() const { return m_remembered; }
    std::string name;
    std::string jtagId;
    std::string irLength;

    // Each checks the fields and shows what is wrong; true when the list changed.
    bool Add();
    // Only with a remembered row.
    bool Update();
    // Removes the selected row; a beep when none.
    bool Delete(int selected);
    void Ok() const;

private:
    bool ReadFields(JtagUserDevice& device) const;

    std::vector<JtagUserDevice> m_devices;
    int m_remembered = -1;
};
