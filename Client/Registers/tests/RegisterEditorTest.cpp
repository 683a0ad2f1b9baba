// The register editor against the simulated fabric through the real CRioHal: what is read and written,
// in which order and with which values; field edits in every base; the recorder and watch requests.
#include "RegisterEditor.h"
#include "NumberNotation.h"
#include "PERegisterValueList.h"
#include "RegisterAccess.h"
#include "RioHal.h"
#include "SettingsStore.h"
#include "SimulatedFabric.h"
#include "TestLibrary.h"
#include "UserPrompt.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
constexpr uint32_t kPort1Control = 0x15C + 0x20;
constexpr uint32_t kSwitch = 1;
constexpr uint32_t kEndpoint = 2;

class RegisterEditorTest : public SimulatedFabric
{
protected:
    void SetUp() override
    {
        SimulatedFabric::SetUp();
        editor.SetConnectedFlag(&connected);
        editor.SetModifiedFlag(&modified);
    }

    // Accesses of the fabric at offset since the last ClearTrace: "R" or "W=value".
    std::vector<std::string> AccessesAt(uint32_t offset)
    {
        return Fabric(
            [&](CSimFabric& f)
            {
                std::vector<std::string> out;
                for (const SimAccess& a : f.Trace())
                    if (a.ulOffset == offset)
                        out.push_back(a.bWrite ? "W=" + std::to_string(a.ulValue) : "R");
                return out;
            });
    }
    void ClearTrace()
    {
        Fabric(
            [](CSimFabric& f)
            {
                f.ClearTrace();
                return 0;
            });
    }
    void SetDevice(uint32_t pe, uint32_t offset, uint32_t value)
    {
        Fabric(
            [&](CSimFabric& f)
            {
                f.PE(pe).Write(offset, value, 0);
                return 0;
            });
    }

    CTestLibrary library;
    CRegisterEditor editor{*CRioHal::GetInstance(), library, routes};
};
} // namespace

TEST_F(RegisterEditorTest, ReadChangeAFieldAndWriteReachTheSimulatedSwitch)
{
    SetDevice(kSwitch, kPort1Control, 0xC0000003);
    prompt.QueueAnswer(IDYES);
    ASSERT_TRUE(editor.OpenRegister("Port Registers", 0, 1, pes[kSwitch], kAccessRapidIO));
    ASSERT_EQ(editor.Entries().size(), 1u);
    EXPECT_EQ(editor.Entries()[0].Offset, kPort1Control);
    EXPECT_EQ(editor.Entries()[0].DisplayName(), "Port 1 Control CSR");
    ASSERT_NE(editor.Entries()[0].StoredValue(), nullptr);
    EXPECT_EQ(editor.Entries()[0].StoredValue()->Value, 0xC0000003u);

    ClearTrace();
    ASSERT_TRUE(editor.BeginFieldEdit(0, 1)); // Output Port Enable, bit 22 of the word
    EXPECT_EQ(editor.CurrentEdit()->valueText, "0");
    EXPECT_TRUE(editor.CommitEdit("1"));
    EXPECT_EQ(DeviceRegister(kSwitch, kPort1Control), 0xC0400003u);
    // Read just before the write, the write, the read-back.
    EXPECT_EQ(AccessesAt(kPort1Control), (std::vector<std::string>{"R", "W=3225419779", "R"}));
    EXPECT_EQ(editor.Entries()[0].StoredValue()->Value, 0xC0400003u);
    EXPECT_FALSE(editor.Entries()[0].StoredValue()->Modified);
    EXPECT_TRUE(modified);
}

