#include "LinkInfoDlgLogic.h"
#include "PEInfoDialogLogic.h"
#include "ServerInfoDlgLogic.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace
{
// A server information record written byte by byte: interface version at 0, server version at 24 and
// 25, driver version words at 28 and 32, OS type at 36, processor type at 38, all big-endian.
ServerInfoRecord HandWrittenRecord(uint8_t os, uint8_t processor)
{
    std::array<uint8_t, ServerInfoRecord::kSize> bytes{};
    const uint8_t version[] = {0x20, 0x13, 0x04, 0x05};
    std::copy(std::begin(version), std::end(version), bytes.begin());
    bytes[24] = 2;
    bytes[25] = 9;
    bytes[31] = 2;  // driver 2.
    bytes[35] = 14; // driver .14
    bytes[37] = os;
    bytes[39] = processor;
    return ServerInfoRecord::Decode(bytes.data());
}

TEST(ServerInfoDlg, IdentityLinesThenOneLinePerCapability)
{
    const ServerInfoRecord record = HandWrittenRecord(1, 1);
    CServerCaps caps;
    caps.Decode(0x3FF, 0x20130405);
    CServerInfoDlgLogic dialog;
    dialog.SetInfo(&record, &caps);
    EXPECT_EQ(dialog.Lines(), (std::vector<std::string>{
                                  "Processor\tFreeScale PowerQuicc III",
                                  "OS\tLinux",
                                  "Server Version\t2.9",
                                  "Driver Version\t2.14", // the server's byte order, not 33554432.234881024
                                  "Interface Version\t20130405",
                                  "Memory Read\tSupported",
                                  "Memory Write\tSupported",
                                  "Local Traffic Generator\tSupported",
                                  "Remote Traffic Generator\tSupported",
                                  "Doorbell Transmission\tSupported",
                                  "Doorbell Reception\tSupported",
                                  "Message Transmission\tSupported",
                                  "Message Reception\tSupported",
                                  "Flash Read\tSupported",
                                  "Flash Write\tSupported",
                              }));
}

TEST(ServerInfoDlg, OnlyTheCapabilitiesTheServerHasAreListed)
{
    const ServerInfoRecord record = HandWrittenRecord(0, 0);
    CServerCaps some;
    some.Decode(0x311, 0x20070910); // flash bits are not honoured at this version
    CServerInfoDlgLogic dialog;
    dialog.SetInfo(&record, &some);
    const auto lines = dialog.Lines();
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0], "Processor\tTarnwick Simulator");
    EXPECT_EQ(lines[5], "Memory Read\tSupported");
    EXPECT_EQ(lines[6], "Doorbell Transmission\tSupported");

    dialog.SetInfo(&record, nullptr);
    EXPECT_EQ(dialog.Lines().size(), 5u);
    dialog.SetInfo(nullptr, nullptr);
    EXPECT_TRUE(dialog.Lines().empty());
}

TEST(ServerInfoDlg, TypeNames)
{
    struct Case
    {
        uint8_t value;
        const char* processor;
        const char* os;
    };
    const Case cases[] = {
        {0, "Tarnwick Simulator", "Tarnwick Simulator"}, {2, "TI TMS320C6455/6482 DSP", "Neutrino"},
        {3, "TI TMS320C6457 DSP", "DSP/BIOS"},           {4, "Uknown type 4\n", "SYS/BIOS"},
        {7, "Uknown type 7\n", "Uknown type 7\n"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(CServerInfoDlgLogic::ProcessorText(c.value), c.processor) << int{c.value};
        EXPECT_EQ(CServerInfoDlgLogic::OperatingSystemText(c.value), c.os) << int{c.value};
    }
    const ServerInfoRecord record = HandWrittenRecord(1, 7);
    CServerInfoDlgLogic dialog;
    dialog.SetInfo(&record, nullptr);
    EXPECT_EQ(dialog.Lines()[0], "Processor\tUknown type 7\n");
}

TEST(PEInfoDialog, OnlyEditsOfTheNameAndCommentAreChanges)
{
    struct Case
    {
        CPEInfoDialogLogic::Control control;
        const char* text;
        bool changed;
    };
    const Case cases[] = {
        {CPEInfoDialogLogic::COMMON_NAME, "switch 2", true}, {CPEInfoDialogLogic::COMMENT, "rack B", true},
        {CPEInfoDialogLogic::COMMON_NAME, "host", false}, // the same text again
        {CPEInfoDialogLogic::TYPE, "Switch", false},         {CPEInfoDialogLogic::FIELD_1463, "x", false},
    };
    for (const Case& c : cases)
    {
        CPEInfoDialogLogic dialog;
        dialog.SetText(CPEInfoDialogLogic::COMMON_NAME, "host");
        dialog.SetText(CPEInfoDialogLogic::FIELD_2125, "kept");
        dialog.Edit(c.control, c.text);
        EXPECT_EQ(dialog.Changed(), c.changed) << c.control;
        EXPECT_EQ(dialog.Text(c.control), c.text) << c.control;
        EXPECT_EQ(dialog.Text(CPEInfoDialogLogic::FIELD_2125), "kept");
    }
}

TEST(LinkInfoDlg, RunsFollowEachOtherAndTheHundredAndFirstIsDropped)
{
    CLinkInfoDlgLogic report;
    EXPECT_TRUE(report.AddText("Port 1", true, false, false, 0, 0x000000, true));
    EXPECT_TRUE(report.AddText("Fault", false, true, true, 200, 0x0000FF, false));
    EXPECT_EQ(report.Text(), "Port 1\nFault");
    ASSERT_EQ(report.Runs().size(), 2u);
    const CLinkInfoDlgLogic::Run& second = report.Runs()[1];
    EXPECT_EQ(second.start, 7u);
    EXPECT_EQ(second.length, 5u);
    EXPECT_TRUE(second.italic && second.underline && !second.bold);
    EXPECT_EQ(second.indent, 200);
    EXPECT_EQ(second.colour, 0x0000FFu);

    for (int i = 2; i < 100; ++i)
        EXPECT_TRUE(report.AddText("x", false, false, false, 200, 0, true));
    EXPECT_FALSE(report.AddText("dropped", false, false, false, 0, 0, true));
    EXPECT_EQ(report.Runs().size(), 100u);
    EXPECT_EQ(report.Text().find("dropped"), std::string::npos);
}
} // namespace
