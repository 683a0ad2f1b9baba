// The simple-script interpreter and the script window's logic against the simulated fabric, through
// the real target-access object: the output texts line by line, what reaches the registers, and the
// checks before a run.
#include "PERegisterValueList.h"
#include "ScriptRunDlgLogic.h"
#include "ScriptedFileChooser.h"
#include "SimpleScriptInterpreter.h"
#include "SimulatedFabric.h"

#include "ConnectionPrimitive.h"
#include "NetworkModel.h"

#include <gtest/gtest.h>

#include <fstream>

namespace
{
constexpr uint32_t kSwitch = 1;
constexpr uint32_t kEndpoint = 2;
constexpr uint32_t kComponentTag = 0x6C;

class SimpleScriptTest : public SimulatedFabric
{
protected:
    CSimpleScriptInterpreter::Outcome RunOnSwitch(const std::string& script)
    {
        return CSimpleScriptInterpreter(Hal(), 0xFF, 0, &pes[kSwitch].RegisterValues).Run(script);
    }
};
} // namespace

TEST_F(SimpleScriptTest, EachLineGivesTheTextsOfItsCommand)
{
    struct Case
    {
        const char* line;
        const char* output; // after the line's echo
        int32_t warnings;
        bool fails;
    };
    const Case cases[] = {
        {"// a comment", "", 0, false},
        {"", "", 0, false},
        {" \t ", "", 0, false},
        {"R 6C", ">>>>>>>>Warning: Unrecognized command ignored\r\n", 1, false},
        {"r 6c", "        /*0x0000006C 0x00000000*/\r\n", 0, false},
        {"  r\t0x6C  extra fields", "        /*0x0000006C 0x00000000*/\r\n", 0, false},
        {"r 0X6C", "        /*0x0000006C 0x00000000*/\r\n", 0, false},
        {"w 6C 1234", "        /*read back: 0x0000006C 0x00001234*/\r\n", 0, false},
        {"W 0x6E 55", ">>>>>>>>Warning: Address not 32-bit aligned.  Used 6C instead.\r\n", 1, false},
        {"r -1",
         ">>>>>>>>Warning: Address not 32-bit aligned.  Used FFFFFC instead.\r\n"
         "        /*0x00FFFFFC 0x00000000*/\r\n",
         1, false},
        {"W 1000000 1", ">>>>>>>>Invalid or missing address field.\r\n", 0, true},
        {"r", ">>>>>>>>Invalid or missing address field.\r\n", 0, true},
        {"r 0x", ">>>>>>>>Invalid or missing address field.\r\n", 0, true},
        {"r 6G", ">>>>>>>>Invalid or missing address field.\r\n", 0, true},
        {"W 6C 123456789", ">>>>>>>>Invalid or missing data field.\r\n", 0, true},
        {"W 6C", ">>>>>>>>Invalid or missing data field.\r\n", 0, true},
        {"w 6C -1", "        /*read back: 0x0000006C 0xFFFFFFFF*/\r\n", 0, false},
    };
    for (const Case& c : cases)
    {
        const CSimpleScriptInterpreter::Outcome outcome = RunOnSwitch(c.line);
        std::string expected = std::string(c.line) + "\r\n" + c.output;
        expected +=
            c.fails
                ? ">>>>>>>>Script aborted with 1 error and " + std::to_string(c.warnings) + " warnings.\r\n"
                : "\r\nScript completed with 0 errors and " + std::to_string(c.warnings) + " warnings.\r\n";
        EXPECT_EQ(outcome.output, expected) << c.line;
        EXPECT_EQ(outcome.failedLine, c.fails ? 0 : -1) << c.line;
    }
}

TEST_F(SimpleScriptTest, AnUnalignedWriteGoesToTheWordBelowAndUpdatesTheRememberedValue)
{
    pes[kSwitch].RegisterValues.AddOffsetValue(kComponentTag, 7, true);
    const CSimpleScriptInterpreter::Outcome outcome = RunOnSwitch("W 0x6E 1234\r\nr 6C\r\n");
    EXPECT_EQ(outcome.warnings, 1);
    EXPECT_EQ(DeviceRegister(kSwitch, kComponentTag), 0x1234u);
    const CPERegisterValue* remembered = pes[kSwitch].RegisterValues.FindByOffset(kComponentTag);
    EXPECT_EQ(remembered->Value, 0x1234u);
    EXPECT_FALSE(remembered->Modified);
}

