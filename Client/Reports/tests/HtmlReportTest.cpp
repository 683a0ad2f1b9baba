#include "HtmlText.h"
#include "PEReport.h"
#include "ReportDirsDlgLogic.h"
#include "ReportFixture.h"
#include "ReportFolders.h"
#include "RoutingTableReport.h"
#include "ScriptedFileChooser.h"

#include <regex>

namespace fs = std::filesystem;

TEST(HtmlReportExpand, PlaceholdersAreReplacedInOnePassFromLeftToRight)
{
    const CHtmlReport::Fields fields{{"A", "1"}, {"B", "##!!!A!!!##"}, {"NODE", "<b>"}};
    const struct
    {
        const char* line;
        const char* expanded;
    } cases[] = {
        {"x ##!!!A!!!## y ##!!!A!!!##", "x 1 y 1"},           // a name standing twice
        {"##!!!A!!!####!!!A!!!##", "11"},                     // side by side
        {"##!!!B!!!##", "##!!!A!!!##"},                       // a value is not scanned again
        {"##!!!OTHER!!!## ##!!!A!!!##", "##!!!OTHER!!!## 1"}, // not one of the fragment's names
        {"##!!!##!!!A!!!##", "##!!!1"},                       // an opening inside an opening
        {"##!!!A", "##!!!A"},                                 // never closed
        {"no placeholder", "no placeholder"},
        {"##!!!NODE!!!##", "<b>"}, // values are markup, given escaped
    };
    for (const auto& c : cases)
        EXPECT_EQ(CHtmlReport::ExpandLine(c.line, fields), c.expanded) << c.line;
    EXPECT_EQ(CHtmlReport::ExpandLine("##!!!A!!!##", {}), "##!!!A!!!##");
}

TEST(HtmlReportExpand, OutsideTextCannotOpenMarkup)
{
    EXPECT_EQ(EscapeHtml("a<b>&\"c\"'d'"), "a&lt;b&gt;&amp;&quot;c&quot;&apos;d&apos;");
    EXPECT_EQ(EscapeHtml(std::string("x\x01y\x1Fz\tq", 8)), "xyz\tq"); // NUL too
    EXPECT_EQ(EscapeHtml("caf\xE9"), "caf\xC3\xA9"); // Windows-1252 from an old map becomes UTF-8
}

TEST(HtmlReportExpand, DateIsEnglishDayMonthYear)
{
    EXPECT_TRUE(std::regex_match(CHtmlReport::DateText(1790000000),
                                 std::regex(R"(\d\d (January|February|March|April|May|June|July|August|)"
                                            R"(September|October|November|December), \d{4})")));
}

TEST_F(ReportFixture, EmptyTemplateLinesAreDroppedAndEveryLineEndsInCrLf)
{
    const std::string folder = OwnTemplates(ReportKindId::PE);
    WriteFileSafely(folder + "per_rh.htm", "<!-- ##!!!MAPNAME!!!## -->\n\n\r\nsecond\n");
    WriteFileSafely(folder + "per_peh.htm", "\n");
    WriteFileSafely(folder + "per_pei.htm", "##!!!NODE!!!##:##!!!COMMONNAME!!!##:##!!!NODE!!!##\r\n");
    WriteFileSafely(folder + "per_pef.htm", "end");
    WriteFileSafely(folder + "per_rf.htm", "");
    AddPE(CPEPrimitive::kProcessor, "ep");
    AddPE(CPEPrimitive::kNull, "null");
    AddPE(CPEPrimitive::kSwitch, "sw");
    CPEReport report;
    report.SetMapName("lab.twm");
    ASSERT_TRUE(report.Generate(pes)) << report.GetErrorText();
    EXPECT_EQ(Page(ReportKindId::PE), "<!-- lab.twm -->\r\nsecond\r\n1:ep:1\r\n3:sw:3\r\nend\r\n");
    ASSERT_EQ(opener.opened.size(), 1u);
    EXPECT_EQ(opener.opened[0], PagePath(ReportKindId::PE));
}

