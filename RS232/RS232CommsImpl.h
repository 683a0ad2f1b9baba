#pragma once

#include "RS232CommsParserListener.h"
#include "SerialPort.h"

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

class CRS232CommsMsg;
class CRS232CommsParser;
class CRS232NotifyClient;

// The serial library's working object: the port, the listener thread that feeds the client's parser,
// and the queue of parsed messages that the client's thread takes from.
class CRS232CommsImpl : public CRS232CommsParserListener
{
public:
    static constexpr size_t READ_CHUNK = 1024;
    static constexpr uint32_t READ_PAUSE_MS = 50;

    explicit CRS232CommsImpl(CRS232NotifyClient* notify);
    ~CRS232CommsImpl() override;

    bool InitComm(CRS232CommsParser* parser, int port);
    // Opens the port of that name ("COM3") and starts the listener thread.
    virtual bool Open(const std::string& portName);
    bool Write(CRS232CommsMsg& message);
    std::unique_ptr<CRS232CommsMsg> Read();
    bool Close();
    std::string LastErrorText() const;
    int LastErrorNumber() const;

    void OnMessage(CRS232CommsMsg& message) override;

private:
    void ApplySettings();
    void Listen();
    void ReadBurst();
    void StopListener();
    void SetLastError(const std::string& text, int number);

    CSerialPort m_port;
    CRS232NotifyClient* m_notify;
    CRS232CommsParser* m_parser = nullptr;
    std::mutex m_queueLock;
    std::deque<std::unique_ptr<CRS232CommsMsg>> m_queue;
    mutable std::mutex m_errorLock;
    std::string m_lastErrorText;
    int m_lastErrorNumber = 0;
    bool m_open = false;
    std::thread m_listener;
    std::atomic<bool> m_stop{false};
    int m_wake = -1; // eventfd that ends the listener's wait
};
