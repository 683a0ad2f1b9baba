#include "MapDefaults.h"
#include "Preferences.h"
#include "ShellTestSupport.h"
#include "ViewTestSupport.h"

// The print options read and write the eleven Print preferences, fault indicators included.
TEST(ViewHostTest, PrintLabelsGoThroughThePreferences)
{
    TempSettings settings;
    CPreferences::ReleaseInstance();
    FakeViewHost host;
    LabelOptions labels = host.GetPrintLabels();
    EXPECT_TRUE(labels.CommonNames);
    EXPECT_TRUE(labels.DestinationIDs);
    EXPECT_FALSE(labels.DeviceIDs);
    EXPECT_FALSE(labels.FaultIndicators);
    labels.CommonNames = false;
    labels.FaultIndicators = true;
    labels.VDIDs = true;
    host.SetPrintLabels(labels);
    CPreferences& preferences = *CPreferences::GetInstance();
    EXPECT_FALSE(preferences.PrintCommonNames());
    EXPECT_TRUE(preferences.PrintFaultindicators());
    EXPECT_TRUE(preferences.PrintVDIDs());
    EXPECT_FALSE(preferences.ViewVDIDs());
    EXPECT_FALSE(MapDefaults::Get().Print.CommonNames);
    CPreferences::ReleaseInstance();
}
