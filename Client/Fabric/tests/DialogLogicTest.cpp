// The rules of the discovery options, VDID, destination-ID ambiguity and data-entry dialogs.
#include "DataEntryDlgLogic.h"
#include "DestIDAmbiguityLogic.h"
#include "DialogVDIDsLogic.h"
#include "EnumerationDlgLogic.h"
#include "NumberNotation.h"
#include "PEList.h"
#include "ScriptedPrompt.h"
#include "SettingsStore.h"
#include "UserPrompt.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace
{
// Gives each test a settings store of its own in a fresh temporary directory and a scripted prompt
// that answers the message boxes. Settings, number base and destination ID size are global, so the
// constructor sets the base, and a test that depends on the ID size sets it before it starts a
// dialog.
class DialogLogic : public ::testing::Test
{
protected:
    DialogLogic()
    {
        // mkdtemp replaces the trailing XXXXXX in place, so it needs a writable string, which
        // afterwards holds the name of the directory made. If it fails, m_dir stays empty.
        std::string pattern = (std::filesystem::temp_directory_path() / "tarnwick-dialogs-XXXXXX").string();
        m_dir = mkdtemp(pattern.data()) ? pattern : "";
        setenv("TARNWICK_CONFIG_HOME", m_dir.c_str(), 1);
        // The reset comes after the variable is set, so that settings read from here on come from
        // the new directory and not from an earlier test.
        ResetSettingsStore();
        // The expected texts with an h suffix, such as "5h" or "21h", rely on base 16 as the
        // default notation.
        SetDefaultBase(16);
    }
    ~DialogLogic() override
    {
        // The store lets go of the directory before it is deleted.
        unsetenv("TARNWICK_CONFIG_HOME");
        ResetSettingsStore();
        std::filesystem::remove_all(m_dir);
    }
    CScriptedPrompt prompt;

private:
    std::filesystem::path m_dir;
};

using Control = CEnumerationDlgLogic::Control;
} // namespace

TEST_F(DialogLogic, ScanSequenceParsing)
{
    // The separators are comma, semicolon, full stop and blank. An empty item is skipped, and a
    // suffix selects the base: "10h,,101b" gives 10h and binary 101, which is 5.
    const struct
    {
        const char* text;
        bool ok;
        std::vector<uint32_t> ids;
        const char* message; // part of the message shown, or ""
    } cases[] = {
        {"1, 2; 3 . 4", true, {1, 2, 3, 4}, ""},
        {"10h,,101b", true, {0x10, 5}, ""},
        {"FFFFh", true, {0xFFFF}, ""},
        // Refused, not cut to its low 16 bits (which would scan ID 1).
        {"5,10001h", false, {}, "'10001h' of the scan sequence is out of range"},
        {"5,zz", false, {}, "Invalid data entry."},
    };
    for (const auto& c : cases)
    {
        prompt.Clear();
        // The 99 shows what happens to the caller's list: a good sequence replaces it, a refused
        // one leaves it untouched, even when an earlier item such as the 5 in "5,zz" was valid.
        std::vector<uint32_t> ids = {99};
        EXPECT_EQ(CEnumerationDlgLogic::ParseScanSequence(c.text, ids), c.ok) << c.text;
        EXPECT_EQ(ids, c.ok ? c.ids : std::vector<uint32_t>{99}) << c.text;
        if (*c.message)
            EXPECT_NE(prompt.LastText().find(c.message), std::string::npos) << prompt.LastText();
        else
            EXPECT_TRUE(prompt.Texts().empty()) << c.text;
    }
    // 300 numbers, 0 to 299, are more than a scan takes: the call still succeeds, but the list
    // ends at 256 entries.
    std::string many;
    for (int i = 0; i < 300; ++i)
        many += std::to_string(i) + ",";
    std::vector<uint32_t> ids;
    ASSERT_TRUE(CEnumerationDlgLogic::ParseScanSequence(many, ids));
    EXPECT_EQ(ids.size(), 256u);
}

