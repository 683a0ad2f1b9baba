// The in-process automation object the macro host hands to scripts: script-typed arguments, list
// results, failures left for the host to raise.
#include "AutomationObject.h"
#include "FakeAutomationHost.h"

#include <gtest/gtest.h>

namespace
{
TEST(AutomationObject, TakesScriptNumbersAndReportsFailures)
{
    FakeAutomationHost host;
    CAutomationObject automation(host);
    // Script engines hand numbers over as doubles.
    EXPECT_TRUE(automation.call(QStringLiteral("SetMaintReadPriority"), {2.0}).toBool());
    EXPECT_FALSE(automation.failed());
    EXPECT_EQ(automation.call(QStringLiteral("GetMaintReadPriority"), {}).toLongLong(), 2);

    EXPECT_FALSE(automation.call(QStringLiteral("SetMaintReadPriority"), {5}).isValid());
    EXPECT_TRUE(automation.failed());
    EXPECT_EQ(automation.errorNumber(), 39);
    EXPECT_EQ(automation.errorText(),
              QStringLiteral("In invalid parameter was specified, Invalid priority.  Must be 0, "
                             "1, or 2."));
    // A fraction, a negative count and a missing argument are refused as arguments.
    for (const QVariantList& arguments : {QVariantList{1.5}, QVariantList{-1}, QVariantList{}})
    {
        automation.call(QStringLiteral("SetMaintWritePriority"), arguments);
        EXPECT_EQ(automation.errorNumber(), 39);
        EXPECT_TRUE(automation.errorText().endsWith(
            QStringLiteral("The arguments do not match the method's inputs.")));
    }
    EXPECT_FALSE(automation.call(QStringLiteral("FlashRead"), {0, 0, 16, 1}).isValid());
    EXPECT_EQ(automation.errorNumber(), 39);
}

TEST(AutomationObject, ArraysComeBackAsListsOfNumbers)
{
    FakeAutomationHost host;
    host.AddPE(CPEPrimitive::kSwitch);
    host.AddPE(CPEPrimitive::kProcessor);
    CAutomationObject automation(host);
    const QVariant nodes = automation.call(QStringLiteral("GetNodeList"), {});
    EXPECT_EQ(nodes.toList(), (QVariantList{2LL, 0x10008LL}));
    // Lists of numbers go in where arrays are wanted; too short a list is the method's own refusal.
    automation.call(QStringLiteral("MaintWrite"), {0, 5, 0, 0x60, 3, QVariantList{1, 2}, 4});
    EXPECT_EQ(
        automation.errorText(),
        QStringLiteral("In invalid parameter was specified, VARIANT array size does not match word count."));
    // Probe memory: the list takes the element type its word size names, so only the count is refused.
    for (const int wordSize : {1, 2, 4})
    {
        automation.call(QStringLiteral("MemoryWrite"), {0, 0x40, 3, wordSize, QVariantList{1, -2}});
        EXPECT_EQ(automation.errorText(),
                  QStringLiteral(
                      "In invalid parameter was specified, VARIANT array size does not match word count."));
    }
}
} // namespace
