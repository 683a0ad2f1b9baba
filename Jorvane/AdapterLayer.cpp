/*
 * Matches USB devices against the supported pods and drives the port of an opened one: reset,
 * scans, clock pulses and GPIO. Enumerate fills records that Open later gives a port, and the
 * other operations need that port and fail without it. The record's levels and outputs arrays hold
 * the wanted pin state, and a bank is rebuilt from them whenever it is sent, so a change to one
 * pin keeps its neighbours as they were. The layer itself holds only the diagnostics reference;
 * all adapter state lives in the record passed in.
 */
#include "AdapterLayer.h"

#include "Diagnostics.h"

namespace
{

// The position here is the podRow kept in a record, so PodRowOf and PodDescription must share this
// one table.
const char* const POD_DESCRIPTIONS[CAdapterLayer::POD_ROWS] = {
    "TWK JTAG/I2C Pod A",   "RIVE2 JTAG/I2C A",    "S-RIO Development Platform JTAG/I2C A",
    "Tsi721EVB JTAG/I2C A", "Vavoz DV JTAG/I2C A", "Dresmoor JTAG/I2C A",
};

// D2XX named channel A "<product> A"; the bus shows the product string alone.
int32_t PodRowOf(const UsbDeviceInfo& device)
{
    if (device.bcdDevice != CAdapterLayer::FT2232H_BCD)
        return -1;
    const std::string channelA = device.product + " A";
    for (uint32_t row = 0; row < CAdapterLayer::POD_ROWS; ++row)
        if (channelA == POD_DESCRIPTIONS[row])
            return static_cast<int32_t>(row);
    return -1;
}

// At debug level 3 and above every scan's bits are shown, first shifted first.
void PrintScan(const CDiagnostics& diagnostics, const char* label, uint32_t bitCount, const uint8_t* bits)
{
    // Returning early saves building the text when Print would drop it.
    if (diagnostics.Level() <= 2)
        return;
    std::string text;
    // Bits are taken from the low end of each byte: 0x05 with four bits prints as 1010.
    for (uint32_t i = 0; i < bitCount; ++i)
        text.push_back(((bits[i / 8] >> (i % 8)) & 1u) != 0 ? '1' : '0');
    diagnostics.Print(3, "%s %u bits: %s\n", label, static_cast<unsigned>(bitCount), text.c_str());
}

} // namespace

const char* CAdapterLayer::PodDescription(uint32_t row)
{
    // A podRow of -1 cast to unsigned is out of range as well and gives the empty text.
    return row < POD_ROWS ? POD_DESCRIPTIONS[row] : "";
}

std::vector<AdapterRecord> CAdapterLayer::Enumerate(IFtdiDriver& driver) const
{
    std::vector<AdapterRecord> found;
    std::vector<UsbDeviceInfo> devices;
    std::string error;
    if (!driver.ListDevices(devices, error))
    {
        // Code 3 prints its fixed text; the driver's own error string is shown only with code 4.
        PrintError(3, error);
        return found;
    }
    for (const UsbDeviceInfo& device : devices)
    {
        const int32_t row = PodRowOf(device);
        // Once CAPACITY records exist, further matching pods are passed over.
        if (row < 0 || found.size() == CAPACITY)
            continue;
        AdapterRecord& record = found.emplace_back();
        // The record keeps a plain pointer, so the driver must outlive it for Open to work.
        record.driver = &driver;
        record.usb = device;
        record.podRow = row;
    }
    m_diagnostics.Print(1, "Found %ld devices\n", static_cast<long>(found.size()));
    return found;
}

void CAdapterLayer::ApplyInitialGpio(AdapterRecord& record) const
{
    record.levels.fill(0);
    record.outputs.fill(0);
    // The reset pin is noted at its idle level but not driven until ResetTap or SetGpio marks it
    // as an output.
    record.levels[RESET_PIN] = RESET_IDLE_LEVEL;
}

int32_t CAdapterLayer::Open(AdapterRecord& record, uint32_t divisor, bool fastBase) const
{
    // A location of 0 is taken as unknown, so the driver is asked to open by description instead.
    const bool byDescription = record.usb.location == 0;
    if (byDescription)
        m_diagnostics.Print(1, "Probable USB 3.0 Port. Opening device based upon name '%s'\n",
                            PodDescription(static_cast<uint32_t>(record.podRow)));
    std::string error;
    record.port = record.driver->OpenChannelA(record.usb, byDescription, error);
    if (record.port == nullptr)
    {
        PrintError(4, error);
        return 3;
    }
    ApplyInitialGpio(record);
    if (!SendBank(record, 0))
    {
        // The error text has to be read before Close, which destroys the port that holds it.
        PrintError(4, record.port->LastError());
        Close(record);
        return 6;
    }
    if (!record.port->InitMaster(divisor, fastBase))
    {
        PrintError(4, record.port->LastError());
        Close(record);
        return 4;
    }
    return 0;
}

