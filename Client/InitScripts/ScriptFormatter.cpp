#include "ScriptFormatter.h"

#include "SRecord.h"
#include "StringPrintf.h"

namespace
{
const char* kRouteTypes[] = {"eTWFM_RouteTypeUndefined", "eTWFM_RouteTypeUnrouted", "eTWFM_RouteTypeDefault",
                             "eTWFM_RouteTypePort",      "eTWFM_RouteTypeMCast",    "eTWFM_RouteTypeSpecial"};

std::string Comment(const CScriptCommand& c, ScriptFormat format)
{
    switch (format)
    {
    case ScriptFormat::kTarnwick:
        return StringPrintf("# %s\r\n", c.description.c_str());
    case ScriptFormat::kHeader:
        return StringPrintf("\t/* %s */\r\n", c.description.c_str());
    case ScriptFormat::kRegisterTool:
    case ScriptFormat::kSRecords:
        return StringPrintf("// %s\r\n", c.description.c_str());
    case ScriptFormat::kCsv:
        return c.description + "\r\n";
    }
    return "";
}

std::string TarnwickLine(const CScriptCommand& c)
{
    const std::string head =
        StringPrintf("Vendor:%Xh Device:%Xh Dest:%Xh Hop:%Xh", c.vendorId, c.deviceId, c.destId, c.hopCount);
    switch (c.op)
    {
    case CScriptCommand::kSetDest:
        return StringPrintf("SETDEST %s ShortID:%Xh LongID:%Xh\r\n", head.c_str(), c.shortId, c.longId);
    case CScriptCommand::kMaintW:
        return StringPrintf("MAINTW %s Offset:%Xh Value:%Xh\r\n", head.c_str(), c.offset, c.value);
    case CScriptCommand::kRoute:
        return StringPrintf("ROUTE %s Table:%Xh Target:%Xh Port:%Xh Type:%Xh Special:%Xh\r\n", head.c_str(),
                            c.table, c.target, c.port, c.routeType, c.special);
    case CScriptCommand::kSetSpeed:
        return StringPrintf("SPEED %s Port:%Xh Speed:%Xh\r\n", head.c_str(), c.port, c.speedMHz);
    case CScriptCommand::kInitRT:
        return StringPrintf("INITRT %s Table:%Xh\r\n", head.c_str(), c.table);
    }
    return "";
}

// An unexpected route type has no enumerator: it is written as its number.
std::string RouteTypeText(uint32_t type)
{
    return type < std::size(kRouteTypes) ? kRouteTypes[type] : StringPrintf("(eTWFM_RouteType)%u", type);
}

std::string HeaderFields(const CScriptCommand& c)
{
    switch (c.op)
    {
    case CScriptCommand::kSetDest:
        return StringPrintf("\t\t.u.sSetDest=\r\n\t\t{\r\n\t\t\t.wShortID=0x%X,\r\n\t\t\t.wLongID=0x%X,\r\n",
                            c.shortId, c.longId);
    case CScriptCommand::kMaintW:
        return StringPrintf("\t\t.u.sMaint=\r\n\t\t{\r\n\t\t\t.ulOffset=0x%X,\r\n\t\t\t.ulValue=0x%X,\r\n",
                            c.offset, c.value);
    case CScriptCommand::kRoute:
        return StringPrintf("\t\t.u.sRoute=\r\n\t\t{\r\n\t\t\t.byTable=0x%X,\r\n\t\t\t.byPort=0x%X,\r\n"
                            "\t\t\t.wTarget=0x%X,\r\n\t\t\t.ulSpecial=0x%X,\r\n\t\t\t.eType=%s,\r\n",
                            c.table, c.port, c.target, c.special, RouteTypeText(c.routeType).c_str());
    case CScriptCommand::kSetSpeed:
        return StringPrintf(
            "\t\t.u.sPortSettings=\r\n\t\t{\r\n\t\t\t.byPort=0x%X,\r\n\t\t\t.wSpeedMHz=0x%X,\r\n", c.port,
            c.speedMHz);
    case CScriptCommand::kInitRT:
        return StringPrintf("\t\t.u.sRoutingTable=\r\n\t\t{\r\n\t\t\t.byTable=0x%X,\r\n", c.table);
    }
    return "";
}

std::string HeaderEntry(const CScriptCommand& c)
{
    static const char* kOps[] = {"",
                                 "eTWFM_ScrOpSetDest",
                                 "eTWFM_ScrOpMaintW",
                                 "eTWFM_ScrOpRoute",
                                 "eTWFM_ScrOpSetSpeed",
                                 "eTWFM_ScrOpInitRT"};
    return StringPrintf(
               "\t{\r\n\t\t.eOp=%s,\r\n\t\t.wVendor=0x%X,\r\n\t\t.wDevice=0x%X,\r\n\t\t.ulDest=0x%X,\r\n"
               "\t\t.byHop=%d,\r\n",
               kOps[c.op], c.vendorId, c.deviceId, c.destId, c.hopCount) +
           HeaderFields(c) + "\t\t}\r\n\t},\r\n";
}

std::string SRecordLine(const CScriptCommand& c)
{
    const uint8_t bytes[4] = {uint8_t(c.value >> 24), uint8_t(c.value >> 16), uint8_t(c.value >> 8),
                              uint8_t(c.value)};
    std::string line = MakeSRecordLine(bytes, 4, c.offset, 4);
    if (!line.empty() && line.back() == '\n')
        line.insert(line.size() - 1, "\r");
    return line;
}

std::string CommandLines(const CScriptCommand& c, ScriptFormat format)
{
    if (format == ScriptFormat::kTarnwick)
        return TarnwickLine(c);
    if (format == ScriptFormat::kHeader)
        return HeaderEntry(c);
    if (c.op != CScriptCommand::kMaintW)
        return "";
    if (format == ScriptFormat::kRegisterTool)
        return StringPrintf("W %X %X\r\n", c.offset, c.value);
    if (format == ScriptFormat::kSRecords)
        return SRecordLine(c);
    return StringPrintf("%06X,%08X\r\n", c.offset, c.value);
}
} // namespace

std::string FormatScript(const std::vector<CScriptCommand>& commands, ScriptFormat format)
{
    std::string text = format == ScriptFormat::kHeader ? "TWFM_SCRIPTCOMMANDSTRUCT asScript[] = {\r\n" : "";
    int32_t count = 0;
    for (const CScriptCommand& c : commands)
    {
        if (!c.description.empty())
            text += Comment(c, format);
        if (c.op == CScriptCommand::kComment || c.op > CScriptCommand::kInitRT)
            continue;
        text += CommandLines(c, format);
        ++count;
    }
    if (format == ScriptFormat::kHeader)
        text += StringPrintf("};\r\n#define NUMSCRIPTENTRIES %d\r\n", count);
    return text;
}
