/*
 * Keeps a list of packets as text beside the one packet being edited, and sends that packet
 * through a switch's own packet generator. List entries are tied to the editor by item number, so
 * moving them does not break the link. Send checks the chosen ports, adds an unlisted packet to
 * the list, sets up the target and hands a copy of the image to Inject. Inject runs the steps of
 * CInjection in a fixed order: reset, routes, PGC mode, port setup, words, reception and capture.
 * A captured response becomes a new list entry and the packet being edited.
 */
#include "IDT_Gen2_PacketGenDlgLogic.h"

#include "Clock.h"
#include "FileChooser.h"
#include "NetworkModel.h"
#include "PacketFile.h"
#include "RioHal.h"
#include "SafeFile.h"
#include "StatusText.h"
#include "StringPrintf.h"
#include "UserPrompt.h"

#include <algorithm>
#include <cerrno>
#include <functional>

namespace
{
constexpr uint32_t kDeviceReset = 0xF20300, kResetRequest = 0x80000000;
constexpr uint32_t kDeviceControl = 0xF2000C, kPgcMode = 1u << 28;
constexpr uint32_t kPortOps = 0xF40004, kPortStride = 0x100, kInternalLoop = 1u << 21;
constexpr uint32_t kPortControl = 0x15C, kPortControlStride = 0x20, kPortLockout = 1u << 23;
constexpr uint32_t kPgcBase = 0x100100, kPgcStride = 0x10;
constexpr uint32_t kFirstWord = 1u << 10, kLastWord = 1u << 11, kGenerate = 1u << 12, kCapture = 1u << 13,
                   kReadCapture = 1u << 14, kReceived = 1u << 15, kSendNow = 1u << 16;
// Each mask clears bits before new ones are set. kEndKeep drops bits 0 to 9 and kGenerate, and
// kStartKeep drops bits 0 to 9 and kCapture, so neither port keeps the other's role. kSendKeep
// drops bits 0 to 11 and kReadCapture but leaves kGenerate.
constexpr uint32_t kEndKeep = 0xFFFFEC00, kStartKeep = 0xFFFFDC00, kSendKeep = 0xFFFFB000;
constexpr uint32_t kRouteType = 3;
constexpr int kReceptionPolls = 10;
constexpr uint32_t kPollMs = 100;

uint32_t Pgc(int32_t port)
{
    // Port 2 gives 0x100120. The control register is at this address and the data word four bytes
    // above it.
    return kPgcBase + kPgcStride * static_cast<uint32_t>(port);
}

// Steps that put the switch back as it was, run last first when the injection ends however it ends.
class CRestore
{
public:
    ~CRestore()
    {
        // In an injection this undoes the port setup while PGC mode is still on, then ends PGC
        // mode, then takes back the loop and the routes.
        for (auto step = m_steps.rbegin(); step != m_steps.rend(); ++step)
            (*step)();
    }
    void Add(std::function<void()> step) { m_steps.push_back(std::move(step)); }

private:
    std::vector<std::function<void()>> m_steps;
};

// One injection's steps on the switch. Each step that changes a setting adds the step that puts it back;
// those run last first when the injection ends however it ends.
class CInjection
{
public:
    using FailFn = std::function<void(const std::string&, int32_t)>;

    // The restore steps hold a pointer to this object, so it must stay where it was built until
    // they have run. The target is held by reference and must outlive it.
    CInjection(CRioHal& hal, const CCpsLaneTarget& target, FailFn fail)
        : m_hal(hal), m_t(target), m_fail(std::move(fail))
    {
    }

    bool ResetPorts(int32_t startPort, int32_t endPort)
    {
        // One bit per port beside the request in bit 31: ports 2 and 5 give 0x24, written as
        // 0x80000024. The shift needs port numbers that are not negative, which Check makes sure
        // of before Send gets here.
        const uint32_t ports = (1u << startPort) | (1u << endPort);
        if (Failed(m_t.Write(kDeviceReset, kResetRequest | ports), "Unable to reset start and end ports."))
            return false;
        for (int32_t port : {startPort, endPort})
            m_hal.EnablePort(m_t.VendorID(), m_t.DeviceID(), 0, m_t.DestID(), m_t.HopCount(),
                             static_cast<uint8_t>(port), true, true);
        return true;
    }

