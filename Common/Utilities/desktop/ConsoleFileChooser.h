#pragma once

#include "FileChooser.h"

#include <cstdio>

// Asks for a path on the terminal; without a terminal (or on an empty line) the choice is cancelled.
class CConsoleFileChooser : public CFileChooser
{
public:
    explicit CConsoleFileChooser(std::FILE* out = stderr, std::FILE* in = stdin);
    bool Choose(const FileChooserRequest& request, std::string& path) override;

private:
    std::FILE* m_out;
    std::FILE* m_in;
};
