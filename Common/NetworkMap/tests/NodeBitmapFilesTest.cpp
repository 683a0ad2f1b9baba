#include "DeviceCatalog.h"
#include "DrawGroup.h"
#include "DrawOffViewHandle.h"
#include "DrawPE.h"
#include "ModuleFolder.h"
#include "PEPrimitive.h"
#include "SettingsStore.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

// The program's own bitmaps, found without a setting (in the build tree here): every name the symbols
// of the map produce, so that every node has its picture and its real size.
class NodeBitmapFilesTest : public ::testing::Test
{
protected:
    void SetUp() override { ResetSettingsStore(); }
    void TearDown() override { ResetSettingsStore(); }

    TempFolder m_temp; // an empty settings folder: BitmapDir takes its default
};

TEST_F(NodeBitmapFilesTest, EverySymbolHasItsFourPictures)
{
    ASSERT_EQ(GetBitmapFolder(), GetDefaultBitmapDir());
    const char* symbols[] = {"br-mem",  "br-reg",  "ep-mem", "ep-reg", "mem-reg",  "null-reg",
                             "sep-mem", "sep-reg", "sw-mem", "sw-reg", "unkwn-reg"};
    for (const char* symbol : symbols)
    {
        for (const char* known : {"-kwn", "-unkwn"})
        {
            for (const char* selected : {"-lrg-sel.bmp", "-lrg-nosel.bmp"})
            {
                const std::string name = std::string(symbol) + known + selected;
                const CNodeBitmap bitmap = CNodeBitmap::Load(GetBitmapFolder() + name);
                EXPECT_EQ(bitmap.Width, 48) << name;
                EXPECT_EQ(bitmap.Height, 48) << name;
            }
        }
    }
    CDrawGroup group;
    EXPECT_EQ(group.Bounds.width, 56);
    CDrawOffViewHandle handle;
    EXPECT_EQ(handle.Bounds.width, 40);
}

TEST_F(NodeBitmapFilesTest, ANodeIsHitAnywhereOnItsPicture)
{
    CPEPrimitive pe;
    pe.SetDeviceType(0x0001, 0x0002, true, false, false, false);
    CDrawPE node(pe);
    node.SetPosition(200, 100);
    EXPECT_EQ(node.Bounds, (CanvasRect{176, 76, 48, 48}));
    EXPECT_TRUE(node.HitTest(176, 76));
    EXPECT_TRUE(node.HitTest(224, 124));
    EXPECT_FALSE(node.HitTest(225, 100));
}