TEST_F(DialogLogic, FreshInstallationDefaultsAndEnableRules)
{
    CEnumerationDlgLogic dlg;
    dlg.Start();
    EXPECT_FALSE(dlg.Enumerate);
    EXPECT_TRUE(dlg.NoLocks);
    EXPECT_TRUE(dlg.TryAllClockRates);
    EXPECT_TRUE(dlg.ScanExistingIDs);
    EXPECT_EQ(dlg.HostText, "1");
    EXPECT_EQ(dlg.StartText, "5h");
    EXPECT_EQ(dlg.IncrementText, "5h");
    EXPECT_FALSE(dlg.IsEnabled(Control::kHostDestID));
    EXPECT_TRUE(dlg.IsEnabled(Control::kUploadRoutingTables));
    EXPECT_FALSE(dlg.IsEnabled(Control::kUploadRegisters));

    dlg.OnCheck(Control::kUploadRoutingTables, true);
    EXPECT_TRUE(dlg.UploadRoutingTables);
    // Without enumeration the two table options exclude each other.
    dlg.OnCheck(Control::kGenerateAndDownload, true);
    EXPECT_TRUE(dlg.GenerateAndDownload);
    EXPECT_FALSE(dlg.UploadRoutingTables);
    // The upload option is checked again first, so that the next step shows enumeration clearing
    // it as well as disabling it.
    dlg.OnCheck(Control::kGenerateAndDownload, false);
    dlg.OnCheck(Control::kUploadRoutingTables, true);
    dlg.OnCheck(Control::kEnumerate, true);
    EXPECT_FALSE(dlg.UploadRoutingTables);
    EXPECT_FALSE(dlg.IsEnabled(Control::kUploadRoutingTables));
    EXPECT_TRUE(dlg.IsEnabled(Control::kHostDestID));
    // The choice is stored as soon as the box is checked, without Ok. The fallback of 0 makes a
    // missing entry fail the test.
    EXPECT_EQ(ReadRegDword("Preferences", "Enumerate", 0, HIVE_USER), 1u);
}

TEST_F(DialogLogic, OkChecksScanSequenceAndIDs)
{
    // Ok returns the control that needs correcting, or Control(0) when the entries are accepted.
    // 100h is 256, too big for 8-bit IDs but fine for 16-bit ones. As host ID, FEh (254) is the
    // last 8-bit value accepted.
    const struct
    {
        uint32_t size;
        const char* scan;
        const char* host;
        Control focus;
        const char* message;
    } cases[] = {
        {8, "5,100h", "1", Control::kScanSeq, "are out of range\nand will be ignored"},
        {16, "5,100h", "1", Control(0), ""},
        {8, "", "256", Control::kHostDestID, "Value is out of range. Must be 0..254"},
        // The probe's own ID is not a host ID.
        {8, "", "FFh", Control::kHostDestID, "Value is out of range. Must be 0..254"},
        {16, "", "FFFFh", Control::kHostDestID, "Value is out of range. Must be 0..65534"},
        {8, "", "12q", Control::kHostDestID, "Invalid format for Local Destination ID"},
        {8, "", "FEh", Control(0), ""},
    };
    for (const auto& c : cases)
    {
        prompt.Clear();
        SetDefaultDestIDSize(c.size);
        CEnumerationDlgLogic dlg;
        dlg.Start();
        // Both texts are set after Start, which loads what an accepted earlier row has saved.
        dlg.ScanSeq = c.scan;
        dlg.HostText = c.host;
        // IDNO declines to go on with the out-of-range scan IDs ignored, so the first row returns
        // to the scan sequence.
        prompt.QueueAnswer(IDNO);
        EXPECT_EQ(dlg.Ok(), c.focus) << c.scan << " " << c.host;
        if (*c.message)
            EXPECT_NE(prompt.LastText().find(c.message), std::string::npos) << prompt.LastText();
        else
            EXPECT_TRUE(prompt.Texts().empty()) << prompt.LastText();
    }
}

