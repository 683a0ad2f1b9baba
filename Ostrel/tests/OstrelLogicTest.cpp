#include "OstrelLogic.h"

#include "DesktopOpener.h"
#include "FakeProbeAutomation.h"
#include "ProbeSettingsBlock.h"
#include "ScriptedPrompt.h"
#include "SettingsForm.h"
#include "TemporarySettings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

namespace
{
// A block written by hand at the documented offsets.
std::vector<uint8_t> HandMadeBlock(uint8_t marker = 2)
{
    std::vector<uint8_t> b(212, 0);
    b[2] = marker;
    b[3] = 0; // static
    std::memcpy(&b[4], "10.0.0.7", 8);
    std::memcpy(&b[20], "255.255.0.0", 11);
    std::memcpy(&b[36], "0.0.0.0", 7);
    std::memcpy(&b[52], "lab.example", 11);
    std::memcpy(&b[116], "probe-7", 7);
    std::memcpy(&b[180], "10.0.0.1", 8);
    const uint8_t mac[6] = {0x02, 0x11, 0x22, 0x33, 0x44, 0x55};
    std::memcpy(&b[196], mac, 6);
    b[204] = 3;
    b[205] = b[209] = 0x12;
    b[206] = b[210] = 0x34;
    b[207] = b[211] = 0x12;
    uint32_t sum = 0;
    for (size_t i = 2; i < 212; ++i)
        sum += b[i];
    b[0] = uint8_t(sum);
    b[1] = uint8_t(sum >> 8);
    return b;
}

class OstrelLogic : public testing::Test
{
protected:
    OstrelLogic()
    {
        COstrelLog::SetFolder(m_settings.Folder().string());
        m_probe.block = HandMadeBlock();
    }
    std::string File(const std::string& name, const std::string& bytes)
    {
        const std::string path = (m_settings.Folder() / name).string();
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    bool OpenAs(uint32_t assembly)
    {
        m_probe.assembly = assembly;
        return m_logic.Open();
    }
    std::string LogText() const
    {
        std::string text;
        for (const std::string& line : m_lines)
            text += line + "\n";
        return text;
    }

    CTemporarySettings m_settings;
    CScriptedPrompt m_prompt;
    FakeProbe m_probe;
    std::vector<std::string> m_lines;
    COstrelLog m_log{[this](const std::string& line) { m_lines.push_back(line); }};
    COstrelLogic m_logic{CFakeProbeAutomation::Factory(m_probe), m_log, "probe.local"};
};

TEST(ProbeSettingsBlock, ReadsTheDocumentedOffsetsAndWritesThemBack)
{
    ProbeSettings s;
    ASSERT_EQ(DecodeSettingsBlock(HandMadeBlock(), s), SettingsBlockState::Valid);
    EXPECT_EQ(s.ipAddress, "10.0.0.7");
    EXPECT_EQ(s.ipMask, "255.255.0.0");
    EXPECT_EQ(s.gateway, "10.0.0.1");
    EXPECT_EQ(s.hostName, "probe-7");
    EXPECT_EQ(s.mac[5], 0x55);
    EXPECT_EQ(s.speed, 3);
    EXPECT_EQ(s.smallDevId, 0x12);
    EXPECT_EQ(s.largeDevId, 0x1234);
    EXPECT_EQ(EncodeSettingsBlock(s, "lab.example"), HandMadeBlock());
    std::vector<uint8_t> bad = HandMadeBlock();
    bad[100] ^= 1;
    EXPECT_EQ(DecodeSettingsBlock(bad, s), SettingsBlockState::BadChecksum);
    EXPECT_EQ(DecodeSettingsBlock(HandMadeBlock(3), s), SettingsBlockState::BadMarker);
    EXPECT_EQ(DecodeSettingsBlock(std::vector<uint8_t>(212, 0xFF), s), SettingsBlockState::BadChecksum);
}

TEST(ProbeSettingsBlock, LogsTheSpeedEachCodeMeans)
{
    ProbeSettings s;
    for (const auto& [code, line] :
         std::vector<std::pair<uint8_t, std::string>>{{0, "    RIO Speed: 3.125 Gbps"},
                                                      {1, "    RIO Speed: 2.5 Gbps"},
                                                      {2, "    RIO Speed: 1.25 Gbps"},
                                                      {3, "    RIO Speed: 5.0 Gbps"}})
    {
        s.speed = code;
        EXPECT_EQ(SettingsLogLines(s)[8], line);
    }
}

TEST(SettingsForm, ChecksEveryFieldInItsRange)
{
    ProbeSettings current;
    ASSERT_EQ(DecodeSettingsBlock(HandMadeBlock(), current), SettingsBlockState::Valid);
    const struct
    {
        void (*edit)(SettingsForm&);
        const char* error;
    } cases[] = {
        {[](SettingsForm& f) { f.smallDevId = "100"; }, "Invalid Small TT DevID."},
        {[](SettingsForm& f) { f.smallDevId = "1g"; }, "Invalid Small TT DevID."},
        {[](SettingsForm& f) { f.largeDevId = "10000"; }, "Invalid Large TT DevID."},
        {[](SettingsForm& f) { f.mac = {"02", "11", "22", "33", "44", "155"}; }, "Invalid MAC Address."},
        {[](SettingsForm& f) { f.mac = {"02", "", "", "", "", ""}; }, "Invalid MAC Address."},
        {[](SettingsForm& f) { f.hostName = std::string(64, 'h'); },
         "The host name must not be longer than 63 characters."},
        {[](SettingsForm& f) { f.ipAddress = "10.0.0.256"; }, "Invalid Local IP Address."},
        {[](SettingsForm& f) { f.ipMask = "255.255.0"; }, "Invalid Local IP Mask."},
        {[](SettingsForm& f) { f.dhcp = false; }, "Invalid Local IP Address."}, // static needs addresses
    };
    for (const auto& c : cases)
    {
        SettingsForm form;
        form.dhcp = true;
        c.edit(form);
        const SettingsMerge merge = MergeSettingsForm(form, current, true);
        EXPECT_FALSE(merge.ok) << c.error;
        EXPECT_EQ(merge.error, c.error);
    }
    SettingsForm longest;
    longest.dhcp = true;
    longest.hostName = std::string(63, 'h');
    EXPECT_TRUE(MergeSettingsForm(longest, current, true).ok);
}

TEST_F(OstrelLogic, OpensWithTheModelOfTheAssemblyIdentity)
{
    EXPECT_TRUE(OpenAs(0x0201006A));
    EXPECT_EQ(m_logic.Model(), ProbeModel::Probe21);
    m_probe.connected = false;
    EXPECT_FALSE(m_logic.Open());
    EXPECT_EQ(m_prompt.LastText(),
              "Tarnwick is currently not connected to the Probe.  Please connect and try again.");
    EXPECT_NE(LogText().find("    Failed: Tarnwick is currently not connected to the Probe.\n"),
              std::string::npos);
}

TEST_F(OstrelLogic, ABadImageIsRefusedBeforeTarnwickIsAsked)
{
    ASSERT_TRUE(OpenAs(0x0001006A));
    const int created = m_probe.created;
    std::string big = "\x02\n$AB0000000,\n";
    for (int i = 0; i < 4097; ++i)
        big += "00 ";
    EXPECT_FALSE(m_logic.UpdateImage(ImageKind::Bootloader, File("big.hex", big)));
    EXPECT_EQ(m_probe.created, created);
    EXPECT_TRUE(m_probe.writes.empty());
    EXPECT_EQ(m_prompt.LastText(), "Bootloader image is too big to fit into flash memory.");
    EXPECT_NE(LogText().find("    Failed: Bootloader image is too big to fit into flash memory."),
              std::string::npos);
}

TEST_F(OstrelLogic, EveryFlashWriteAsksFirstTheBootLoaderToo)
{
    ASSERT_TRUE(OpenAs(0x0001006A));
    m_prompt.QueueAnswer(IDCANCEL);
    EXPECT_FALSE(m_logic.UpdateImage(ImageKind::Bootloader, File("b.hex", "\x02\n$AB0000000,\nA5 5A\n")));
    EXPECT_TRUE(m_probe.writes.empty());
    EXPECT_EQ(m_prompt.Messages().back().text.rfind("About to begin bootloader update.", 0), 0u);
    EXPECT_TRUE(m_logic.UpdateImage(ImageKind::Bootloader, File("b.hex", "\x02\n$AB0000000,\nA5 5A\n")));
    EXPECT_EQ(m_probe.writes, (std::vector<std::pair<uint32_t, uint32_t>>{{0xFFFFFFFF, 0xB0000000}}));
    EXPECT_NE(LogText().find("    Bootloader has been flashed successfully.\n"), std::string::npos);
}

TEST_F(OstrelLogic, FailuresOfAWriteAreReportedNeverSuccess)
{
    const std::string image(40000, 's');
    const struct
    {
        const char* name;
        void (*arrange)(FakeProbe&);
        const char* message;
    } cases[] = {
        {"another probe", [](FakeProbe& p) { p.assemblyAfterFirstRead = {0x0001006A}; },
         "The probe Tarnwick is connected to is not the Probe 2.1 this tool opened with.  Close the tool and "
         "open it "
         "again."},
        {"refused write", [](FakeProbe& p) { p.failWriteAt = 1; },
         "Flash Write failed with error -58 - 'Failure sending flash write request to Probe'"},
        {"no answer", [](FakeProbe& p) { p.noAnswerOnWrite = true; },
         "Flash Write failed.  No answer from Tarnwick: the call timed out"},
        {"read back differs", [](FakeProbe& p) { p.corruptReadBack = true; },
         "The flash read back differs from the image at byte offset 0.  The probe's Server 2 is not as "
         "written."},
    };
    for (const auto& c : cases)
    {
        m_probe = FakeProbe{};
        ASSERT_TRUE(OpenAs(0x0201006A));
        c.arrange(m_probe);
        EXPECT_FALSE(m_logic.UpdateImage(ImageKind::Server2, File("s2.bin", image))) << c.name;
        EXPECT_EQ(m_prompt.LastText(), c.message) << c.name;
        EXPECT_EQ(LogText().find("Server has been flashed successfully"), std::string::npos) << c.name;
    }
}

TEST_F(OstrelLogic, SettingsLeftEmptyKeepTheCurrentValuesWithAFreshChecksum)
{
    ASSERT_TRUE(OpenAs(0x0001006A));
    SettingsForm form;
    form.dhcp = true;
    ProbeSettings written;
    ASSERT_TRUE(m_logic.UpdateSettings(form, written)) << m_prompt.LastText();
    std::vector<uint8_t> expected = HandMadeBlock();
    std::memset(&expected[52], 0, 64);
    std::memcpy(&expected[52], "probe.local", 11);
    expected[3] = 1;
    expected[207] = expected[211] = 0x12; // the large ID keeps both bytes
    ProbeSettings back;
    ASSERT_EQ(DecodeSettingsBlock(m_probe.block, back), SettingsBlockState::Valid);
    EXPECT_EQ(m_probe.block[3], 1);
    EXPECT_EQ(back.ipAddress, "10.0.0.7");
    EXPECT_EQ(back.hostName, "probe-7");
    EXPECT_EQ(back.largeDevId, 0x1234);
    EXPECT_EQ(SettingsBlockChecksum(m_probe.block.data()), back.checksum);
    EXPECT_NE(LogText().find("    RIO Speed: 5.0 Gbps\n    Small DevID: 12\n    Large DevID: 1234\n"),
              std::string::npos);
}

TEST_F(OstrelLogic, ABadBlockIsNeverWrittenBackAsValid)
{
    ASSERT_TRUE(OpenAs(0x0001006A));
    m_probe.block = std::vector<uint8_t>(212, 0xFF); // erased
    ProbeSettings settings;
    EXPECT_FALSE(m_logic.ReadSettings(settings));
    SettingsForm form;
    form.dhcp = true;
    ProbeSettings written;
    EXPECT_FALSE(m_logic.UpdateSettings(form, written));
    EXPECT_EQ(m_probe.block, std::vector<uint8_t>(212, 0xFF));
    // Every field given: a new block may be written.
    form = FormFromSettings(
        ProbeSettings{false, "10.1.1.2", "255.0.0.0", "10.1.1.1", "p", {1, 2, 3, 4, 5, 6}, 2, 5, 6});
    ASSERT_TRUE(m_logic.UpdateSettings(form, written)) << m_prompt.LastText();
    EXPECT_EQ(written.ipAddress, "10.1.1.2");
    EXPECT_EQ(written.speed, 2);
}
} // namespace

namespace
{
class CFailingOpener : public CDesktopOpener
{
public:
    CFailingOpener() : m_previous(SetDesktopOpener(this)) {}
    ~CFailingOpener() override { SetDesktopOpener(m_previous); }
    int32_t Open(const std::string&) override { return result; }
    int32_t result = SHELL_SUCCESS;

private:
    CDesktopOpener* m_previous;
};

TEST_F(OstrelLogic, ViewLogNamesWhatKeptTheLogFromOpening)
{
    CFailingOpener opener;
    const std::string path = COstrelLog::FilePath();
    EXPECT_EQ(path, (m_settings.Folder() / "Tarnwick_Probe_Log.txt").string());
    EXPECT_TRUE(m_logic.ViewLog());
    EXPECT_TRUE(m_prompt.Texts().empty());
    for (const auto& [result, text] : std::vector<std::pair<int32_t, std::string>>{
             {SHELL_FILE_NOT_FOUND, "Error:  File not found: '" + path + "'"},
             {SHELL_ACCESS_DENIED, "Error: Access denied: '" + path + "'"},
             {SHELL_NO_ASSOCIATION, "Error: No application associated with the file: '" + path + "'"}})
    {
        opener.result = result;
        EXPECT_FALSE(m_logic.ViewLog());
        EXPECT_EQ(m_prompt.LastText(), text);
    }
}

TEST_F(OstrelLogic, WithoutTarnwickNothingIsTried)
{
    COstrelLogic alone(
        [](std::string& error) -> std::unique_ptr<IProbeAutomation>
        {
            error = "Is Tarnwick running?";
            return nullptr;
        },
        m_log, "probe.local");
    EXPECT_FALSE(alone.Open());
    EXPECT_EQ(alone.Model(), ProbeModel::None);
    EXPECT_EQ(m_prompt.LastText(), "Unable to communicate with Tarnwick.  Is Tarnwick running?");
    EXPECT_NE(LogText().find("    Failed: Unable to communicate with Tarnwick."), std::string::npos);
    // Without a model no image has a rule, so nothing is written.
    EXPECT_FALSE(alone.UpdateImage(ImageKind::Server, File("s.out", "\x7F"
                                                                    "ELF")));
}
} // namespace