    // Scenario 1 routes the source straight from the start port to the end port; scenario 2 sends the
    // packet out of the test port and back in, looping the start port on itself.
    bool AddRoutes(int32_t scenario, int32_t startPort, int32_t endPort, int32_t testPort, uint32_t source,
                   uint32_t dest)
    {
        if (scenario == 1)
            return Route(startPort, source, endPort, "Unable to add routing table entry.");
        // Scenarios other than 1 and 2 add no route and still count as success.
        if (scenario != 2)
            return true;
        if (!Route(testPort, source, endPort, "Unable to add routing table entry.   [1]") ||
            !Route(startPort, dest, testPort, "Unable to add routing table entry."))
            return false;
        LoopBack(startPort);
        return true;
    }

    // Routes id through the table to port; an entry that was there is put back as it was.
    bool Route(int32_t table, uint32_t id, int32_t port, const char* text)
    {
        uint8_t oldPort = 0;
        uint32_t oldType = 0, oldSpecial = 0;
        const auto tbl = static_cast<uint8_t>(table);
        const auto routed = static_cast<uint16_t>(id);
        // The old entry has to be read before the new one is written over it. A failed read is
        // taken to mean that there is nothing to put back, and is not reported.
        const bool known =
            m_hal.RouteGetEntry(m_t.VendorID(), m_t.DeviceID(), 0, m_t.DestID(), m_t.HopCount(), tbl, routed,
                                oldPort, oldType, oldSpecial) == 0;
        const int32_t status =
            m_hal.RouteAddEntry(m_t.VendorID(), m_t.DeviceID(), 0, m_t.DestID(), m_t.HopCount(), tbl, routed,
                                static_cast<uint8_t>(port), kRouteType, 0);
        // Added before the status is checked, so the old entry is written back even when the add
        // reports failure. The values are captured by copy because these locals are gone when the
        // step runs.
        if (known)
            m_restore.Add(
                [=, this]
                {
                    m_hal.RouteAddEntry(m_t.VendorID(), m_t.DeviceID(), 0, m_t.DestID(), m_t.HopCount(), tbl,
                                        routed, oldPort, oldType, oldSpecial);
                });
        return !Failed(status, text);
    }

    // Loops the port back on itself inside the switch, with the port locked out while it changes.
    void LoopBack(int32_t port)
    {
        // For port 3 these are 0x1BC and 0xF40304.
        const uint32_t control = kPortControl + kPortControlStride * static_cast<uint32_t>(port);
        const uint32_t ops = kPortOps + kPortStride * static_cast<uint32_t>(port);
        const auto loop = [this, control, ops](bool on)
        {
            // Modify is given the bits to set and then the bits to clear, so this line locks the
            // port and the last one unlocks it.
            m_t.Modify(control, kPortLockout, 0);
            m_t.Modify(ops, on ? kInternalLoop : 0, on ? 0 : kInternalLoop);
            m_t.Modify(control, 0, kPortLockout);
        };
        loop(true);
        m_restore.Add([loop] { loop(false); });
    }

    bool EnablePgc()
    {
        uint32_t deviceControl = 0;
        if (Failed(m_t.Read(kDeviceControl, deviceControl), "Unable to enable PGC mode. [1]") ||
            Failed(m_t.Write(kDeviceControl, deviceControl | kPgcMode), "Unable to enable PGC mode. [2]"))
            return false;
        // Added only once the write has succeeded. It starts from the value read above, so the
        // register's other bits return to what they were.
        m_restore.Add(
            [this, deviceControl]
            {
                // The step runs from a destructor and has no way to return a failure, so it
                // reports one directly.
                if (const int32_t status = m_t.Write(kDeviceControl, deviceControl & ~kPgcMode))
                    m_fail("Unable to disable PGC mode.", status);
            });
        return true;
    }

