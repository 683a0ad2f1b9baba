// The generator's output formats against texts typed out by hand.
#include "ScriptFormatter.h"

#include <gtest/gtest.h>

namespace
{
CScriptCommand Make(uint32_t op, const char* description = "")
{
    CScriptCommand c;
    c.op = op;
    c.vendorId = 0x38;
    c.deviceId = 0x374;
    c.destId = 0xFFFFFFFF;
    c.hopCount = 0;
    c.description = description;
    return c;
}

std::vector<CScriptCommand> Sample()
{
    CScriptCommand comment = Make(CScriptCommand::kComment, "Add routes");
    CScriptCommand dest = Make(CScriptCommand::kSetDest);
    dest.shortId = 5;
    dest.longId = 0x1234;
    CScriptCommand write = Make(CScriptCommand::kMaintW, "Initialize 'Tag'");
    write.offset = 0x6C;
    write.value = 0xA5;
    CScriptCommand route = Make(CScriptCommand::kRoute);
    route.destId = 2;
    route.hopCount = 1;
    route.table = 0xFF;
    route.target = 7;
    route.port = 3;
    route.routeType = 3;
    CScriptCommand speed = Make(CScriptCommand::kSetSpeed);
    speed.port = 1;
    speed.speedMHz = 3125;
    CScriptCommand init = Make(CScriptCommand::kInitRT);
    init.table = 4;
    return {comment, dest, write, route, speed, init};
}
} // namespace

TEST(ScriptFormats, TarnwickFormat)
{
    EXPECT_EQ(FormatScript(Sample(), ScriptFormat::kTarnwick),
              "# Add routes\r\n"
              "SETDEST Vendor:38h Device:374h Dest:FFFFFFFFh Hop:0h ShortID:5h LongID:1234h\r\n"
              "# Initialize 'Tag'\r\n"
              "MAINTW Vendor:38h Device:374h Dest:FFFFFFFFh Hop:0h Offset:6Ch Value:A5h\r\n"
              "ROUTE Vendor:38h Device:374h Dest:2h Hop:1h Table:FFh Target:7h Port:3h Type:3h Special:0h\r\n"
              "SPEED Vendor:38h Device:374h Dest:FFFFFFFFh Hop:0h Port:1h Speed:C35h\r\n"
              "INITRT Vendor:38h Device:374h Dest:FFFFFFFFh Hop:0h Table:4h\r\n");
}

TEST(ScriptFormats, HeaderFormat)
{
    std::vector<CScriptCommand> commands = Sample();
    commands.erase(commands.begin() + 4, commands.end()); // up to the route
    commands[3].routeType = 9;                            // no enumerator for it
    EXPECT_EQ(FormatScript(commands, ScriptFormat::kHeader),
              "TWFM_SCRIPTCOMMANDSTRUCT asScript[] = {\r\n"
              "\t/* Add routes */\r\n"
              "\t{\r\n\t\t.eOp=eTWFM_ScrOpSetDest,\r\n\t\t.wVendor=0x38,\r\n\t\t.wDevice=0x374,\r\n"
              "\t\t.ulDest=0xFFFFFFFF,\r\n\t\t.byHop=0,\r\n\t\t.u.sSetDest=\r\n\t\t{\r\n"
              "\t\t\t.wShortID=0x5,\r\n\t\t\t.wLongID=0x1234,\r\n\t\t}\r\n\t},\r\n"
              "\t/* Initialize 'Tag' */\r\n"
              "\t{\r\n\t\t.eOp=eTWFM_ScrOpMaintW,\r\n\t\t.wVendor=0x38,\r\n\t\t.wDevice=0x374,\r\n"
              "\t\t.ulDest=0xFFFFFFFF,\r\n\t\t.byHop=0,\r\n\t\t.u.sMaint=\r\n\t\t{\r\n"
              "\t\t\t.ulOffset=0x6C,\r\n\t\t\t.ulValue=0xA5,\r\n\t\t}\r\n\t},\r\n"
              "\t{\r\n\t\t.eOp=eTWFM_ScrOpRoute,\r\n\t\t.wVendor=0x38,\r\n\t\t.wDevice=0x374,\r\n"
              "\t\t.ulDest=0x2,\r\n\t\t.byHop=1,\r\n\t\t.u.sRoute=\r\n\t\t{\r\n"
              "\t\t\t.byTable=0xFF,\r\n\t\t\t.byPort=0x3,\r\n\t\t\t.wTarget=0x7,\r\n\t\t\t.ulSpecial=0x0,\r\n"
              "\t\t\t.eType=(eTWFM_RouteType)9,\r\n\t\t}\r\n\t},\r\n"
              "};\r\n#define NUMSCRIPTENTRIES 3\r\n");
}

TEST(ScriptFormats, RegisterValueFormatsHoldOnlyTheWrites)
{
    const std::vector<CScriptCommand> commands = Sample();
    EXPECT_EQ(FormatScript(commands, ScriptFormat::kRegisterTool),
              "// Add routes\r\n// Initialize 'Tag'\r\nW 6C A5\r\n");
    EXPECT_EQ(FormatScript(commands, ScriptFormat::kCsv),
              "Add routes\r\nInitialize 'Tag'\r\n00006C,000000A5\r\n");
    // S3, count 9, address 0000006C, data 000000A5, checksum ~(09+6C+A5) = E5.
    EXPECT_EQ(FormatScript(commands, ScriptFormat::kSRecords),
              "// Add routes\r\n// Initialize 'Tag'\r\nS3090000006C000000A5E5\r\n");
}
