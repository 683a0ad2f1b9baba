/*
 * Checks how preferences travel between the settings store, the preferences object and the shared
 * map defaults. Stored values are loaded when the object is constructed and written back when it
 * is destroyed, which is why several tests keep it in an inner block and look at the store after
 * that block. Each test declares its temporary settings first, so that this final write still
 * finds the test's own folder.
 */
#include "Preferences.h"
#include "MapDefaults.h"
#include "SettingsStore.h"
#include "ShellTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// Typed from the table of the preferences: every value's name and its default.
const struct
{
    const char* name;
    uint32_t defaultValue;
} kDefaults[] = {
    {"PrintDeviceIDs", 0},
    {"PrintVDIDs", 0},
    {"PrintVendorIDs", 0},
    {"PrintNodeIDs", 0},
    {"PrintDestinationIDs", 1},
    {"PrintPortNumbers", 1},
    {"PrintCommonNames", 1},
    {"PrintFaultindicators", 0},
    {"PrintVisualRoutes", 1},
    {"PrintPortWidths", 1},
    {"PrintPortSpeeds", 1},
    {"ViewDeviceIDs", 0},
    {"ViewVDIDs", 0},
    {"ViewVendorIDs", 0},
    {"ViewNodeIDs", 0},
    {"ViewDestinationIDs", 1},
    {"ViewPortNumbers", 1},
    {"ViewCommonNames", 1},
    {"ViewFaultindicators", 0},
    {"ViewVisualRoutes", 1},
    {"ViewPortWidths", 1},
    {"ViewPortSpeeds", 1},
    {"DefaultMapWidth", 640},
    {"DefaultMapHeight", 480},
    {"HideNulls", 1},
    {"WordMark", 1},
    {"WaterMark", 1},
    {"UseRoutingTables", 1},
    {"ResponseTimeout", 0xFFFF00},
    {"LinkTimeout", 0xFFFF00},
    {"DefaultRioBandwidth", 500},
    {"RS232ComPort", 1},
    {"DefaultIPAddress", 0},
};

// Reads one value straight from the store, past the preferences object. The fallback equals none
// of the defaults in the table, so a value that was never written cannot pass for one that is 0.
uint32_t Stored(const char* name)
{
    return ReadRegDword("Preferences", name, 0xDEADBEEF, HIVE_USER);
}
} // namespace

TEST(Preferences, AnEmptyStoreGivesTheDefaultsAndSavesAllOfThem)
{
    TempSettings settings;
    WriteRegDword("Preferences", "DiscoveryDetails", 7, HIVE_USER); // another tool's value
    {
        // Nothing is set here: leaving the block is enough to write the whole table of defaults.
        CPreferences preferences;
        EXPECT_TRUE(preferences.ViewDestinationIDs());
        EXPECT_TRUE(preferences.HideNulls());
        EXPECT_TRUE(preferences.WaterMark() && preferences.WordMark());
        EXPECT_FALSE(preferences.ViewDeviceIDs());
        // The timeouts are stored shifted up by eight bits, so the stored default 0xFFFF00 is
        // handed out as 0xFFFF.
        EXPECT_EQ(preferences.GetResponseTimeout(), 0xFFFFu);
        EXPECT_EQ(preferences.GetDefaultMapWidth(), 640);
        EXPECT_EQ(preferences.GetDefaultRioBandwidth(), 500.0);
        EXPECT_EQ(preferences.GetRS232ComPort(), 1);
    }
    for (const auto& d : kDefaults)
        EXPECT_EQ(Stored(d.name), d.defaultValue) << d.name;
    // Saving writes value by value and must leave names it does not know in place.
    EXPECT_EQ(Stored("DiscoveryDetails"), 7u);
}