    // Sets the end port e to capture and the start port s to generate; start is the start port's
    // setting for the words that follow.
    bool ConfigurePorts(uint32_t e, uint32_t s, int32_t flowType, uint32_t& start)
    {
        uint32_t endValue = 0, startValue = 0;
        if (Failed(m_t.Read(e, endValue), "Unable to configure end port. [1]"))
            return false;
        // Added as soon as the old value is known and before the port is changed, so a failed
        // write is followed by the restore as well. The received flag is left out of the value
        // written back.
        m_restore.Add([this, e, endValue] { m_t.Write(e, endValue & ~kReceived); });
        const uint32_t capture =
            (endValue & kEndKeep) | CIDT_Gen2_PacketGenDlgLogic::EndFlowBit(flowType) | kCapture;
        if (Failed(m_t.Write(e, capture), "Unable to configure end port. [2]") ||
            Failed(m_t.Read(s, startValue), "Unable to configure start port. [1]"))
            return false;
        m_restore.Add([this, s, startValue] { m_t.Write(s, startValue & ~kSendNow); });
        start = (startValue & kStartKeep) | CIDT_Gen2_PacketGenDlgLogic::StartFlowBit(flowType) | kGenerate;
        if (Failed(m_t.Write(s, start), "Unable to configure start port. [2]"))
            return false;
        // Added after the write above, so the bit is absent from the port setup but goes with each
        // word that SendWords writes.
        start |= kReadCapture;
        return true;
    }

    // Writes the words to the start port's generator, the first and last marked, then sends them.
    bool SendWords(uint32_t s, uint32_t start, const std::vector<uint32_t>& words)
    {
        for (size_t w = 0; w < words.size(); ++w)
        {
            // Of three words, word 0 gets the first mark, word 1 none and word 2 the last mark; a
            // single word gets both.
            const uint32_t flags = (w == 0 ? kFirstWord : 0) | (w + 1 == words.size() ? kLastWord : 0);
            if (Failed(m_t.Write(s + 4, words[w]), "Unable to write packet data to packet generator.") ||
                Failed(m_t.Write(s, start | flags), "Unable to configure start port. [3]"))
                return false;
        }
        // Drops the marks, the flow bits and the kReadCapture bit left from the last word. The
        // result is written once without kSendNow and then again with it, which starts the
        // sending.
        start &= kSendKeep;
        return !Failed(m_t.Write(s, start), "Unable to configure start port. [3]") &&
               !Failed(m_t.Write(s, start | kSendNow), "Unable to configure start port. [3]");
    }

    // Polls the end port until it has received the packet or the polls run out; false on a failed read.
    bool AwaitReception(uint32_t e, uint32_t& endNow, bool& received)
    {
        for (int poll = 0; poll < kReceptionPolls && !received; ++poll)
        {
            // Ten polls of 100 ms make the wait about one second at most. A timeout still returns
            // true, with received left false, and endNow keeps the last value read because Inject
            // builds the read mode from it.
            GetClock().SleepMs(kPollMs);
            if (Failed(m_t.Read(e, endNow), "Unable to test for reception complete. [1]"))
                return false;
            received = (endNow & kReceived) != 0;
        }
        return true;
    }

    bool ReadCapture(uint32_t e, uint32_t readMode, std::vector<uint8_t>& captured)
    {
        for (uint32_t i = 0; i < CIDT_Gen2_PacketGenDlgLogic::kCaptureWords; ++i)
        {
            uint32_t word = 0;
            if (Failed(m_t.Write(e, readMode), "Unable to configure end port. [1]") ||
                Failed(m_t.Read(e + 4, word), "Unable to read end port data. [1]"))
                return false;
            // Highest byte first, the reverse of ImageWords: 0x12345678 is appended as 12 34 56
            // 78.
            for (int shift = 24; shift >= 0; shift -= 8)
                captured.push_back(static_cast<uint8_t>(word >> shift));
        }
        return true;
    }

private:
    // Reports a nonzero status at once and returns true for it, so callers can chain steps with ||
    // and stop at the first failure with one message shown.
    bool Failed(int32_t status, const char* text) const
    {
        if (status != 0)
            m_fail(text, status);
        return status != 0;
    }

