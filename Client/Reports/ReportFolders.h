#pragma once

#include "ReportKind.h"

#include <string>

// Where a kind of report finds its templates and where it is written (section "Directories", the
// kind's value). Both end in "/".
// Templates: machine settings, by default the installed share/tarnwick/Reports/<value>/ or the build
// tree's copy.
std::string ReportTemplateDir(const ReportKind& kind);
// Output: user settings, by default DefaultReportOutputDir.
std::string ReportOutputDir(const ReportKind& kind);
// The documents folder + "/" + the value name + "/Output/".
std::string DefaultReportOutputDir(const ReportKind& kind);
// path with surrounding blanks removed and exactly one "/" at its end ("" stays "").
std::string NormalizeFolderPath(const std::string& path);
