// Ostrel end to end: a real tarnwick on the private session bus (the test runs under dbus-run-session),
// connected to a simulated Probe 2.1 in this process, driven through the tool's window.
#include "DBusProbeAutomation.h"
#include "OstrelDlg.h"
#include "ProbeSettingsBlock.h"
#include "RioRegisters.h"
#include "ScreenShot.h"
#include "ScriptedPrompt.h"
#include "SettingsStore.h"
#include "SimHostRegisters.h"
#include "SimProbeServer.h"
#include "TemporarySettings.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QThread>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace
{
namespace fs = std::filesystem;
using Region = CSimProbeFlash::Region;

// The simulated probe and the tarnwick connected to it, shared by the tests of this file.
struct RunningTarnwick
{
    explicit RunningTarnwick(uint16_t assemblyId)
        : probe(
              [assemblyId]
              {
                  ProbeSimConfig config;
                  config.assemblyId = assemblyId;
                  return config;
              }())
    {
    }
    CSimProbeServer probe;
    fs::path folder;
    QProcess tarnwick;

    bool Start(std::string& why)
    {
        std::string pattern = (fs::temp_directory_path() / "ostrel-bus-XXXXXX").string();
        if (!mkdtemp(pattern.data()) || !probe.Start(why))
            return false;
        folder = pattern;
        // The started tarnwick keeps its settings here, and never checks for updates on its own.
        setenv("TARNWICK_CONFIG_HOME", folder.c_str(), 1);
        ResetSettingsStore();
        WriteRegDword("SystemSettings", "CheckForUpdates", 0, HIVE_USER);
        unsetenv("TARNWICK_CONFIG_HOME");
        ResetSettingsStore();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TARNWICK_CONFIG_HOME"), QString::fromStdString(folder.string()));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        tarnwick.setProcessEnvironment(environment);
        tarnwick.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        tarnwick.start(QStringLiteral(TARNWICK_PROGRAM),
                       {QStringLiteral("--tcp"), QStringLiteral("127.0.0.1:%1").arg(probe.TcpPort())});
        if (!tarnwick.waitForStarted(10000))
        {
            why = "tarnwick did not start";
            return false;
        }
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 20000)
        {
            std::string error;
            bool connected = false;
            if (auto automation = CDBusProbeAutomation::Create(error);
                automation && automation->IsConnected(connected) && connected)
                return true;
            QThread::msleep(100);
        }
        why = "tarnwick did not connect";
        return false;
    }
    ~RunningTarnwick()
    {
        tarnwick.terminate();
        if (!tarnwick.waitForFinished(5000))
            tarnwick.kill();
        tarnwick.waitForFinished(2000);
        probe.Stop();
        fs::remove_all(folder);
    }
};

RunningTarnwick* g_running = nullptr;

// Tests of one probe model: each suite starts its own simulator and tarnwick and stops them at its end.
template <uint16_t kAssemblyId>
class OstrelOver : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        g_running = new RunningTarnwick(kAssemblyId);
        std::string why;
        if (!g_running->Start(why))
            ADD_FAILURE() << why;
    }
    static void TearDownTestSuite()
    {
        delete g_running;
        g_running = nullptr;
    }
    void SetUp() override
    {
        ASSERT_EQ(g_running->tarnwick.state(), QProcess::Running);
        WriteRegString("Directories", "ProbeLogDir", m_settings.Folder().string(), HIVE_USER);
        Probe().HostRegisters().SetRegister(RioReg::AssemblyIdentity, uint32_t{kAssemblyId} << 16 | 0x006A);
        m_dialog.Start();
    }

public:
    COstrelDlg& Dialog() { return m_dialog; }
    CScriptedPrompt& Prompt() { return m_prompt; }
    std::string File(const std::string& name, const std::string& bytes)
    {
        const fs::path path = m_settings.Folder() / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }
    CSimProbeFlash& Flash() { return g_running->probe.Probe().ProbeFlash(); }
    CSimProbe& Probe() { return g_running->probe.Probe(); }
    std::string ImageFile(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        const fs::path path = m_settings.Folder() / name;
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
        return path.string();
    }
    bool LogHas(const std::string& line) const
    {
        return !m_dialog.LogList()->findItems(QString::fromStdString(line), Qt::MatchExactly).isEmpty();
    }

    CTemporarySettings m_settings;
    CScriptedPrompt m_prompt;
    COstrelDlg m_dialog{CDBusProbeAutomation::Factory(), {}};
};

using OstrelOverBus = OstrelOver<0x0201>;
using OstrelOverBusProbe1 = OstrelOver<0x0001>;

std::vector<uint8_t> Image(size_t size)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = uint8_t(i * 13 + i / 251);
    return bytes;
}

// Writes the file as the user picks it and checks that the probe's region holds image and no more.
template <typename Fixture>
void WriteAndCompare(Fixture& t, ImageKind kind, const std::string& name, const std::string& file,
                     const std::vector<uint8_t>& image, Region region, const char* success)
{
    EXPECT_FALSE(t.Dialog().UpdateButton(kind)->isEnabled());
    t.Dialog().PathEdit(kind)->setText(QString::fromStdString(t.File(name, file)));
    ASSERT_TRUE(t.Dialog().UpdateButton(kind)->isEnabled()) << name;
    t.Dialog().UpdateButton(kind)->click();
    ASSERT_TRUE(t.LogHas(success)) << name << ": " << t.Prompt().LastText();
    const std::vector<uint8_t> bytes = t.Flash().RegionBytes(region);
    ASSERT_GT(bytes.size(), image.size());
    EXPECT_TRUE(std::equal(image.begin(), image.end(), bytes.begin())) << name;
    EXPECT_EQ(bytes[image.size()], 0xFF) << name;
}

