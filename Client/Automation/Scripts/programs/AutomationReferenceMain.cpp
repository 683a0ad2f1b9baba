// Writes the automation interface's reference page to the path given, at build time.
#include "AutomationReference.h"
#include "SafeFile.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s OUTPUT.html\n", argv[0]);
        return 2;
    }
    if (const int error = WriteFileSafely(argv[1], AutomationReference::Html()); error != 0)
    {
        std::fprintf(stderr, "%s: %s\n", argv[1], std::strerror(error));
        return 1;
    }
    return 0;
}
