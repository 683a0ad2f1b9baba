#include "OsMemory.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <utility>

namespace
{

struct Chunk
{
    uint32_t size;
    uint32_t start;
    Chunk* next;
};

std::string g_device = "/dev/mem";
uint32_t g_dramStart = 0x0C000000;
uint32_t g_dramSize = 0x04000000;
uint8_t* g_dramVirtual = nullptr;
Chunk* g_freeList = nullptr;

constexpr uint32_t kWindowAlignment = 32;

// O_SYNC keeps device registers behind the memory device uncached.
int OpenDevice()
{
    return open(g_device.c_str(), O_RDWR | O_SYNC | O_CLOEXEC);
}

// Closes the device without losing the error code of the mapping made through it.
void CloseKeepingErrno(int fd)
{
    const int saved = errno;
    close(fd);
    errno = saved;
}

void* MapDevice(int fd, size_t length, uint32_t physical)
{
    void* p = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_SHARED, fd, static_cast<off_t>(physical));
    return p == MAP_FAILED ? nullptr : p;
}

uint8_t* VirtualOf(uint32_t physical)
{
    return g_dramVirtual + (physical - g_dramStart);
}

void TakeFromChunk(Chunk* chunk, uint32_t window, uint32_t size)
{
    if (window == chunk->start)
    {
        chunk->start += size;
        chunk->size -= size;
        std::fprintf(stderr, "osAllocateContiguousMemory: Updated Chunk:  Addr=0x%08x Size=0x%x\n",
                     chunk->start, chunk->size);
        return;
    }
    const uint32_t end = chunk->start + chunk->size;
    auto* after = new Chunk{end - (window + size), window + size, chunk->next};
    chunk->size = window - chunk->start;
    chunk->next = after;
    std::fprintf(stderr, "osAllocateContiguousMemory: New Chunk1: Addr=0x%08x Size=0x%x\n", chunk->start,
                 chunk->size);
    std::fprintf(stderr, "osAllocateContiguousMemory: New Chunk2: Addr=0x%08x Size=0x%x\n", after->start,
                 after->size);
}

} // namespace

void osSetMemoryDevice(const char* path)
{
    g_device = path;
}

void osSetDramWindow(uint32_t physicalStart, uint32_t size)
{
    g_dramStart = physicalStart;
    g_dramSize = size;
}

void* osAllocatePhysicalMemory(size_t length, uint32_t physical)
{
    const int fd = OpenDevice();
    if (fd < 0)
    {
        std::perror("osAllocatePhysicalMemory: Failed to open /dev/mem");
        return nullptr;
    }
    void* p = MapDevice(fd, length, physical);
    CloseKeepingErrno(fd);
    return p;
}

void osFreePhysicalMemory(void* virtualAddress, size_t length)
{
    munmap(virtualAddress, length);
}

int osMemoryInit()
{
    std::fprintf(stderr, "osMemoryInit: Intializing window allocation routines\n");
    const int fd = OpenDevice();
    if (fd < 0)
    {
        std::perror("osMemoryInit: unable to open /dev/mem.");
        return -1;
    }
    std::fprintf(stderr, "mmaping %08lx bytes of memory starting at physical address %08lx\n",
                 static_cast<unsigned long>(g_dramSize), static_cast<unsigned long>(g_dramStart));
    void* p = MapDevice(fd, g_dramSize, g_dramStart);
    const uintptr_t first = reinterpret_cast<uintptr_t>(p);
    std::fprintf(stderr, "Virtual address range  of RAM area is %08lx to %08lx\n",
                 static_cast<unsigned long>(first), static_cast<unsigned long>(first + g_dramSize - 1));
    CloseKeepingErrno(fd);
    if (p == nullptr)
    {
        std::perror("osMemoryInit: unable to map DRAM into virtual address space.");
        return -1;
    }
    g_dramVirtual = static_cast<uint8_t*>(p);
    std::fprintf(stderr, "Initializing RAM...");
    std::memset(g_dramVirtual, 0x55, g_dramSize);
    std::fprintf(stderr, "Done.\n");
    osMemoryCleanup();
    g_freeList = new Chunk{g_dramSize, g_dramStart, nullptr};
    return 0;
}

