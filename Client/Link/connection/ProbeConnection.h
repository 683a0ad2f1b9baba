#pragma once

#include "ConnectionKind.h"
#include "LinkSyncState.h"
#include "ProbeLinkSettings.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <sys/types.h>

class CRS232CommsManager;

// The one link to a target: a TCP or UDP socket to a probe's server, a serial line, or a direct JTAG,
// I2C or PCIe link, for which this object only records that the link is open. It moves raw bytes for
// the probe protocol; every wait is bounded, and failures other than time-outs are shown to the user.
class CProbeConnection
{
public:
    CProbeConnection();
    ~CProbeConnection();
    CProbeConnection(const CProbeConnection&) = delete;
    CProbeConnection& operator=(const CProbeConnection&) = delete;

    void Init();
    bool IsConnected() const;

    // Set before Connect.
    void SetSerialParams(int32_t comPort) { m_comPort = comPort; }
    void SetJtagDevice(int32_t chainDeviceIndex) { m_jtagDevice = chainDeviceIndex; }
    // packed = address << 16 | channel << 8 | device class.
    void SetI2CParams(bool sevenBit, uint32_t packed);
    void SetPcieBoard(uint16_t boardIndex) { m_pcieBoard = boardIndex; }
    uint16_t GetPcieBoard() const { return m_pcieBoard; }
    // Ports and broadcast address for this object instead of the stored settings.
    void SetLinkSettings(const ProbeLinkSettings& settings) { m_settingsOverride = settings; }

    // Opens a link of kind (0..7) to the server (IPv4, host order); false when already connected.
    bool Connect(int32_t kind, uint32_t serverAddress);
    bool Send(const uint8_t* bytes, uint32_t count);
    // Reads exactly count bytes, waiting up to the given time for each piece. On false, count says
    // how many arrived; LastReceiveTimedOut tells a silent time-out from a reported failure.
    bool Receive(uint8_t* buffer, uint32_t& count, int32_t seconds, int32_t microseconds);
    bool SendBroadcast(const uint8_t* bytes, uint32_t count);
    // One datagram and its sender; a datagram longer than count is dropped and gives false. On false,
    // LastReceiveTimedOut says whether nothing came at all.
    bool ReceiveFrom(uint8_t* buffer, uint32_t& count, int32_t seconds, int32_t microseconds,
                     uint32_t& senderAddress);
    bool Shutdown();
    bool Disconnect();
    // A bound on a whole reply, on top of the wait for each piece: until it is cleared, no Receive
    // waits past the deadline, so a peer that trickles a reply cannot hold the caller for ever.
    void SetReplyDeadline(std::chrono::steady_clock::time_point deadline) { m_deadline = deadline; }
    void ClearReplyDeadline() { m_deadline.reset(); }
    // Closes the link after a reply that breaks the protocol's layouts (the stream cannot be kept in
    // step with such a peer) and tells the user why.
    void CloseBadLink(const std::string& reason);
    // Drops what has arrived and not been read (a late reply to an exchange that timed out), so it
    // is never taken as the answer to the next request; the number of bytes dropped.
    uint32_t DiscardPendingInput();
    // Whether this link may be out of step; every exchange on it reads and updates it. A new link
    // starts in step.
    LinkSyncState& Sync() { return m_sync; }

    int32_t GetKind() const { return m_kind; }
    // The recording target is entered and left by setting the kind directly.
    void SetKind(int32_t kind) { m_kind = kind; }
    bool LastReceiveTimedOut() const { return m_timedOut; }
    uint32_t GetServerAddress() const { return m_serverAddress; }
    // The local port of the socket (0 without one).
    uint16_t GetLocalPort() const;
    int32_t GetJtagDevice() const { return m_jtagDevice; }
    int32_t GetI2CSlot() const { return m_i2cSlot; }
    uint16_t GetI2CAddress() const { return m_i2cAddress; }
    uint32_t GetPcieHandle() const { return m_pcieHandle; }

private:
    bool Open();
    bool OpenTcp();
    bool OpenBroadcastSender();
    bool OpenBroadcastReceiver();
    bool OpenUdp();
    bool OpenRS232();
    bool OpenJtag();
    bool OpenI2C();
    bool OpenPcie();
    bool CreateSocket(int type, const char* failureText);
    bool BindAny(uint16_t port);
    void CloseDirectLinks();
    bool SendAll(const uint8_t* bytes, uint32_t count);
    bool ReceiveSocket(uint8_t* buffer, uint32_t& count, int32_t seconds, int32_t microseconds);
    int WaitReadable(int32_t seconds, int32_t microseconds);
    // The request/reply sockets read with a receive time-out instead of a wait before each read;
    // every other read and every send on them says MSG_DONTWAIT.
    void UseBlockingReads();
    // One recv of what has come, waiting at most waitMs for it; -1 with EAGAIN when nothing came.
    ssize_t ReceivePiece(uint8_t* at, uint32_t missing, int waitMs, int flags);
    // The wait for the next piece: the given time, cut to what is left before the reply deadline.
    int PieceTimeoutMs(int32_t seconds, int32_t microseconds) const;

    int32_t m_kind = CONN_TCP;
    int32_t m_jtagDevice = -1;
    bool m_i2cSevenBit = true;
    uint16_t m_i2cChannel = 0;
    uint16_t m_i2cAddress = 0;
    uint16_t m_i2cClass = 0;
    int32_t m_i2cSlot = -1;
    uint32_t m_pcieHandle = 0;
    uint16_t m_pcieBoard = 0;
    int m_socket = -1;
    uint32_t m_serverAddress = 0;
    std::unique_ptr<CRS232CommsManager> m_serial;
    int32_t m_comPort = -1;
    bool m_jtagOpen = false;
    bool m_i2cOpen = false;
    bool m_pcieOpen = false;
    bool m_timedOut = false;
    int m_receiveWaitMs = -1; // the socket's receive time-out as last set; -1 = not set
    LinkSyncState m_sync;
    ProbeLinkSettings m_settings;
    std::optional<ProbeLinkSettings> m_settingsOverride;
    std::optional<std::chrono::steady_clock::time_point> m_deadline;
};
