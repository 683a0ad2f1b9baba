#pragma once

#include "ProbeAutomation.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QString>

// One automation object of the running Tarnwick on the session bus (com.hollisden.Tarnwick): made by
// the factory's Create, released when this goes. Flash calls wait as long as a piece can take to write
// (the bus's usual 25 s is too short for that), so a slow write is never reported as failed while
// Tarnwick goes on writing.
class CDBusProbeAutomation : public IProbeAutomation
{
public:
    static constexpr int kCallTimeoutMs = 25000;
    static constexpr int kFlashTimeoutMs = 180000;

    // nullptr with the reason in error when there is no bus or no Tarnwick on it.
    static std::unique_ptr<IProbeAutomation> Create(std::string& error);
    static ProbeAutomationFactory Factory();

    CDBusProbeAutomation(QDBusConnection bus, QString path);
    ~CDBusProbeAutomation() override;

    bool IsConnected(bool& connected) override;
    bool MaintRead(uint32_t localPort, uint32_t destId, uint32_t hopCount, uint32_t offset,
                   uint32_t wordCount, uint32_t stride, std::vector<int32_t>& words) override;
    bool FlashWrite(uint32_t addressHigh, uint32_t addressLow, const std::vector<uint8_t>& bytes) override;
    bool FlashRead(uint32_t addressHigh, uint32_t addressLow, uint32_t byteCount,
                   std::vector<uint8_t>& bytes) override;
    bool GetOstrel(uint32_t byteCount, std::vector<uint8_t>& bytes) override;
    bool SetOstrel(const std::vector<uint8_t>& bytes) override;
    bool GetLastError(int32_t& status) override;
    bool GetLastErrorString(std::string& text) override;
    std::string NoAnswer() const override { return m_noAnswer; }

private:
    // The reply's arguments; false for an error reply or none.
    bool Call(const char* method, const QVariantList& arguments, QVariantList& results,
              int timeoutMs = kCallTimeoutMs);
    bool CallBytes(const char* method, const QVariantList& arguments, std::vector<uint8_t>& bytes,
                   int timeoutMs);

    QDBusConnection m_bus;
    QString m_path;
    std::string m_noAnswer;
};