int osMemoryCleanup()
{
    while (g_freeList != nullptr)
        delete std::exchange(g_freeList, g_freeList->next);
    return 0;
}

uint32_t FindAvailableWindow(uint32_t start, uint32_t size, uint32_t request, uint32_t alignment)
{
    const uint32_t step = alignment & (0u - alignment); // the alignment's lowest set bit
    const uint32_t mask = step == 0 ? ~0u : ~(step - 1);
    // In 64 bits, so that neither rounding up near the top nor a large request can wrap around and
    // seem to fit.
    const uint64_t candidate = (start & ~mask) == 0 ? start : uint64_t{start & mask} + step;
    if (candidate + request > uint64_t{start} + size)
        return ~0u;
    return static_cast<uint32_t>(candidate);
}

void* osAllocateContiguousMemory(uint32_t size)
{
    for (Chunk* chunk = g_freeList; chunk != nullptr; chunk = chunk->next)
    {
        const uint32_t window = FindAvailableWindow(chunk->start, chunk->size, size, kWindowAlignment);
        if (window == ~0u)
            continue;
        std::fprintf(stderr, "osAllocateContiguousMemory: Alloc 0x%x starting at 0x%x in free mem at 0x%x\n",
                     size, window, chunk->start);
        std::fprintf(stderr, "osAllocateContiguousMemory: Original Chunk: Addr=0x%08x Size=%08x\n",
                     chunk->start, chunk->size);
        TakeFromChunk(chunk, window, size);
        DumpFreeMem();
        return VirtualOf(window);
    }
    std::fprintf(stderr, "osAllocateContiguousMemory: Unable to allocate window.  No memory available.\n");
    errno = ENOMEM;
    return nullptr;
}

int osFreeContiguousMemory(void* virtualAddress, uint32_t size)
{
    uint32_t block = 0;
    osGetPhysicalAddress(virtualAddress, &block);
    Chunk* previous = nullptr;
    for (Chunk* chunk = g_freeList; chunk != nullptr; previous = chunk, chunk = chunk->next)
    {
        if (block + size == chunk->start)
        {
            chunk->start = block;
            chunk->size += size;
            if (previous != nullptr && previous->start + previous->size == chunk->start)
            {
                previous->size += chunk->size;
                previous->next = chunk->next;
                delete chunk;
            }
            return 0;
        }
        if (chunk->start + chunk->size == block)
        {
            chunk->size += size;
            Chunk* next = chunk->next;
            if (next != nullptr && chunk->start + chunk->size == next->start)
            {
                chunk->size += next->size;
                chunk->next = next->next;
                delete next;
            }
            return DumpFreeMem();
        }
        if (block < chunk->start)
        {
            auto* inserted = new Chunk{size, block, chunk};
            (previous != nullptr ? previous->next : g_freeList) = inserted;
            return DumpFreeMem();
        }
    }
    auto* appended = new Chunk{size, block, nullptr};
    (previous != nullptr ? previous->next : g_freeList) = appended;
    return DumpFreeMem();
}

int osGetPhysicalAddress(const void* virtualAddress, uint32_t* physical)
{
    const auto offset = static_cast<const uint8_t*>(virtualAddress) - g_dramVirtual;
    *physical = g_dramStart + static_cast<uint32_t>(offset);
    return 0;
}

int DumpFreeMem()
{
    const std::string rule(80, '-');
    std::fprintf(stderr, "%s\nAvailable DRAM\n%s\n", rule.c_str(), rule.c_str());
    for (const Chunk* chunk = g_freeList; chunk != nullptr; chunk = chunk->next)
        std::fprintf(stderr, "Start:%08x Size:%08x\n", chunk->start, chunk->size);
    std::fprintf(stderr, "%s\n", rule.c_str());
    return 0;
}
