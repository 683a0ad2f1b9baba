#include "LinkStatusReport.h"
#include "MonitorFabric.h"

#include <gmock/gmock.h>

#include <algorithm>

using ::testing::Contains;
using ::testing::Not;
using TextRun = CLinkStatusReport::TextRun;

namespace
{
std::vector<std::string> Texts(const std::vector<TextRun>& runs)
{
    std::vector<std::string> texts;
    for (const TextRun& r : runs)
        texts.push_back(r.text);
    return texts;
}

const TextRun* Find(const std::vector<TextRun>& runs, const std::string& text)
{
    auto it = std::ranges::find_if(runs, [&](const TextRun& r) { return r.text == text; });
    return it == runs.end() ? nullptr : &*it;
}
} // namespace

class LinkStatusFabric : public MonitorFabric
{
protected:
    std::vector<TextRun> Report(int pe, uint8_t port)
    {
        CLinkStatusReport report(Hal(), model.ActivePEs, model.ActiveConnections);
        return report.Build(PE(pe), port);
    }
    std::string Resync(int pe, uint8_t port)
    {
        CLinkStatusReport report(Hal(), model.ActivePEs, model.ActiveConnections);
        return report.ResyncAckIDs(PE(pe), port);
    }
};

TEST_F(LinkStatusFabric, AHealthySerialPortShowsItsFieldsAndNoWarnings)
{
    Serve("0x0578", "0x000D");
    const std::vector<TextRun> runs = Report(kSwitch, 1);
    const std::vector<std::string> texts = Texts(runs);
    for (const char* line :
         {"Port Status", "Port Type:\t\tSerial RapidIO", "Port Disabled:\t\tNo", "Output Port Enabled:\tYes",
          "Port OK", "Link Status:\t\t\t\tOK", "Link Partner expected incoming AckID:\t0h",
          "Outstanding AckID:\t\t\t0h", "No errors detected."})
        EXPECT_THAT(texts, Contains(line));
    for (const char* line :
         {"One or more port errors has been detected.", "Error: AckID Misalignment problem.",
          "Warning: RETRY may be in progress or Port is actively sending data.",
          "No link status response received."})
        EXPECT_THAT(texts, Not(Contains(line)));
    // Headings bold at indent 0, every other line at 200, each ending its line; colours as Windows keeps
    // them.
    EXPECT_EQ(*Find(runs, "Port Errors"), (TextRun{"Port Errors", true, 0, 0x000000, true}));
    EXPECT_EQ(*Find(runs, "Port OK"), (TextRun{"Port OK", false, 200, 0x000000, true}));
    EXPECT_EQ(Find(runs, "Illegal Transaction detection is NOT enabled.")->colour, 0x008CFFu);
    EXPECT_LE(runs.size(), 100u);
}

TEST_F(LinkStatusFabric, ADesynchronisedLinkIsFoundAndResynchronised)
{
    Serve("0x0578", "0x000D");
    Fabric(
        [](CSimFabric& f)
        {
            f.DesyncAckIDs(1, 1, 5);
            return 0;
        });
    const std::vector<TextRun> runs = Report(kSwitch, 1);
    const std::vector<std::string> texts = Texts(runs);
    EXPECT_THAT(texts, Contains("Link Partner expected incoming AckID:\t0h"));
    EXPECT_THAT(texts, Contains("Outstanding AckID:\t\t\t5h"));
    ASSERT_NE(Find(runs, "Error: AckID Misalignment problem."), nullptr);
    EXPECT_EQ(Find(runs, "Error: AckID Misalignment problem.")->colour, 0x0000FFu);
    ASSERT_NE(Find(runs, "Warning: Link Partner may have been reset."), nullptr);
    EXPECT_EQ(Find(runs, "Warning: Link Partner may have been reset.")->colour, 0x008CFFu);
    EXPECT_THAT(texts,
                Contains("See Port 1 Link Maintenance Response CSR at offset 164h and Port 1 Local AckID "
                         "Status CSR at offset 168h"));

    EXPECT_EQ(Resync(kSwitch, 1), "AckIDs have been re-synched.");
    EXPECT_THAT(Texts(Report(kSwitch, 1)), Not(Contains("Error: AckID Misalignment problem.")));
    EXPECT_EQ(Resync(kSwitch, 1), "AckIDs are not out of synch on this port.");
}

TEST_F(LinkStatusFabric, InjectedCrcErrorsShowInThePortsOwnErrorDetectCsr)
{
    Serve("0x0578", "0x000D");
    Fabric(
        [](CSimFabric& f)
        {
            f.SetPortCrcErrors(1, 2, 0.5); // the switch's port 2 receives from ep7
            f.StartTraffic({3, 5, false, 100, 32, 0, -1, true});
            return 0;
        });
    clock.Advance(1000);
    const std::vector<std::string> port2 = Texts(Report(kSwitch, 2));
    EXPECT_THAT(port2, Contains("Received a packet with a CRC error."));
    // Port n's Error Detect CSR lies 40h further per port: port 2's at 10C0h, not 1080h.
    EXPECT_THAT(port2, Contains("See Port 2 Error Detect CSR at offset 10C0h."));
    EXPECT_THAT(Texts(Report(kSwitch, 1)), Contains("No errors detected."));
}

TEST_F(LinkStatusFabric, FailuresBecomeLinesOfTheReport)
{
    Serve("0x0500", "0x000D"); // the Tsi500's family reads no port control fields
    std::vector<std::string> texts = Texts(Report(kSwitch, 1));
    EXPECT_THAT(texts, Contains("No port status available"));
    EXPECT_THAT(texts, Not(Contains("Port Type:\t\tParallel RapidIO")));
    CutLink(1);
    texts = Texts(Report(kSwitch, 1));
    EXPECT_THAT(texts, Contains("No link status response received."));
    EXPECT_THAT(texts, Contains("Port Un-initialized"));
    // Without a link response there is no partner's ackID to call misaligned.
    EXPECT_THAT(texts, Not(Contains("Error: AckID Misalignment problem.")));
    EXPECT_THAT(texts, Contains("One or more port errors has been detected."));
    EXPECT_THAT(texts, Contains("See Port 1 Error and Status CSR at offset 178h."));
    connected = false;
    PE(kHost).IsConnected = false;
    EXPECT_EQ(Texts(Report(kSwitch, 1)), std::vector<std::string>{"Unable to access PE."});
    EXPECT_EQ(Resync(kSwitch, 1), "Unable to access PE.");
}
