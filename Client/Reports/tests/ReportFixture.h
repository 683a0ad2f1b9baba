#pragma once

#include "DeviceCatalog.h"
#include "HtmlReport.h"
#include "PEList.h"
#include "PEPrimitive.h"
#include "RecordingDesktopOpener.h"
#include "SafeFile.h"
#include "ScopedSeam.h"
#include "ScriptedPrompt.h"
#include "SettingsStore.h"
#include "TemporarySettings.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

// Every kind of report writes into a folder of the test's own; the installed templates and node bitmaps
// of the build tree are used unless a test gives fragments of its own.
class ReportFixture : public ::testing::Test
{
protected:
    ReportFixture()
    {
        for (const ReportKind& kind : kReportKinds)
            WriteRegString("Directories", kind.valueName, OutDir(kind.id), HIVE_USER);
    }

    std::string OutDir(ReportKindId id) const
    {
        return (settings.Folder() / "out" / GetReportKind(id).valueName).string() + "/";
    }
    std::string PagePath(ReportKindId id) const { return OutDir(id) + GetReportKind(id).title + ".HTM"; }
    std::string Page(ReportKindId id) const
    {
        std::string bytes;
        EXPECT_EQ(ReadFileLimited(PagePath(id), 1 << 26, bytes), FileReadResult::Ok);
        return bytes;
    }
    // A template folder of the test's own for a kind, with the support files.
    std::string OwnTemplates(ReportKindId id)
    {
        const std::string folder = (settings.Folder() / "templates").string() + "/";
        std::filesystem::create_directories(folder);
        for (const char* name : {"Tarnwick.bmp", "reportstyle.css"})
            WriteFileSafely(folder + name, "x");
        WriteRegString("Directories", GetReportKind(id).valueName, folder, HIVE_MACHINE);
        return folder;
    }

    CPEPrimitive& AddPE(uint32_t type, const std::string& name, uint16_t device = 0x0002,
                        uint16_t vendor = 0x1234)
    {
        auto pe = std::make_unique<CPEPrimitive>();
        pe->SetID(pes.GetCount());
        pe->TypeFlags = type;
        pe->DeviceID = device;
        pe->VendorID = vendor;
        pe->CommonName = name;
        pe->NumLocalPorts = (type & CPEPrimitive::kSwitch) ? 4 : 1;
        pe->Symbol = (type & CPEPrimitive::kSwitch) ? "sw-reg" : "ep-reg";
        pe->SetBitmapPaths(GetBitmapFolder(), true);
        return *pes.Append(std::move(pe));
    }

    // tidy's verdict on a page: its messages, and whether it found anything to complain of. tidy counts
    // most broken markup (an element left open, a stray end tag) as a warning, so warnings count too.
    static bool TidyFindsErrors(const std::string& path, std::string& messages)
    {
        const std::string command = "tidy -q -e -utf8 '" + path + "' 2>&1";
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe)
            return true;
        char buffer[512];
        while (fgets(buffer, sizeof buffer, pipe))
            messages += buffer;
        const int status = pclose(pipe);
        return !WIFEXITED(status) || WEXITSTATUS(status) != 0;
    }

    CTemporarySettings settings;
    CRecordingDesktopOpener opener;
    CScriptedPrompt prompt;
    CScopedSeam<CUserPrompt> promptSeam{SetUserPrompt, &prompt};
    CPEList pes;
};