TEST_F(RegisterEditorTest, AnEditOnARegisterNeverReadKeepsItsOtherFields)
{
    // A remembered No to "Upload this register?": nothing is read when the register opens.
    WriteRegDword("Messages", "UploadEditRegsDontAsk", 1, HIVE_USER);
    WriteRegDword("Messages", "UploadEditRegsResponse", IDNO, HIVE_USER);
    SetDevice(kSwitch, kPort1Control, 0x80000601);
    ClearTrace();
    ASSERT_TRUE(editor.OpenRegister("Port Registers", 0, 1, pes[kSwitch], kAccessRapidIO));
    EXPECT_TRUE(AccessesAt(kPort1Control).empty());
    EXPECT_TRUE(prompt.Texts().empty());
    EXPECT_EQ(editor.Entries()[0].StoredValue(), nullptr);

    ASSERT_TRUE(editor.BeginFieldEdit(0, 3)); // Lockout Count, bits 19:16
    EXPECT_TRUE(editor.CommitEdit("Ah"));
    EXPECT_EQ(DeviceRegister(kSwitch, kPort1Control), 0x800A0601u);
}

TEST_F(RegisterEditorTest, TheWriteTakesTheOtherFieldsFromTheDeviceNotAStaleStoredValue)
{
    prompt.QueueAnswer(IDYES);
    SetDevice(kSwitch, kPort1Control, 0x00000001);
    ASSERT_TRUE(editor.OpenRegister("Port Registers", 0, 1, pes[kSwitch], kAccessRapidIO));
    SetDevice(kSwitch, kPort1Control, 0x00000002); // changed behind the editor's back
    ASSERT_TRUE(editor.BeginFieldEdit(0, 2));      // Input Port Enable, bit 21
    EXPECT_TRUE(editor.CommitEdit("1"));
    EXPECT_EQ(DeviceRegister(kSwitch, kPort1Control), 0x00200002u);
}

TEST_F(RegisterEditorTest, ADuplicateOpenIsCheckedBeforeAnyUpload)
{
    prompt.QueueAnswer(IDYES);
    ASSERT_TRUE(editor.OpenRegister("Command and Status Registers", 0, -1, pes[kSwitch], kAccessRapidIO));
    ClearTrace();
    modified = false;
    prompt.Clear();
    ASSERT_TRUE(editor.OpenRegister("Command and Status Registers", 0, -1, pes[kSwitch], kAccessRapidIO));
    EXPECT_EQ(editor.Entries().size(), 1u);
    EXPECT_TRUE(prompt.Texts().empty());
    EXPECT_TRUE(AccessesAt(0x6C).empty());
    EXPECT_FALSE(modified);
    // The same register of another PE is another entry.
    prompt.QueueAnswer(IDNO);
    ASSERT_TRUE(editor.OpenRegister("Command and Status Registers", 0, -1, pes[kEndpoint], kAccessRapidIO));
    EXPECT_EQ(editor.Entries().size(), 2u);
}

TEST_F(RegisterEditorTest, OpeningFailuresAreReportedAsInternalErrors)
{
    EXPECT_FALSE(editor.OpenRegister("No Such Block", 0, -1, pes[kSwitch], kAccessRapidIO));
    EXPECT_EQ(prompt.LastText(), "Unable to find register block\n\n'No Such Block'");
    EXPECT_EQ(prompt.Messages().back().caption, "Internal Error");
    library.missing = true;
    EXPECT_FALSE(editor.OpenRegister("Port Registers", 0, -1, pes[kSwitch], kAccessRapidIO));
    EXPECT_EQ(prompt.LastText(), "Unable to load register info.");
    library.missing = false;
    // A set index beyond the block's sets: no set name and no set offset.
    prompt.QueueAnswer(IDNO);
    ASSERT_TRUE(editor.OpenRegister("Port Registers", 0, 7, pes[kSwitch], kAccessRapidIO));
    EXPECT_EQ(editor.Entries()[0].Offset, 0x15Cu);
    EXPECT_EQ(editor.Entries()[0].SetName, "");
}