TEST_F(OstrelOverBus, WritesEachImageThatReadsBackEqual)
{
    EXPECT_EQ(m_dialog.windowTitle(), QStringLiteral("Tarnwick Probe 2.1 Configuration Tool"));
    const std::vector<uint8_t> boot = Image(10000), server2 = Image(40000);
    std::vector<uint8_t> server = Image(20000);
    server[0] = 0x7F, server[1] = 'E', server[2] = 'L', server[3] = 'F';
    const auto text = [](const std::vector<uint8_t>& b) { return std::string(b.begin(), b.end()); };
    WriteAndCompare(*this, ImageKind::Bootloader, "boot.bin", text(boot), boot, Region::Bootloader,
                    "    Bootloader has been flashed successfully.");
    WriteAndCompare(*this, ImageKind::Server, "server.out", text(server), server, Region::Server,
                    "    Server has been flashed successfully.");
    WriteAndCompare(*this, ImageKind::Server2, "server2.bin", text(server2), server2, Region::Server2,
                    "    Server has been flashed successfully.");
}

TEST_F(OstrelOverBusProbe1, WritesTheTiHexImagesThatReadBackEqual)
{
    EXPECT_EQ(m_dialog.windowTitle(), QStringLiteral("Tarnwick Probe 1 Configuration Tool"));
    EXPECT_FALSE(m_dialog.PathEdit(ImageKind::Server2)->isEnabled());
    const auto hex = [](uint32_t address, const std::vector<uint8_t>& bytes)
    {
        std::string text = "\x02\n$A" + QString::number(address, 16).toStdString() + ",\n";
        for (size_t i = 0; i < bytes.size(); ++i)
            text += QStringLiteral("%1").arg(bytes[i], 2, 16, QLatin1Char('0')).toStdString() +
                    (i % 16 == 15 ? "\n" : " ");
        return text + "\n\x03\n";
    };
    const std::vector<uint8_t> boot = Image(4000), server = Image(9000);
    WriteAndCompare(*this, ImageKind::Bootloader, "boot.hex", hex(0xB0000000, boot), boot, Region::Bootloader,
                    "    Bootloader has been flashed successfully.");
    WriteAndCompare(*this, ImageKind::Server, "server.hex", hex(0xB0001000, server), server, Region::Server,
                    "    Server has been flashed successfully.");
}

TEST_F(OstrelOverBus, AnotherProbeBehindTarnwickGetsNothingWritten)
{
    const std::vector<uint8_t> before = Flash().RegionBytes(Region::Bootloader);
    Probe().HostRegisters().SetRegister(RioReg::AssemblyIdentity,
                                        0x0001006A); // Tarnwick reconnected elsewhere
    m_dialog.PathEdit(ImageKind::Bootloader)
        ->setText(QString::fromStdString(ImageFile("boot.bin", Image(10000))));
    m_dialog.UpdateButton(ImageKind::Bootloader)->click();
    EXPECT_EQ(m_prompt.LastText(),
              "The probe Tarnwick is connected to is not the Probe 2.1 this tool opened with.  "
              "Close the tool and open it again.");
    EXPECT_EQ(Flash().RegionBytes(Region::Bootloader), before);
}

TEST_F(OstrelOverBus, UpdatesTheSettingsAndRefusesABadBlock)
{
    m_dialog.RunReadSettings();
    SettingsForm form = m_dialog.Form();
    EXPECT_EQ(form.hostName, "tarnwick-probe");
    form.hostName = "lab-probe-2";
    form.ipAddress = "10.20.30.40";
    form.speed = 3;
    form.largeDevId = "BEEF";
    m_dialog.ShowForm(form);
    m_dialog.RunUpdateSettings();
    ASSERT_TRUE(LogHas("    Server settings have been flashed successfully.")) << m_prompt.LastText();
    EXPECT_TRUE(LogHas("    RIO Speed: 5.0 Gbps"));
    ProbeSettings stored;
    ASSERT_EQ(DecodeSettingsBlock(Flash().RegionBytes(Region::Settings), stored), SettingsBlockState::Valid);
    EXPECT_EQ(stored.hostName, "lab-probe-2");
    EXPECT_EQ(stored.ipAddress, "10.20.30.40");
    EXPECT_EQ(stored.largeDevId, 0xBEEF);
    SaveScreen(m_dialog, "ostrel");

    Flash().SetRegionBytes(Region::Settings, std::vector<uint8_t>(212, 0xFF));
    m_dialog.ShowForm(SettingsForm{});
    m_dialog.RunReadSettings();
    EXPECT_EQ(m_dialog.Form().hostName, "");
    m_dialog.RunUpdateSettings();
    EXPECT_EQ(Flash().RegionBytes(Region::Settings), std::vector<uint8_t>(212, 0xFF));
}
} // namespace