TEST_F(DialogLogic, SavedScanSequenceIsShownAgain)
{
    {
        CEnumerationDlgLogic dlg;
        dlg.Start();
        dlg.ScanSeq = "5; 0Ah";
        ASSERT_EQ(dlg.Ok(), Control(0));
        EXPECT_EQ(dlg.ScanIDs, (std::vector<uint32_t>{5, 10}));
    }
    // A second dialog has only the saved settings to go by. The sequence comes back in the default
    // notation and not as typed: "5; 0Ah" is shown as "5h,Ah".
    CEnumerationDlgLogic again;
    again.Start();
    EXPECT_EQ(again.ScanSeq, "5h,Ah");
    EXPECT_EQ(again.Options().ScanIDs, (std::vector<uint32_t>{5, 10}));
}

namespace
{
struct VdidMap
{
    CPEList pes;
    // Appends a processor PE whose ID is its index in the list. Only the short destination ID is
    // filled in, so a 16-bit case must set LongDestID itself. Tests go on using the returned
    // reference after adding more PEs, so the list must not move them.
    CPEPrimitive& Add(uint16_t id, bool usesID = true)
    {
        auto pe = std::make_unique<CPEPrimitive>();
        pe->SetID(pes.GetCount());
        pe->ShortDestID = id;
        pe->UsesDestID = usesID;
        pe->TypeFlags = CPEPrimitive::kProcessor;
        return *pes.Append(std::move(pe));
    }
};
} // namespace

TEST_F(DialogLogic, VdidModesAndList)
{
    SetDefaultDestIDSize(8);
    VdidMap map;
    CPEPrimitive& pe = map.Add(0x20);
    // With capability 1 the PE offers secondary IDs but not accept-all mode; 2 stands for
    // accept-all and 3 for both.
    pe.VDID_Caps = 1;
    // The PE reports five secondary IDs, yet the dialog supports no more than two.
    pe.VDID_NumSecondaryIDs = 5;
    pe.VDID_Impl = 1;
    pe.VDID_NumShortIDs = 1;
    pe.VDID_ShortIDs = {0x21, 0};
    CDialogVDIDsLogic dlg;
    dlg.SetTarget(pe, map.pes);
    dlg.Start();
    EXPECT_EQ(dlg.CurrentMode(), CDialogVDIDsLogic::kSecondaryIDs);
    EXPECT_EQ(dlg.SupportedVDIDs(), 2);
    EXPECT_EQ(dlg.SupportedText(), "2 Virtual Destination IDs supported");
    EXPECT_EQ(dlg.EditText(), "21h");
    EXPECT_TRUE(dlg.CanUseSecondaryIDs());
    EXPECT_FALSE(dlg.CanUseAcceptAll());
    dlg.OnMode(CDialogVDIDsLogic::kDisabled);
    EXPECT_FALSE(dlg.ListEnabled());
    // In disabled mode the typed 30h is dropped with a note, Ok still succeeds, and both the PE's
    // VDID count and its mode go back to 0.
    EXPECT_TRUE(dlg.Ok("30h"));
    EXPECT_EQ(prompt.LastText(), "Defined VDIDs will be ignored.");
    EXPECT_EQ(pe.VDID_NumShortIDs, 0);
    EXPECT_EQ(pe.VDID_Impl, 0);
}

