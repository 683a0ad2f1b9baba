#pragma once

#include <string>

// The user's home folder: $HOME when it is absolute, else the password database's entry; "" when
// neither is known.
std::string HomeFolder();
// The user's configuration folder: $XDG_CONFIG_HOME when it is absolute (a relative one is ignored, as the
// XDG base directory rules say), else ~/.config.
std::string ConfigHome();
// The user's documents folder: XDG_DOCUMENTS_DIR of the user's user-dirs.dirs, else ~/Documents.
std::string DocumentsFolder();
