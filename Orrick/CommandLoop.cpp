#include "CommandLoop.h"

#include "OsMemory.h"

#include <cerrno>
#include <cinttypes>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

volatile sig_atomic_t g_fifo = -1;

uint32_t g_mappedPage = 0;
uint8_t* g_mapping = nullptr;

// Requesters think in 4 KB pages; a kernel with larger pages only maps whole ones.
size_t MappingSize()
{
    const long page = sysconf(_SC_PAGESIZE);
    return page > 4096 ? static_cast<size_t>(page) : 4096;
}

uint32_t BigEndianWord(const uint8_t* p)
{
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

// A command written in pieces is still one command; a short count means the writer has gone.
bool ReadCommand(int fifo, uint8_t (&bytes)[kOrrickCommandSize])
{
    errno = 0;
    size_t have = 0;
    while (have < sizeof bytes)
    {
        const ssize_t n = read(fifo, bytes + have, sizeof bytes - have);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        have += static_cast<size_t>(n);
    }
    return true;
}

bool Refuse(const char* path, const char* reason)
{
    std::fprintf(stderr, "Orrick: Refusing %s: %s\n", path, reason);
    return false;
}

bool IsSafeFifo(const struct stat& st, const char* path)
{
    if (!S_ISFIFO(st.st_mode))
        return Refuse(path, "it is not a FIFO");
    if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        return Refuse(path, "users other than its owner can write to it");
    // Its owner may always write to it, or grant that to anybody.
    if (st.st_uid != geteuid())
        return Refuse(path, "it does not belong to the user running Orrick");
    return true;
}

uint32_t Load(const void* p, uint32_t width)
{
    if (width == 1)
        return *static_cast<const volatile uint8_t*>(p);
    if (width == 2)
        return *static_cast<const volatile uint16_t*>(p);
    return *static_cast<const volatile uint32_t*>(p);
}

void Store(void* p, uint32_t width, uint32_t data)
{
    if (width == 1)
        *static_cast<volatile uint8_t*>(p) = static_cast<uint8_t>(data);
    else if (width == 2)
        *static_cast<volatile uint16_t*>(p) = static_cast<uint16_t>(data);
    else
        *static_cast<volatile uint32_t*>(p) = data;
}

void Reply(const char* format, uint32_t value = 0)
{
    std::printf(format, value);
    std::fflush(stdout);
}

} // namespace

OrrickCommand DecodeCommand(const uint8_t (&bytes)[kOrrickCommandSize])
{
    return {BigEndianWord(bytes), BigEndianWord(bytes + 4), BigEndianWord(bytes + 8),
            BigEndianWord(bytes + 12)};
}

int OpenCommandFifo(const char* path)
{
    // The path is checked before the open, which waits for a writer, so that a refusal is immediate; the
    // descriptor that is served is checked again, so a path swapped in between gains nothing.
    struct stat st
    {
    };
    if (stat(path, &st) == 0 && !IsSafeFifo(st, path))
        return -1;
    const int fd = open(path, O_RDONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
    {
        std::perror("Orrick: Unable to open p2c_fifo");
        return -1;
    }
    if (fstat(fd, &st) != 0 ? !Refuse(path, "its type cannot be read") : !IsSafeFifo(st, path))
    {
        close(fd);
        return -1;
    }
    g_fifo = fd;
    return fd;
}

void SIGBUSHandler(int)
{
    static const char message[] = "Orrick: SIGBUS Received\n";
    ssize_t ignored = write(STDERR_FILENO, message, sizeof message - 1);
    (void)ignored;
    if (g_fifo >= 0)
        close(g_fifo);
    _exit(kOrrickBusErrorStatus);
}

void InstallBusErrorHandler()
{
    struct sigaction action
    {
    };
    action.sa_handler = SIGBUSHandler;
    sigemptyset(&action.sa_mask);
    sigaddset(&action.sa_mask, SIGBUS);
    action.sa_flags = 0;
    sigaction(SIGBUS, &action, nullptr);
}

void* SetupMapping(uint32_t address)
{
    const size_t size = MappingSize();
    const uint32_t page = address & ~static_cast<uint32_t>(size - 1);
    if (g_mapping != nullptr && page == g_mappedPage)
        return g_mapping + (address - page);
    if (g_mapping != nullptr)
    {
        osFreePhysicalMemory(g_mapping, size);
        std::fprintf(stderr, "%s: Freed physical memory map at %08lx\n", "SetupMapping",
                     static_cast<unsigned long>(reinterpret_cast<uintptr_t>(g_mapping)));
        g_mapping = nullptr;
    }
    void* p = osAllocatePhysicalMemory(size, page);
    if (p == nullptr)
    {
        std::perror("osAllocPhysicalMemory");
        std::exit(-1);
    }
    g_mappedPage = page;
    g_mapping = static_cast<uint8_t*>(p);
    return g_mapping + (address - page);
}

void ExecuteCommand(const OrrickCommand& command)
{
    if (command.operation > 1)
    {
        std::fprintf(stderr, "Unknown command %d\n", static_cast<int>(command.operation));
        return;
    }
    const uint32_t width = command.width;
    if (width != 1 && width != 2 && width != 4)
    {
        if (command.operation == 1)
            Reply("OK\n");
        return;
    }
    // An aligned access of at most 4 bytes never leaves its page; any other would touch memory outside
    // the mapping, so it ends the program as the bus would.
    if (command.address % width != 0)
        SIGBUSHandler(SIGBUS);
    void* p = SetupMapping(command.address);
    if (command.operation == 0)
        Reply("%" PRIx32 "\n", Load(p, width));
    else
    {
        Store(p, width, command.data);
        Reply("OK\n");
    }
}

int ServeCommands(int fifo)
{
    uint8_t bytes[kOrrickCommandSize];
    while (ReadCommand(fifo, bytes))
        ExecuteCommand(DecodeCommand(bytes));
    std::perror("Unable to read command");
    return -1;
}