TEST_F(DialogLogic, VdidOkRefusesWhatCannotBeUsed)
{
    SetDefaultDestIDSize(8);
    // Each row runs against a new map with the edited PE at 20h and another at 40h, so 20h is
    // refused as the PE's own ID and 40h as a neighbour's.
    const struct
    {
        const char* text;
        bool ok;
        std::vector<uint16_t> kept;
        const char* message;
    } cases[] = {
        {"10h, 11h", true, {0x10, 0x11}, ""},
        {"1FFh", false, {}, "DestID 1FFh is too big."},
        {"q1", false, {}, "Invalid VDID format for 'q1'"},
        {"40h", false, {}, "Destination ID 40h is already in use by another PE."},
        // Twice in the list, the PE's own ID and the probe's ID are refused too.
        {"10h,10h", false, {}, "10h cannot be used"},
        {"20h", false, {}, "20h cannot be used"},
        {"FFh", false, {}, "FFh cannot be used"},
    };
    for (const auto& c : cases)
    {
        prompt.Clear();
        VdidMap map;
        CPEPrimitive& pe = map.Add(0x20);
        map.Add(0x40);
        pe.VDID_Caps = 3;
        pe.VDID_NumSecondaryIDs = 2;
        CDialogVDIDsLogic dlg;
        dlg.SetTarget(pe, map.pes);
        dlg.Start();
        dlg.OnMode(CDialogVDIDsLogic::kAcceptAll);
        EXPECT_EQ(dlg.Ok(c.text), c.ok) << c.text;
        if (c.ok)
        {
            EXPECT_EQ(pe.VDID_Impl & 3, 2);
            // Only the first VDID_NumShortIDs entries count; the array can hold more.
            EXPECT_EQ(std::vector<uint16_t>(pe.VDID_ShortIDs.begin(),
                                            pe.VDID_ShortIDs.begin() + pe.VDID_NumShortIDs),
                      c.kept);
        }
        else
        {
            EXPECT_EQ(pe.VDID_NumShortIDs, 0) << "nothing reaches the PE before every check passed";
            EXPECT_NE(prompt.LastText().find(c.message), std::string::npos) << prompt.LastText();
        }
    }
}

TEST_F(DialogLogic, VdidTooManyKeepsTheFirst)
{
    SetDefaultDestIDSize(8);
    VdidMap map;
    CPEPrimitive& pe = map.Add(0x20);
    pe.VDID_Caps = 1;
    pe.VDID_NumSecondaryIDs = 1;
    CDialogVDIDsLogic dlg;
    dlg.SetTarget(pe, map.pes);
    dlg.Start();
    dlg.OnMode(CDialogVDIDsLogic::kSecondaryIDs);
    // Too many IDs are no error, unlike an unusable one: with room for one VDID, "10h 11h" stores
    // 10h, and the note tells that the rest is ignored.
    ASSERT_TRUE(dlg.Ok("10h 11h"));
    EXPECT_EQ(prompt.Messages().front().caption, "Please Note");
    EXPECT_NE(prompt.LastText().find("All but the first 1 will be ignored."), std::string::npos);
    EXPECT_EQ(pe.VDID_NumShortIDs, 1);
    EXPECT_EQ(pe.VDID_ShortIDs[0], 0x10);
}

TEST_F(DialogLogic, VdidFreeIDSearch)
{
    // The search starts just after the PE's own ID and skips those in use. From 10h with 11h and
    // 13h taken it finds 12h and 14h. From FDh it takes FEh, passes over the probe's FFh, starts
    // again at 1, which is taken, and ends with 02h.
    const struct
    {
        uint32_t size;
        uint16_t own;
        std::vector<uint16_t> others;
        std::string expected; // the edit text, or "" when there are not enough
    } cases[] = {
        {8, 0xFE, {}, "01h, 02h"},
        {8, 0x10, {0x11, 0x13}, "12h, 14h"},
        {8, 0xFD, {1}, "FEh, 02h"},
        // From 1 again, never handing out the PE's own ID.
        {8, 0xFE, {1}, "02h, 03h"},
        {16, 0x1234, {}, "1235h, 1236h"},
    };
    for (const auto& c : cases)
    {
        prompt.Clear();
        SetDefaultDestIDSize(c.size);
        VdidMap map;
        CPEPrimitive& pe = map.Add(c.own);
        // The long ID is set along with the short one, so the same table serves 8-bit and 16-bit
        // searches.
        pe.LongDestID = c.own;
        for (uint16_t id : c.others)
            map.Add(id).LongDestID = id;
        pe.VDID_Caps = 2;
        CDialogVDIDsLogic dlg;
        dlg.SetTarget(pe, map.pes);
        dlg.Start();
        dlg.OnMode(CDialogVDIDsLogic::kAcceptAll);
        ASSERT_TRUE(dlg.ChooseUniqueIDs());
        EXPECT_EQ(dlg.EditText(), c.expected);
    }
    // Every ID but two taken: not enough for two VDIDs.
    SetDefaultDestIDSize(8);
    VdidMap full;
    CPEPrimitive& pe = full.Add(0x01);
    // Together with the PE's own 1, this uses up 1 to FEh and leaves only 0 and FFh.
    for (uint16_t id = 2; id <= 0xFE; ++id)
        full.Add(id);
    pe.VDID_Caps = 2;
    CDialogVDIDsLogic dlg;
    dlg.SetTarget(pe, full.pes);
    dlg.Start();
    dlg.OnMode(CDialogVDIDsLogic::kAcceptAll);
    EXPECT_FALSE(dlg.ChooseUniqueIDs());
    EXPECT_EQ(prompt.LastText(), "Could not find enough unused IDs in the network.");
}

