#include "ValidationCommands.h"

#include "CommandTable.h"
#include "GatedTimer.h"
#include "MapTestSupport.h"
#include "RioHal.h"

#include <QAction>
#include <QWidget>

namespace
{
class ValidationCommandsTest : public MapTest
{
protected:
    CValidationCommands::Frame Frame()
    {
        return {.isConnected = [this] { return connected; },
                .model = [this]() -> CNetworkModel& { return model; },
                .setStatusMessage = [this](const std::string& text) { status = text; },
                .repaint = [this] { ++repaints; }};
    }
    // A host not yet known and an endpoint with nothing between them: no route reaches the endpoint.
    void Unreachable()
    {
        AddPE(model.ActivePEs, CPEPrimitive::kUnknown, 1, 1).UsesDestID = true;
        AddPE(model.ActivePEs, CPEPrimitive::kProcessor, 2, 1).UsesDestID = true;
    }

    CNetworkModel model;
    bool connected = true;
    std::string status = "x";
    int repaints = 0;
};

TEST_F(ValidationCommandsTest, MonitoringNeedsALinkAndTwoPEsAndIsCheckedWhileItRuns)
{
    QWidget owner;
    CCommandTable table(&owner);
    CValidationCommands commands(*CRioHal::GetInstance(), Frame());
    commands.Declare(table);
    QAction* monitor = table.Find(CValidationCommands::kHealthMonitoring);
    QAction* validate = table.Find(CValidationCommands::kValidateNetwork);
    ASSERT_TRUE(monitor && validate);
    EXPECT_EQ(monitor->text(), "System &Health Monitoring");
    EXPECT_EQ(validate->text(), "&Validate Network");

    AddPE(model.ActivePEs, CPEPrimitive::kUnknown, 0xFF, 0);
    EXPECT_FALSE(commands.CanMonitor());
    EXPECT_TRUE(commands.CanValidate());
    AddPE(model.ActivePEs, CPEPrimitive::kUnknown, 0xFF, 0);
    EXPECT_TRUE(commands.CanMonitor());
    connected = false;
    EXPECT_FALSE(commands.CanMonitor());
    EXPECT_FALSE(commands.CanValidate());
    connected = true;

    commands.OnHealthMonitoring();
    EXPECT_TRUE(commands.Validation().IsMonitoring());
    EXPECT_TRUE(commands.Timer().IsActive());
    commands.OnHealthMonitoring();
    EXPECT_FALSE(commands.Validation().IsMonitoring());
    EXPECT_FALSE(commands.Timer().IsActive());
    EXPECT_EQ(status, "");
}

TEST_F(ValidationCommandsTest, AFailedPassWhileMonitoringSaysMonitoringEndsAndDoesNotRestartIt)
{
    Unreachable();
    CValidationCommands commands(*CRioHal::GetInstance(), Frame());
    commands.OnHealthMonitoring();
    ASSERT_TRUE(commands.Validation().IsMonitoring());
    commands.OnValidateNetwork();
    EXPECT_FALSE(commands.Validation().IsMonitoring());
    EXPECT_EQ(m_prompt.LastText(),
              "Unable to validate NodeID 2, DeviceID:0000h, VendorID:0000h.\n\nCould not find a "
              "route to this node.  Valid routing tables are required for network "
              "validation.. System Health Monitoring will now be disabled.");
}

TEST_F(ValidationCommandsTest, APassThatSucceedsRestartsMonitoringAndTicksWaitForTheGate)
{
    AddPE(model.ActivePEs, CPEPrimitive::kUnknown, 0xFF, 0);
    AddPE(model.ActivePEs, CPEPrimitive::kNull, 0xFF, 0);
    CValidationCommands commands(*CRioHal::GetInstance(), Frame());
    commands.OnHealthMonitoring();
    commands.OnValidateNetwork();
    EXPECT_TRUE(commands.Validation().IsMonitoring());
    EXPECT_TRUE(m_prompt.Messages().empty());
}
} // namespace
