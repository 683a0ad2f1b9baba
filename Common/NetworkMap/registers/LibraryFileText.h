#pragma once

#include <cstddef>
#include <string>

// Pieces shared by the register library and device index files, which are written line by line with
// CR LF line ends, as the Windows tools did, and begin with the same declaration and comment lines.
constexpr const char* kLibraryDeclaration = "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\r\n";

// The file's bytes as UTF-8 text: a byte-order mark dropped, 8-bit text of older files decoded.
std::string DecodeLibraryBytes(const std::string& bytes);
// The comment lines that follow the first line directly, one per line, each followed by a line feed.
std::string ReadHeadComments(const std::string& text);
// One "<!--...-->" line per non-empty line of commentText.
std::string FormatHeadComments(const std::string& commentText);
// Far above any real register library or device index; a larger file is not read into memory.
constexpr size_t kMaxLibraryFileBytes = size_t(64) << 20;