    CRioHal& m_hal;
    const CCpsLaneTarget& m_t;
    FailFn m_fail;
    CRestore m_restore; // last, so its steps run while the rest is still there
};
} // namespace

CIDT_Gen2_PacketGenDlgLogic::CIDT_Gen2_PacketGenDlgLogic(CRioHal& hal, CNetworkModel& model,
                                                         const bool& connected)
    : m_hal(hal), m_model(model), m_connected(connected)
{
    m_packet.SetFormat(8, 0);
}

void CIDT_Gen2_PacketGenDlgLogic::SetTarget(int32_t pe)
{
    m_pe = pe;
    const CPEPrimitive* target = m_model.ActivePEs.FindByID(pe);
    // An unknown element gives no ports, and a negative count is treated as none, which keeps the
    // cast from turning it into a huge number.
    m_portCount = target ? static_cast<uint32_t>(std::max(0, target->NumLocalPorts)) : 0;
}

void CIDT_Gen2_PacketGenDlgLogic::Append(const std::string& text)
{
    // Item numbers only go up and Clear does not reset them, so the number held in m_edited does
    // not come to mean a different entry.
    m_entries.push_back({text, m_nextItem++});
}

void CIDT_Gen2_PacketGenDlgLogic::Add()
{
    const uint8_t* image = nullptr;
    uint32_t length = 0;
    if (!m_packet.GetPacketImage(&image, &length))
        return;
    Append(CPacketFile::EntryText(image, length));
    m_edited = m_entries.back().item;
}

void CIDT_Gen2_PacketGenDlgLogic::UpdateEdited()
{
    if (m_edited < 0)
        return;
    const uint8_t* image = nullptr;
    uint32_t length = 0;
    if (!m_packet.GetPacketImage(&image, &length))
        return;
    const auto entry = std::find_if(m_entries.begin(), m_entries.end(),
                                    [this](const Entry& e) { return e.item == m_edited; });
    // The number is set but no entry has it, so the packet is listed as a new entry, which becomes
    // the edited one.
    if (entry == m_entries.end())
        return Add();
    entry->text = CPacketFile::EntryText(image, length);
}

bool CIDT_Gen2_PacketGenDlgLogic::Edit(size_t index)
{
    if (index >= m_entries.size())
        return false;
    m_edited = m_entries[index].item;
    const std::vector<uint8_t> bytes = CPacketFile::EntryBytes(m_entries[index].text);
    m_packet.LoadImage(bytes.data(), static_cast<uint32_t>(bytes.size()));
    return true;
}

bool CIDT_Gen2_PacketGenDlgLogic::Move(size_t index, bool up)
{
    if (index >= m_entries.size() || (up && index == 0) || (!up && index + 1 == m_entries.size()))
        return false;
    std::swap(m_entries[index], m_entries[up ? index - 1 : index + 1]);
    return true;
}

int32_t CIDT_Gen2_PacketGenDlgLogic::Delete(size_t index)
{
    if (index >= m_entries.size())
        return -1;
    // Must be tested before the erase, while index still names this entry. With no entry marked as
    // edited, the next Send adds the packet to the list again.
    if (m_entries[index].item == m_edited)
        m_edited = -1;
    m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(index));
    if (m_entries.empty())
        return -1;
    // Gives an index that is still in the list: deleting index 1 of three gives 1, the entry that
    // moved up, and deleting index 2 gives 1, the new last entry.
    return static_cast<int32_t>(std::min(index, m_entries.size() - 1));
}

void CIDT_Gen2_PacketGenDlgLogic::Clear()
{
    m_entries.clear();
    m_edited = -1;
}