TEST_F(DialogLogic, DestIDAmbiguityLists)
{
    SetDefaultDestIDSize(8);
    VdidMap map;
    CPEPrimitive& a = map.Add(0x05);
    CPEPrimitive& b = map.Add(0x09);
    b.VDID_NumShortIDs = 2;
    b.VDID_ShortIDs = {0x30, 0x31};
    CDestIDAmbiguityLogic dlg;
    dlg.Start(a, b);
    // A node's list starts with its own destination ID, followed by its VDIDs. The first node has
    // just one entry, so there is nothing to choose and its list is disabled.
    EXPECT_EQ(dlg.Source().Label, "Node 1");
    EXPECT_EQ(dlg.Source().Items.size(), 1u);
    EXPECT_FALSE(dlg.Source().Enabled);
    EXPECT_EQ(dlg.Target().Label, "Node 2");
    ASSERT_EQ(dlg.Target().Items.size(), 3u);
    EXPECT_EQ(dlg.Target().Items[2].Text, "31h (Virtual)");
    EXPECT_EQ(dlg.GetTargetDestID(), 9);
    // False selects in the target's list: index 2 is its second VDID, 31h. The source keeps its 5.
    dlg.Select(false, 2);
    EXPECT_EQ(dlg.GetTargetDestID(), 0x31);
    EXPECT_EQ(dlg.GetSourceDestID(), 5);
}

TEST_F(DialogLogic, DataEntryRange)
{
    CDataEntryDlgLogic dlg;
    EXPECT_EQ(dlg.Prompt(), "Prompt goes here");
    dlg.SetValue(0x1F);
    EXPECT_EQ(dlg.InitialText(), "1Fh");
    dlg.SetDisplayBase(10);
    EXPECT_EQ(dlg.InitialText(), "31");
    // Without a range, the full 32 bits are accepted, and the h suffix still means hexadecimal
    // although the display base is now 10.
    EXPECT_TRUE(dlg.Accept("FFFFFFFFh"));
    EXPECT_EQ(dlg.GetValue(), 0xFFFFFFFFu);
    dlg.SetRange(1, 10);
    EXPECT_FALSE(dlg.Accept("0"));
    EXPECT_EQ(prompt.LastText(), "Invalid value.  Must be in the range 1 (1h) to 10 (Ah).");
    // Limits above 7FFFFFFFh show that values are compared and printed as unsigned; as signed
    // numbers they would come out negative.
    dlg.SetRange(0x80000000u, 0xFFFFFFFFu);
    EXPECT_FALSE(dlg.Accept("5"));
    EXPECT_EQ(prompt.LastText(),
              "Invalid value.  Must be in the range 2147483648 (80000000h) to 4294967295 (FFFFFFFFh).");
    EXPECT_FALSE(dlg.Accept("bad!"));
    EXPECT_EQ(prompt.LastText(), "Invalid data entry.");
    // None of the three refused entries has changed the value accepted before them.
    EXPECT_EQ(dlg.GetValue(), 0xFFFFFFFFu);
}
