#pragma once

#include <cstddef>
#include <cstdint>

// Physical-memory routines of the probe: mappings of physical pages through the memory device, and a
// first-fit allocator of contiguous windows inside a fixed DRAM window. Diagnostics go to standard error.

// Maps length bytes of physical memory at physical (read-write, shared); nullptr on failure, with errno
// set by the mapping.
void* osAllocatePhysicalMemory(size_t length, uint32_t physical);
void osFreePhysicalMemory(void* virtualAddress, size_t length);

// Maps the DRAM window, fills it with 55h and makes it one free chunk; 0, or -1 on failure.
int osMemoryInit();
// Forgets every free chunk; 0.
int osMemoryCleanup();
// A window of size bytes, aligned to 32 bytes, inside the DRAM window; nullptr with errno ENOMEM when no
// free chunk holds it.
void* osAllocateContiguousMemory(uint32_t size);
// Returns a window to the free list, merging it with its neighbours; 0.
int osFreeContiguousMemory(void* virtualAddress, uint32_t size);
// The physical address of a virtual address inside the DRAM window; 0.
int osGetPhysicalAddress(const void* virtualAddress, uint32_t* physical);
// The first address from start at the alignment where request bytes still fit into the chunk of size
// bytes at start; all ones when they do not.
uint32_t FindAvailableWindow(uint32_t start, uint32_t size, uint32_t request, uint32_t alignment);
// Writes the free list to standard error; 0.
int DumpFreeMem();

// The memory device ("/dev/mem" unless set) and the DRAM window (0C000000h, 64 MB unless set). Tests and
// other boards point them elsewhere.
void osSetMemoryDevice(const char* path);
void osSetDramWindow(uint32_t physicalStart, uint32_t size);
