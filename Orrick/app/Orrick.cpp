// orrick: serves physical-memory reads and writes to a requester on the same system, which writes
// 16-byte commands into a FIFO and reads one reply line per command from our standard output.

#include "CommandLoop.h"
#include "OsMemory.h"

#include <cstdio>
#include <cstdlib>
#include <getopt.h>

namespace
{

void Usage()
{
    std::fprintf(stderr, "usage: orrick [--fifo PATH] [--mem PATH]\n"
                         "  --fifo PATH  command FIFO (default /p2c_fifo)\n"
                         "  --mem PATH   physical memory device (default /dev/mem)\n");
}

} // namespace

int main(int argc, char** argv)
{
    const char* fifoPath = "/p2c_fifo";
    static const option options[] = {{"fifo", required_argument, nullptr, 'f'},
                                     {"mem", required_argument, nullptr, 'm'},
                                     {nullptr, 0, nullptr, 0}};
    for (int c; (c = getopt_long(argc, argv, "", options, nullptr)) != -1;)
    {
        if (c == 'f')
            fifoPath = optarg;
        else if (c == 'm')
            osSetMemoryDevice(optarg);
        else
        {
            Usage();
            return EXIT_FAILURE;
        }
    }
    if (optind != argc)
    {
        Usage();
        return EXIT_FAILURE;
    }
    InstallBusErrorHandler();
    const int fifo = OpenCommandFifo(fifoPath);
    if (fifo < 0)
        std::exit(-1);
    return ServeCommands(fifo);
}