TEST_F(ReportFixture, FailuresEndTheReportWithTheirMessage)
{
    const std::string folder = OwnTemplates(ReportKindId::PE);
    AddPE(CPEPrimitive::kProcessor, "ep");
    {
        CPEReport report;
        EXPECT_FALSE(report.Generate(pes));
        EXPECT_EQ(prompt.LastText(), "File could not be opened 2");
    }
    fs::remove(folder + "reportstyle.css");
    CPEReport report;
    EXPECT_FALSE(report.Generate(pes));
    EXPECT_EQ(prompt.LastText(), "Failed to copy file " + folder + "reportstyle.css to " +
                                     OutDir(ReportKindId::PE) + "reportstyle.css, error 2");
    EXPECT_TRUE(opener.opened.empty());
}

TEST_F(ReportFixture, OnlyTheReportsOwnEarlierFilesAreRemoved)
{
    // Two kinds share one folder that also holds the user's own files.
    const std::string shared = OutDir(ReportKindId::PE);
    WriteRegString("Directories", "RTReportDir", shared, HIVE_USER);
    fs::create_directories(shared);
    WriteFileSafely(shared + "notes.txt", "mine");
    WriteFileSafely(shared + "old-lrg-nosel.bmp", "not written by a report");
    CPEPrimitive& ep = AddPE(CPEPrimitive::kProcessor, "ep");
    ASSERT_TRUE(CPEReport().Generate(pes));
    const std::string epIcon = fs::path(ep.GetBitmapFile()).filename().string();
    ASSERT_TRUE(fs::exists(shared + epIcon));

    // The routing-table report of the same folder keeps the PE report's files.
    AddPE(CPEPrimitive::kSwitch, "sw");
    ASSERT_TRUE(CRoutingTableReport().Generate(pes));
    EXPECT_TRUE(fs::exists(shared + "PE Info Report.HTM"));
    EXPECT_TRUE(fs::exists(shared + epIcon));

    // A new PE report without the endpoint drops its bitmap but nothing the user or the other kind has.
    ep.TypeFlags = CPEPrimitive::kNull;
    CPEPrimitive& sw = *pes.GetAt(1);
    sw.Symbol = "br-mem";
    sw.SetBitmapPaths(GetBitmapFolder(), true);
    ASSERT_TRUE(CPEReport().Generate(pes));
    EXPECT_FALSE(fs::exists(shared + epIcon));
    EXPECT_TRUE(fs::exists(shared + fs::path(sw.GetBitmapFile()).filename().string()));
    for (const char* kept : {"notes.txt", "old-lrg-nosel.bmp", "Routing Table Report.HTM", "Tarnwick.bmp"})
        EXPECT_TRUE(fs::exists(shared + kept)) << kept;
}

TEST_F(ReportFixture, ReportFolderDialogStoresTrimmedFoldersEndingInOneSlash)
{
    unsetenv("XDG_CONFIG_HOME");
    setenv("HOME", settings.Folder().c_str(), 1);
    WriteRegString("Directories", "PEReportDir", "", HIVE_USER);
    CReportDirsDlgLogic dialog;
    EXPECT_EQ(dialog.Path(0), DefaultReportOutputDir(GetReportKind(ReportKindId::PE)));
    EXPECT_EQ(dialog.Path(0), settings.Folder().string() + "/Documents/PEReportDir/Output/");
    EXPECT_EQ(dialog.Path(1), OutDir(ReportKindId::PerfMon));
    dialog.SetPath(2, "  /data/regs//  ");
    dialog.SetPath(3, "/data/rt");
    CScriptedFileChooser chooser;
    chooser.QueuePath("/data/watch");
    EXPECT_TRUE(dialog.Browse(4));
    ASSERT_EQ(chooser.Requests().size(), 1u);
    EXPECT_EQ(chooser.Requests()[0].title, "Choose a directory for Watch Window Reports");
    EXPECT_TRUE(chooser.Requests()[0].folder);
    ASSERT_TRUE(dialog.Apply());
    EXPECT_EQ(ReportOutputDir(GetReportKind(ReportKindId::Register)), "/data/regs/");
    EXPECT_EQ(ReportOutputDir(GetReportKind(ReportKindId::RoutingTable)), "/data/rt/");
    EXPECT_EQ(ReportOutputDir(GetReportKind(ReportKindId::WatchWindow)), "/data/watch/");
}