TEST(Preferences, StoredValuesAreReadAsTheirTypesSay)
{
    TempSettings settings;
    WriteRegDword("Preferences", "ResponseTimeout", 0x123400, HIVE_USER);
    WriteRegDword("Preferences", "ViewNodeIDs", 5, HIVE_USER);            // non-zero is true, saved as 1
    WriteRegString("Preferences", "DefaultMapWidth", "800", HIVE_USER);   // not a number: the default
    WriteRegBinary("Preferences", "DefaultMapHeight", {1, 2}, HIVE_USER); // not 4 bytes: the default
    WriteRegDword("Preferences", "DefaultRioBandwidth", 1250, HIVE_USER);
    {
        CPreferences preferences;
        EXPECT_EQ(preferences.GetResponseTimeout(), 0x1234u);
        EXPECT_TRUE(preferences.ViewNodeIDs());
        EXPECT_EQ(preferences.GetDefaultMapWidth(), 640);
        EXPECT_EQ(preferences.GetDefaultMapHeight(), 480);
        EXPECT_EQ(preferences.GetDefaultRioBandwidth(), 1250.0);
        // The setter shifts the other way: 0x10 is stored as 0x1000. The IP address goes in
        // unshifted.
        preferences.SetLinkTimeout(0x10);
        preferences.SetDefaultIPAddress(0x7F000001);
    }
    // These reads have to follow the block, because the values reach the store when the object is
    // destroyed.
    EXPECT_EQ(Stored("LinkTimeout"), 0x1000u);
    EXPECT_EQ(Stored("ResponseTimeout"), 0x123400u);
    EXPECT_EQ(Stored("ViewNodeIDs"), 1u);
    EXPECT_EQ(Stored("DefaultRioBandwidth"), 1250u);
    EXPECT_EQ(Stored("DefaultIPAddress"), 0x7F000001u);
}

TEST(Preferences, ToggleInvertsAndTwiceRestores)
{
    TempSettings settings;
    CPreferences preferences;
    EXPECT_TRUE(preferences.HideNulls());
    // Passing true inverts the flag and returns the new value, while a call without it only reads.
    // HideNulls starts as true, so the calls give false, false again, then true.
    EXPECT_FALSE(preferences.HideNulls(true));
    EXPECT_FALSE(preferences.HideNulls());
    EXPECT_TRUE(preferences.HideNulls(true));
    EXPECT_TRUE(preferences.ViewVDIDs(true));
    EXPECT_FALSE(preferences.ViewVDIDs(true));
    // Only flags answer as flags.
    EXPECT_FALSE(preferences.Flag(CPreferences::kDefaultMapWidth, true));
    // The toggle request must not have changed the number either.
    EXPECT_EQ(preferences.GetDefaultMapWidth(), 640);
}

TEST(Preferences, SizesAndLabelFlagsFeedTheMapDefaults)
{
    TempSettings settings;
    // Written before the object is constructed, so this reaches the defaults by loading and not
    // through a setter. Only the Print label may change, not its View counterpart.
    WriteRegDword("Preferences", "PrintNodeIDs", 1, HIVE_USER);
    CPreferences preferences;
    // A reference to the shared defaults, not a copy, so the setters called below show through it
    // at once.
    const MapDefaults& defaults = MapDefaults::Get();
    EXPECT_TRUE(defaults.Print.NodeIDs);
    EXPECT_FALSE(defaults.View.NodeIDs);
    preferences.SetViewPortSpeeds(false);
    preferences.SetViewVendorIDs(true);
    preferences.SetDefaultMapWidth(1024);
    preferences.SetDefaultMapHeight(768);
    EXPECT_FALSE(defaults.View.PortSpeeds);
    EXPECT_TRUE(defaults.View.VendorIDs);
    EXPECT_TRUE(defaults.Print.PortSpeeds);
    EXPECT_EQ(defaults.MapWidth, 1024);
    EXPECT_EQ(defaults.MapHeight, 768);
    // The shared defaults outlive this test, so the changed labels and sizes are put back before
    // other tests in the process can meet them.
    preferences.SetViewPortSpeeds(true);
    preferences.SetViewVendorIDs(false);
    preferences.SetDefaultMapWidth(640);
    preferences.SetDefaultMapHeight(480);
    preferences.SetPrintNodeIDs(false);
}
