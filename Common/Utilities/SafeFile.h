#pragma once

#include <string>
#include <string_view>

// Writes contents to path so that the file is either the old one or the whole new one: the bytes go to
// a temporary file in the same folder, are flushed and checked, and the temporary then replaces path.
// Returns 0, or the errno of the step that failed (the old file is then untouched).
int WriteFileSafely(const std::string& path, const std::string& contents);

// Writes all of contents to fd, going on after interruptions and short writes. Returns 0, or the errno
// of the write that failed (EIO when one wrote nothing).
int WriteAllToFd(int fd, std::string_view contents);