TEST_F(SimpleScriptTest, AFailureEndsTheRunAtItsLineWithOneError)
{
    // The endpoint takes its new ID at once, so the read-back through the old one is lost.
    const std::string script = "R x\r\nW 60 00060006\r\nr 6C\r\n";
    const CSimpleScriptInterpreter::Outcome outcome =
        CSimpleScriptInterpreter(Hal(), 5, 1, nullptr).Run(script);
    EXPECT_EQ(outcome.failedLine, 1);
    EXPECT_EQ(DeviceRegister(kEndpoint, 0x60), 0x00060006u);
    EXPECT_NE(outcome.output.find("W 60 00060006\r\n>>>>>>>>Readback failed.  Error: '"), std::string::npos)
        << outcome.output;
    EXPECT_TRUE(outcome.output.ends_with("'\r\n>>>>>>>>Script aborted with 1 error and 1 warnings.\r\n"))
        << outcome.output;
    EXPECT_EQ(outcome.output.find("r 6C"), std::string::npos) << "no line after the failure runs";

    const CSimpleScriptInterpreter::Outcome unreachable =
        CSimpleScriptInterpreter(Hal(), 9, 1, nullptr).Run("W 6C 1");
    EXPECT_NE(unreachable.output.find(">>>>>>>>Write failed.  Error: '"), std::string::npos)
        << unreachable.output;
}

TEST_F(SimpleScriptTest, TheWindowChecksTheLinkAndTheRouteAndKeepsItsFile)
{
    CNetworkModel model;
    for (int i = 0; i < 3; ++i)
        model.ActivePEs.Add(std::make_unique<CPEPrimitive>(pes[i]));
    CScriptRunDlgLogic logic(Hal());
    bool linked = false;
    int refreshed = 0;
    logic.SetRefreshRegisterView([&] { ++refreshed; });
    logic.SetTarget(model.ActivePEs.GetAt(0), model.ActivePEs.GetAt(1), &model.ActivePEs,
                    &model.ActiveConnections, [&] { return linked; });
    EXPECT_EQ(logic.Title(), "Script - Untitled - Target Node 2");
    logic.SetScript("w 6C 5");
    EXPECT_EQ(logic.Title(), "Script - Untitled* - Target Node 2");
    EXPECT_EQ(logic.Run(), -1);
    EXPECT_EQ(prompt.Messages().back().text, "Tarnwick must be connected to the target.");
    EXPECT_EQ(prompt.Messages().back().caption, "Error: Cannot run script.");
    linked = true;
    // The map has no link from the host to the switch: no route.
    EXPECT_EQ(logic.Run(), -1);
    EXPECT_EQ(prompt.Messages().back().text.rfind("Unable to determine route to target device.\n\n", 0), 0u);
    EXPECT_EQ(refreshed, 0);
    EXPECT_TRUE(logic.Output().empty());

    CScriptedFileChooser chooser;
    const std::string path =
        (std::filesystem::temp_directory_path() / "tarnwick-simple-script-test.txt").string();
    chooser.QueuePath(path);
    EXPECT_TRUE(logic.Save());
    EXPECT_EQ(logic.Title(), "Script - tarnwick-simple-script-test.txt - Target Node 2");
    logic.ScriptEdited("r 6C");
    prompt.QueueAnswer(IDCANCEL);
    EXPECT_FALSE(logic.New());
    EXPECT_EQ(prompt.Messages().back().text,
              "The script has been modified.\r\n\r\nDo you want to save the changes?");
    prompt.QueueAnswer(IDNO);
    chooser.QueuePath(path);
    EXPECT_TRUE(logic.Open());
    EXPECT_EQ(logic.Script(), "w 6C 5");
    EXPECT_FALSE(logic.IsModified());
    std::filesystem::remove(path);
    chooser.QueuePath(path);
    EXPECT_FALSE(logic.Open());
    EXPECT_EQ(prompt.Messages().back().text, "Unable to open script file " + path + ", error 2");
}