TEST_F(RegisterEditorTest, FieldEditsInEveryBase)
{
    const CRegister& control = *library.library.FindBlock("Port Registers")->GetRegister(0);
    const CBitField& lockout = *control.GetBitField(3); // 4 bits at word bits 19:16
    const CBitField& enable = *control.GetBitField(1);  // 1 bit at word bit 22
    struct Case
    {
        int32_t base;
        const char* text;
        const CBitField* field;
        uint32_t before;
        bool parses;
        uint32_t after;
    };
    const Case cases[] = {
        {16, "1Fh", &lockout, 0x00000000, true, 0x000F0000}, // bits beyond the field are dropped
        {16, "5", &lockout, 0xFFFFFFFF, true, 0xFFF5FFFF},
        {16, "A", &lockout, 0, true, 0x000A0000},    // shown in hexadecimal, read in hexadecimal
        {10, "12", &lockout, 0, true, 0x000C0000},   // decimal
        {2, "101", &lockout, 0, true, 0x00050000},   // binary digits in a binary window
        {16, "101b", &lockout, 0, true, 0x000B0000}, // in a hexadecimal window b is a digit: 101Bh
        {16, "1", &enable, 0x00000000, true, 0x00400000},
        {16, "0", &enable, 0xFFFFFFFF, true, 0xFFBFFFFF},
        {16, "xyz", &lockout, 0, false, 0},
        {10, "", &lockout, 0, false, 0},
    };
    for (const Case& c : cases)
    {
        uint32_t value = 0;
        bool parsed = ParseDwordEntry(c.text, &value, false, c.base);
        ASSERT_EQ(parsed, c.parses) << c.text;
        if (parsed)
            EXPECT_EQ(CRegisterEditor::ReplaceField(c.before, 32, *c.field, value), c.after) << c.text;
    }
    EXPECT_EQ(CRegisterEditor::FieldValueText(2, 5, 4), "0101b");
    EXPECT_EQ(CRegisterEditor::FieldValueText(2, 1, 4), "0001");
    EXPECT_EQ(CRegisterEditor::FieldValueText(10, 12, 4), "12d");
    EXPECT_EQ(CRegisterEditor::FieldValueText(16, 255, 8), "FFh");
    EXPECT_EQ(CRegisterEditor::FieldValueText(16, 1, 8), "1");
}

TEST_F(RegisterEditorTest, BadTextKeepsEditingAndWritesNothing)
{
    prompt.QueueAnswer(IDYES);
    ASSERT_TRUE(editor.OpenRegister("Port Registers", 0, 1, pes[kSwitch], kAccessRapidIO));
    ASSERT_TRUE(editor.BeginFieldEdit(0, 3));
    ClearTrace();
    EXPECT_FALSE(editor.CommitEdit("12G"));
    EXPECT_EQ(prompt.LastText(), "Invalid data entry.");
    EXPECT_TRUE(editor.CurrentEdit().has_value());
    EXPECT_TRUE(AccessesAt(kPort1Control).empty());
    EXPECT_TRUE(editor.CommitEdit("whatever", false)); // unchanged text ends the edit without access
    EXPECT_FALSE(editor.CurrentEdit().has_value());
    EXPECT_TRUE(AccessesAt(kPort1Control).empty());
}

TEST_F(RegisterEditorTest, ValueListsAreMatchedInTheNumberNotationBothWays)
{
    std::vector<std::string> entries = {"0=None", "Ah=Ten", "11b=Three"};
    EXPECT_EQ(CRegisterEditor::FindListEntry(entries, 0), 0);
    EXPECT_EQ(CRegisterEditor::FindListEntry(entries, 10), 1);
    EXPECT_EQ(CRegisterEditor::FindListEntry(entries, 3), 2);
    EXPECT_EQ(CRegisterEditor::FindListEntry(entries, 11), -1); // "11b" is three, not eleven
    EXPECT_EQ(CRegisterEditor::FindListEntry({"1Fh=All"}, 31), 0);

    SetDevice(kSwitch, kPort1Control, 0x000A0000);
    prompt.QueueAnswer(IDYES);
    ASSERT_TRUE(editor.OpenRegister("Port Registers", 0, 1, pes[kSwitch], kAccessRapidIO));
    ASSERT_TRUE(editor.BeginFieldEdit(0, 3));
    EXPECT_EQ(editor.CurrentEdit()->listSelection, 1);
    editor.SetBase(2);
    EXPECT_EQ(editor.ChooseListEntry(2), std::optional<std::string>("0011b"));
}

