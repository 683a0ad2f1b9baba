#pragma once

#include <string>

// The user's home folder: $HOME when it is absolute, else the password database's entry; "" when
// neither is known.
std::string HomeFolder();
// The user's documents folder: XDG_DOCUMENTS_DIR of the user's user-dirs.dirs, else ~/Documents.
std::string DocumentsFolder();