bool CIDT_Gen2_PacketGenDlgLogic::Open()
{
    std::string path;
    if (!GetFileChooser().Choose(
            {.filter = "Tarnwick Packet File (*.tpf)|*.tpf||", .defaultExtension = "tpf"}, path))
        return false;
    std::string text;
    const FileReadResult read = ReadFileLimited(path, CPacketFile::kMaxFileBytes, text);
    if (read == FileReadResult::CannotOpen || read == FileReadResult::ReadFailed)
    {
        GetUserPrompt().MessageBox(
            StringPrintf("Unable to open packet file %s, error %d", path.c_str(), errno), kCaption,
            MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    std::vector<std::string> entries;
    size_t badLine = 0;
    // A file over the size limit is not parsed but gets an error of the same kind, so both cases
    // share the message below. The list is untouched until the whole file has parsed.
    const CPacketFile::Error error = read == FileReadResult::TooLarge
                                         ? CPacketFile::kTooLarge
                                         : CPacketFile::Parse(text, entries, &badLine);
    if (error != CPacketFile::kOk)
    {
        GetUserPrompt().MessageBox(CPacketFile::ErrorText(error, badLine), kCaption,
                                   MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    // An empty list has nothing to keep, so the question is skipped. No clears the list and the
    // link to the edited entry; Yes goes straight on to append.
    if (!m_entries.empty())
    {
        const int32_t answer =
            GetUserPrompt().MessageBox("Choose Yes to add packets to the existing packet list.\nPress No to "
                                       "replace the packet list with the "
                                       "loaded packets.",
                                       "Append to packet list?", MB_YESNOCANCEL | MB_ICONQUESTION);
        if (answer == IDCANCEL)
            return false;
        if (answer == IDNO)
            Clear();
    }
    for (const std::string& entry : entries)
        Append(entry);
    return true;
}

bool CIDT_Gen2_PacketGenDlgLogic::Save(const std::vector<size_t>& selected)
{
    std::vector<std::string> entries;
    for (const Entry& entry : m_entries)
        entries.push_back(entry.text);
    if (!selected.empty())
    {
        const int32_t answer = GetUserPrompt().MessageBox(
            "Choose Yes to save all packets in the packet list.\nChoose No to save just the selected "
            "packet(s)\nChoose Cancel to abort without saving.",
            "Save entire packet list?", MB_YESNOCANCEL | MB_ICONQUESTION);
        if (answer == IDCANCEL)
            return false;
        if (answer == IDNO)
        {
            entries.clear();
            // Indices past the end of the list are skipped, and entries are saved in the order of
            // the selection, not of the list.
            for (size_t index : selected)
                if (index < m_entries.size())
                    entries.push_back(m_entries[index].text);
        }
    }
    std::string path;
    if (!GetFileChooser().Choose(
            {.filter = "Tarnwick Packet File (*.tpf)|*.tpf||", .defaultExtension = "tpf", .save = true},
            path))
        return false;
    if (const int error = WriteFileSafely(path, CPacketFile::Format(entries)))
    {
        GetUserPrompt().MessageBox(
            StringPrintf("Unable to create packet file %s, error %d", path.c_str(), error), kCaption,
            MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    return true;
}

void CIDT_Gen2_PacketGenDlgLogic::LoadRaw(const std::vector<uint8_t>& bytes)
{
    // The size is limited before the cast, so bytes beyond a full image are ignored.
    m_packet.LoadImage(bytes.data(),
                       static_cast<uint32_t>(std::min<size_t>(bytes.size(), CRIOPacket::kImageSize)));
}

void CIDT_Gen2_PacketGenDlgLogic::SetData(const std::vector<uint8_t>& bytes)
{
    m_packet.SetData(bytes.data(), static_cast<uint32_t>(bytes.size()));
}

std::vector<uint8_t> CIDT_Gen2_PacketGenDlgLogic::FillPattern(const std::string& text)
{
    std::string digits;
    for (char c : text)
        if (std::isxdigit(static_cast<unsigned char>(c)))
            digits += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // Spaces and other characters are already gone here, so "DE AD" arrives as DEAD. A single
    // digit gets a leading zero to make a whole byte: "a" becomes 0A.
    if (digits.size() == 1)
        digits = "0" + digits;
    std::vector<uint8_t> pattern = CPacketFile::EntryBytes(digits);
    if (pattern.size() > 256)
        pattern.resize(256);
    return pattern;
}

std::string CIDT_Gen2_PacketGenDlgLogic::PatternText(const std::vector<uint8_t>& pattern)
{
    std::string text;
    // FillPattern drops the space after each byte again, so this text can be read back.
    for (uint8_t byte : pattern)
        text += StringPrintf("%02X ", byte);
    return text;
}

std::vector<uint8_t> CIDT_Gen2_PacketGenDlgLogic::Fill(const std::vector<uint8_t>& pattern, size_t length)
{
    std::vector<uint8_t> data(length);
    // Repeats the pattern: AA BB over 5 bytes gives AA BB AA BB AA. An empty pattern leaves the
    // data zeroed and, by ending the loop, avoids a remainder by zero.
    for (size_t i = 0; i < length && !pattern.empty(); ++i)
        data[i] = pattern[i % pattern.size()];
    return data;
}

void CIDT_Gen2_PacketGenDlgLogic::Fail(const std::string& text, int32_t status) const
{
    GetUserPrompt().MessageBox(StringPrintf("%s\n\n%s", text.c_str(), StatusCodeToText(status).c_str()),
                               kCaption, MB_OK | MB_ICONEXCLAMATION);
}

bool CIDT_Gen2_PacketGenDlgLogic::Check() const
{
    const auto say = [](const char* text)
    {
        GetUserPrompt().MessageBox(text, kCaption, MB_OK | MB_ICONEXCLAMATION);
        return false;
    };
    if (!m_connected)
        return say("Not connected.");
    if (startPort < 0)
        return say("Start Port not selected.");
    if (endPort < 0)
        return say("End Port not selected.");
    if (startPort == endPort)
        return say("Start Port and End Port must be different.");
    if (flowType < 0)
        return say("Flow Type not selected.");
    if (scenario == 2 && testPort < 0)
        return say("Test Port not selected.");
    if (scenario == 2 && (testPort == startPort || testPort == endPort))
        return say("Test Port must not be the same as Start Port or End Port.");
    return true;
}

bool CIDT_Gen2_PacketGenDlgLogic::Send()
{
    if (!Check())
        return false;
    // Add marks the new entry as edited, so sending again does not list the packet twice. If there
    // is no image, Add does nothing and the check below reports it.
    if (m_edited < 0)
        Add();
    const uint8_t* image = nullptr;
    uint32_t length = 0;
    if (!m_packet.GetPacketImage(&image, &length))
    {
        GetUserPrompt().MessageBox("No packet to send.", kCaption, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    const CPEPrimitive* pe = m_model.ActivePEs.FindByID(m_pe);
    CCpsLaneTarget target(m_hal, 0, 0, 0, 0);
    if (!pe || !CCpsLaneTarget::SetUp(m_hal, m_model, *pe, useRoutingTables, target))
        return false;
    if (!m_model.ActivePEs.GetConnectedHost())
    {
        GetUserPrompt().MessageBox("Unable to find connected PE.", kCaption, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    // The image is copied: a captured response replaces the packet's own.
    const std::vector<uint8_t> sent(image, image + length);
    return Inject(target, sent.data(), length);
}

bool CIDT_Gen2_PacketGenDlgLogic::Inject(const CCpsLaneTarget& t, const uint8_t* image, uint32_t length)
{
    // Each return below destroys run, which runs the restore steps, also after a failed step or a
    // timeout.
    CInjection run(m_hal, t, [this](const std::string& text, int32_t status) { Fail(text, status); });
    if (!run.ResetPorts(startPort, endPort) ||
        !run.AddRoutes(scenario, startPort, endPort, testPort, m_packet.GetSourceID(),
                       m_packet.GetDestID()) ||
        !run.EnablePgc())
        return false;
    const uint32_t e = Pgc(endPort), s = Pgc(startPort);
    uint32_t start = 0;
    if (!run.ConfigurePorts(e, s, flowType, start) || !run.SendWords(s, start, ImageWords(image, length)))
        return false;

    uint32_t endNow = 0;
    bool received = false;
    if (!run.AwaitReception(e, endNow, received))
        return false;
    if (!received)
    {
        GetUserPrompt().MessageBox("Timeout waiting for packet reception.", kCaption,
                                   MB_OK | MB_ICONEXCLAMATION);
        // The packet was sent, so a missing reception is reported but does not make the call fail.
        return true;
    }
    if (!m_packet.RequiresResponse())
        return true;
    // Built from the last polled value, with the low ten bits cleared before the flow bit is set.
    // ReadCapture writes this control word before it reads each word.
    const uint32_t readMode = (endNow & ~0x3FFu) | EndFlowBit(flowType) | kCapture | kReadCapture;
    std::vector<uint8_t> captured;
    if (!run.ReadCapture(e, readMode, captured))
        return false;
    // RequestedData is worked out before TakeCapture starts, because loading the response replaces
    // the request in m_packet.
    TakeCapture(captured, image, length, RequestedData(m_packet));
    return true;
}

std::vector<uint32_t> CIDT_Gen2_PacketGenDlgLogic::ImageWords(const uint8_t* image, uint32_t length)
{
    // Rounds up to whole words, first byte highest: 01 02 03 04 05 gives 0x01020304 and
    // 0x05000000. The vector starts zeroed, so unused bytes of the last word are zero.
    std::vector<uint32_t> words((length + 3) / 4);
    for (uint32_t i = 0; i < length; ++i)
        words[i / 4] |= static_cast<uint32_t>(image[i]) << (24 - 8 * (i % 4));
    return words;
}

uint32_t CIDT_Gen2_PacketGenDlgLogic::RequestedData(const CRIOPacket& packet)
{
    // The RapidIO read sizes: Size 0-10 ask for up to eight bytes, 11-15 for 8 to 256 by wdptr.
    static constexpr uint32_t kWide[5][2] = {{8, 16}, {32, 64}, {96, 128}, {160, 192}, {224, 256}};
    const CRIOPacketField* size = packet.FindField(kFieldSize);
    const CRIOPacketField* wdptr = packet.FindField(kFieldWdptr);
    // For anything but a type 2 request the result is 0, and TakeCapture then loads the response
    // without a data length.
    if (packet.GetFType() != 2 || !size || !wdptr)
        return 0;
    // Size 12 with wdptr 1 gives kWide[1][1], 64 bytes. Sizes below 11 count as a full 8 bytes
    // even when they ask for fewer. The index needs a Size of at most 15.
    return size->GetValue() < 11 ? 8 : kWide[size->GetValue() - 11][wdptr->GetValue() & 1];
}

void CIDT_Gen2_PacketGenDlgLogic::TakeCapture(const std::vector<uint8_t>& captured, const uint8_t* sent,
                                              uint32_t length, uint32_t requested)
{
    // Bytes 1 to 3 (priority, TT and FType, and the IDs) tell a response from the packet looped back.
    if (length >= 4 && std::equal(captured.begin() + 1, captured.begin() + 4, sent + 1))
    {
        GetUserPrompt().MessageBox("A copy of the transmitted packet was received.", kCaption,
                                   MB_OK | MB_ICONINFORMATION);
        return;
    }
    m_packet.SetAutoCrc(false);
    // A response with data does not say how much: it carries what the request asked for.
    m_packet.LoadImage(captured.data(), static_cast<uint32_t>(captured.size()),
                       requested ? std::optional<uint32_t>(requested) : std::nullopt);
    const uint8_t* image = nullptr;
    uint32_t imageLength = 0;
    if (!m_packet.GetPacketImage(&image, &imageLength))
    {
        GetUserPrompt().MessageBox("Unable to parse response packet.", kCaption, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // From here on m_packet holds the response and its new entry is the edited one, so
    // UpdateEdited leaves the request's entry alone.
    Append(CPacketFile::EntryText(image, imageLength));
    m_edited = m_entries.back().item;
}
