#pragma once

#include <cstdint>

// The command loop: fixed-size binary commands read from a FIFO, each served by one physical-memory
// access through a cached page mapping and answered by one text line on standard output.

// One command as it arrives: four 32-bit words in big-endian order.
struct OrrickCommand
{
    uint32_t operation; // 0 read, 1 write
    uint32_t width;     // bytes: 1, 2 or 4
    uint32_t address;   // physical
    uint32_t data;      // a narrower write takes the low bytes
};

constexpr int kOrrickCommandSize = 16;
// Exit status after a bus error: the requester sees the FIFO closed and no reply.
constexpr int kOrrickBusErrorStatus = -1000;

OrrickCommand DecodeCommand(const uint8_t (&bytes)[kOrrickCommandSize]);

// Opens the command FIFO for reading. The FIFO grants read and write access to physical memory, so a
// path that is not a FIFO, one that users other than its owner can write, or one that belongs to another
// user than the one running the program is refused with the reason on standard error. Returns the descriptor,
// or -1 after reporting why.
int OpenCommandFifo(const char* path);

// Installs SIGBUSHandler for SIGBUS.
void InstallBusErrorHandler();
// Reports the bus error, closes the FIFO and ends the program; async-signal-safe.
void SIGBUSHandler(int signal);

// A pointer to address through the mapping of its page; ends the program when the page cannot be mapped.
void* SetupMapping(uint32_t address);

// Serves one command.
void ExecuteCommand(const OrrickCommand& command);

// Serves commands from fifo until its writer closes it or a read fails; returns the exit status (-1).
int ServeCommands(int fifo);