TEST_F(RegisterEditorTest, ReadOnlyFieldsNeedTheToggle)
{
    prompt.QueueAnswer(IDNO);
    ASSERT_TRUE(editor.OpenRegister("Port Registers", 0, 0, pes[kSwitch], kAccessRapidIO));
    EXPECT_FALSE(editor.BeginFieldEdit(0, 0)); // Port Width is read-only
    editor.ToggleReadOnlyEdits();
    EXPECT_TRUE(editor.BeginFieldEdit(0, 0));
}

TEST_F(RegisterEditorTest, TheRecorderWritesAHeaderPerDestination)
{
    prompt.QueueAnswer(IDNO);
    prompt.QueueAnswer(IDNO);
    ASSERT_TRUE(editor.OpenRegister("Command and Status Registers", 0, -1, pes[kSwitch], kAccessRapidIO));
    ASSERT_TRUE(editor.OpenRegister("Command and Status Registers", 0, -1, pes[kEndpoint], kAccessRapidIO));
    editor.Recorder().Start();
    EXPECT_EQ(editor.Title(), "Register Editor - Recording");
    for (size_t entry : {0u, 0u, 1u})
    {
        ASSERT_TRUE(editor.BeginFieldEdit(entry, 0));
        ASSERT_TRUE(editor.CommitEdit("1234h"));
    }
    EXPECT_EQ(editor.Recorder().Stop(),
              "// The following commands were recorded for DestID FFh, HopCount 0\r\n"
              "w 6C 1234\r\n"
              "w 6C 1234\r\n"
              "// The following commands were recorded for DestID 5h, HopCount 1\r\n"
              "w 6C 1234\r\n");
    EXPECT_EQ(DeviceRegister(kEndpoint, 0x6C), 0x1234u);
    EXPECT_EQ(editor.Title(), "Register Editor");
}

TEST_F(RegisterEditorTest, WatchRequestsCarryWordPositions)
{
    prompt.QueueAnswer(IDNO);
    ASSERT_TRUE(editor.OpenRegister("Byte Registers", 0, -1, pes[kSwitch], kAccessRapidIO));
    EXPECT_FALSE(editor.MakeWatch(0, 0));
    EXPECT_EQ(prompt.LastText(), "Please upload the register first.");
    ASSERT_TRUE(editor.UploadRegister(0)) << prompt.LastText();
    auto field = editor.MakeWatch(0, 0); // bits 4:7 of an 8-bit register are word positions 28:31
    ASSERT_TRUE(field);
    EXPECT_EQ(field->MSB, 28);
    EXPECT_EQ(field->LSB, 31);
    EXPECT_EQ(field->NumBits, 4);
    auto all = editor.MakeWatch(0, -1);
    ASSERT_TRUE(all);
    EXPECT_EQ(all->FieldName, "<All>");
    EXPECT_EQ(all->MSB, 24);
    EXPECT_EQ(all->LSB, 31);

    prompt.QueueAnswer(IDYES);
    ASSERT_TRUE(editor.OpenRegister("Command and Status Registers", 0, -1, pes[kEndpoint], kAccessRapidIO));
    auto word = editor.MakeWatch(1, -1);
    ASSERT_TRUE(word);
    EXPECT_EQ(word->MSB, 0);
    EXPECT_EQ(word->LSB, 31);
    EXPECT_EQ(word->NumBits, 32);
}

TEST_F(RegisterEditorTest, IOSpaceRegistersGoByNReadAndAreNotWatched)
{
    const uint8_t bytes[4] = {0x12, 0x34, 0x56, 0x78};
    Probe().RioMemory().Write(0x2000, bytes, 4);
    prompt.QueueAnswer(IDYES);
    ASSERT_TRUE(editor.OpenRegister("Memory", 0, -1, pes[kEndpoint], kAccessRapidIO));
    ASSERT_NE(editor.Entries()[0].StoredValue(), nullptr);
    EXPECT_EQ(editor.Entries()[0].StoredValue()->Value, 0x12345678u);
    EXPECT_FALSE(editor.MakeWatch(0, -1));
    EXPECT_EQ(prompt.LastText(), "Only registers in maintenance space can be watched.");
}

