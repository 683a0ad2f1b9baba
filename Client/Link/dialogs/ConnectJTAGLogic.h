#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CJtagAccess;

// The JTAG page of the connection dialog: the devices of the adapter's chain, one of which the link
// reaches. Filling the page reopens the adapter, so that a changed user device list takes effect.
class CConnectJTAGLogic
{
public:
    static constexpr std::array<const char*, 5> kColumns = {"JTAG Pod", "Chain Pos", "Device ID", "Vendor ID",
                                                            "Device Name"};
    static constexpr const char* kNoPodText =
        "No compatible JTAG pod was found.\n\nThe pod may not be connected, or this user may not be allowed "
        "to "
        "use its USB device: a udev rule must give access to FTDI FT2232H devices (vendor 0403h, product "
        "6010h).";
    static constexpr const char* kNoDevicesText = "No devices found on JTAG chain.";

    explicit CConnectJTAGLogic(CJtagAccess& access) : m_access(access) {}

    // Closes the adapter when open and opens it again (debug level 255 while JTAG debug logging is on).
    void Fill();
    // The rows' texts in column order; empty with Message() when there is nothing to list.
    const std::vector<std::array<std::string, 5>>& Rows() const { return m_rows; }
    const std::string& Message() const { return m_message; }

    int Selected() const { return m_selected; }
    void Select(int row) { m_selected = row >= 0 && row < static_cast<int>(m_rows.size()) ? row : -1; }

    // Dialog kind 6 and the row's entry index; without a selection a beep and false.
    bool Accept(int32_t& kind, uint32_t& parameter);

private:
    CJtagAccess& m_access;
    std::vector<std::array<std::string, 5>> m_rows;
    std::string m_message;
    int m_selected = -1;
};