void CAdapterLayer::Close(AdapterRecord& record) const
{
    record.port.reset();
}

bool CAdapterLayer::SendBank(AdapterRecord& record, uint32_t bank) const
{
    uint8_t levels = 0;
    uint8_t outputs = 0;
    for (uint32_t i = 0; i < GPIO_PINS_PER_BANK; ++i)
    {
        const uint32_t pin = bank * GPIO_PINS_PER_BANK + i;
        // Pin i of the bank becomes bit i: after ApplyInitialGpio, bank 0 is sent with levels 0x01
        // and outputs 0x00.
        levels = static_cast<uint8_t>(levels | (record.levels[pin] & 1u) << i);
        outputs = static_cast<uint8_t>(outputs | (record.outputs[pin] & 1u) << i);
    }
    return record.port->SetBank(bank, levels, outputs);
}

bool CAdapterLayer::SendBothBanks(AdapterRecord& record) const
{
    return SendBank(record, 0) && SendBank(record, 1);
}

int32_t CAdapterLayer::ResetTap(AdapterRecord& record, uint32_t divisor, bool fastBase) const
{
    if (!record.IsOpen())
        return 4;
    record.outputs[RESET_PIN] = 1;
    // The idle level is 1, so the pulse drives 0 first and then returns to 1. Each level needs its
    // own send, because changing the arrays alone does not reach the pins.
    record.levels[RESET_PIN] = RESET_IDLE_LEVEL ^ 1u;
    bool done = SendBothBanks(record);
    record.levels[RESET_PIN] = RESET_IDLE_LEVEL;
    // The chain of conditions stops at the first failed step, so LastError below belongs to that
    // step. The pin stays an output afterwards.
    done = done && SendBothBanks(record) && record.port->InitMaster(divisor, fastBase);
    if (done)
        return 0;
    PrintError(4, record.port->LastError());
    return 4;
}

bool CAdapterLayer::Shift(AdapterRecord& record, ScanPath path, uint32_t bitCount, const uint8_t* out,
                          uint8_t* in, TapEndState end) const
{
    if (!record.IsOpen())
        return false;
    const bool instruction = path == ScanPath::Instruction;
    // Printed before the shift, so a scan that fails still shows what was to be sent.
    PrintScan(m_diagnostics, instruction ? "IR out" : "DR out", bitCount, out);
    if (record.port->Shift(path, bitCount, out, in, end))
    {
        PrintScan(m_diagnostics, instruction ? "IR in" : "DR in", bitCount, in);
        return true;
    }
    PrintError(4, record.port->LastError());
    return false;
}

int32_t CAdapterLayer::Clocks(AdapterRecord& record, uint32_t count) const
{
    m_diagnostics.Print(81, "Generating %d clock pulses\n", static_cast<int>(count));
    if (record.IsOpen() && record.port->Clocks(count))
        return 0;
    // A closed adapter returns 4 without an error text; a port that fails prints the text of code
    // 2 and returns 4 too.
    if (record.IsOpen())
        PrintError(2, record.port->LastError());
    return 4;
}

bool CAdapterLayer::SetGpio(AdapterRecord& record, uint32_t pin, uint8_t level) const
{
    if (!record.IsOpen() || pin >= AdapterRecord::GPIO_PINS)
        return false;
    record.levels[pin] = level != 0 ? 1 : 0;
    // The pin remains an output from here on; only the bank that holds it is sent.
    record.outputs[pin] = 1;
    return SendBank(record, pin / GPIO_PINS_PER_BANK);
}

int32_t CAdapterLayer::GetGpio(AdapterRecord& record, uint32_t pin) const
{
    uint8_t levels = 0;
    // The level is read from the port, not from the record, so it can differ from what SetGpio
    // stored.
    if (!record.IsOpen() || pin >= AdapterRecord::GPIO_PINS ||
        !record.port->GetBank(pin / GPIO_PINS_PER_BANK, levels))
        return -1;
    return (levels >> (pin % GPIO_PINS_PER_BANK)) & 1;
}

void CAdapterLayer::PrintError(int32_t code, const std::string& lastError) const
{
    // By code from 2; code 4 carries the adapter's own last error text.
    static const char* const TEXTS[] = {"LTP Error - unable to toggle clock signal\n",
                                        "Unable to determine number of devices\n",
                                        nullptr,
                                        "Unsupported port\n",
                                        "Device not opened\n",
                                        "No devices found\n"};
    // Code 4 is handled first because its table slot is null. The others index from 2: code 6
    // takes TEXTS[4], "Device not opened".
    if (code == 4)
        m_diagnostics.Print(0, "%s\n", lastError.c_str());
    else if (code >= 2 && code <= 7)
        m_diagnostics.Print(0, "%s", TEXTS[code - 2]);
    else
        m_diagnostics.Print(0, "Unknown error: %d\n", static_cast<int>(code));
}