TEST_F(RegisterEditorTest, AnUnsupportedAccessKindSaysSo)
{
    prompt.QueueAnswer(IDYES);
    ASSERT_TRUE(editor.OpenRegister("Command and Status Registers", 0, -1, pes[kSwitch], kAccessI2C));
    EXPECT_EQ(prompt.LastText(), "Indirect (I2C) register access is not supported for this device.");
    EXPECT_EQ(editor.Entries()[0].StoredValue(), nullptr);
}

TEST_F(RegisterEditorTest, AFailedUploadShowsTheStatusAndKeepsTheStoredValue)
{
    routes.routes[kEndpoint] = PEAddress{9, 1}; // no such ID: the request is lost
    prompt.QueueAnswer(IDNO);
    ASSERT_TRUE(editor.OpenRegister("Command and Status Registers", 0, -1, pes[kEndpoint], kAccessRapidIO));
    pes[kEndpoint].RegisterValues.AddOffsetValue(0x6C, 0x55, true);
    EXPECT_FALSE(editor.UploadRegister(0));
    EXPECT_EQ(prompt.LastText().rfind("Error ", 0), 0u) << prompt.LastText();
    EXPECT_NE(prompt.LastText().find("encountered when attempting to upload a register."), std::string::npos);
    EXPECT_EQ(editor.Entries()[0].StoredValue()->Value, 0x55u);
    EXPECT_TRUE(editor.Entries()[0].StoredValue()->Modified);
}

TEST(RegisterAccess, FailureTextsNameTheCodeAndTheAction)
{
    const CRegisterAccess access(*CRioHal::GetInstance());
    EXPECT_EQ(access.ReadFailureText(-28, CRegisterAccess::kUploading).rfind("Error 28 (", 0), 0u);
    std::string rio = access.ReadFailureText(-305, CRegisterAccess::kReadingBack);
    EXPECT_EQ(rio.rfind("Error 305 (", 0), 0u);
    EXPECT_NE(
        rio.find("attempting to read back the contents of a register.\r\n\r\nThis error is often caused by "
                 "invalid routing tables."),
        std::string::npos);
}

TEST_F(RegisterEditorTest, UploadAllAndDownloadAllGoThroughEveryOpenRegister)
{
    SetDevice(kSwitch, 0x6C, 0x11);
    SetDevice(kSwitch, kPort1Control, 0x22);
    prompt.QueueAnswer(IDNO);
    prompt.QueueAnswer(IDNO);
    prompt.QueueAnswer(IDNO);
    ASSERT_TRUE(editor.OpenRegister("Command and Status Registers", 0, -1, pes[kSwitch], kAccessRapidIO));
    ASSERT_TRUE(editor.OpenRegister("Port Registers", 0, 1, pes[kSwitch], kAccessRapidIO));
    ASSERT_TRUE(editor.OpenRegister("Port Registers", 1, 1, pes[kSwitch], kAccessRapidIO)); // never read
    ASSERT_TRUE(editor.UploadAll());
    EXPECT_EQ(editor.Entries()[0].StoredValue()->Value, 0x11u);
    EXPECT_EQ(editor.Entries()[1].StoredValue()->Value, 0x22u);
    editor.Entries()[0].StoredValue()->Value = 0x33;
    editor.Entries()[1].StoredValue()->Value = 0x44;
    pes[kSwitch].RegisterValues.RemoveAt(2); // the third has no stored value now: it is not written
    ClearTrace();
    ASSERT_TRUE(editor.DownloadAll());
    EXPECT_EQ(DeviceRegister(kSwitch, 0x6C), 0x33u);
    EXPECT_EQ(DeviceRegister(kSwitch, kPort1Control), 0x44u);
    EXPECT_TRUE(AccessesAt(0x158 + 0x20).empty());
    EXPECT_FALSE(editor.Entries()[0].StoredValue()->Modified);
}
