#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CInternetSession;

// Told the bytes received so far and the bytes expected (0 when unknown); returns false to stop.
using TransferProgress = std::function<bool(uint64_t received, uint64_t expected)>;

// False for no session; otherwise whether the computer has a network interface up other than loopback.
bool IsInternetConnected(const CInternetSession* session);

// Replaces address by its canonical form (scheme in lower case, path escaped); false, with address
// unchanged, when it is not an http or https address.
bool CanonicalInternetAddress(std::string& address);

// The host named by address, or address itself when it names none.
std::string InternetHostName(const std::string& address);

// Reads the whole resource at address into bytes, at most maxBytes of it (more is a failure). Shows
// "Unable to open session with <host>." or "Read error encountered." and returns false on failure.
bool FetchToMemory(CInternetSession& session, const std::string& address, size_t maxBytes,
                   std::vector<uint8_t>& bytes);

// Downloads address into a new file at localPath. With expectedSize known (not 0) a transfer that ends
// early or runs long is a failure. Each failure shows its message and returns false (stopped through
// progress: false without a message); the partly written file stays, as a later attempt overwrites it.
bool DownloadToFile(CInternetSession& session, const std::string& address, const std::string& localPath,
                    uint64_t expectedSize, const TransferProgress& progress = {});

// The last part of a file name a server gave, reduced to a plain name ("" when nothing plain is left),
// so joining it to a folder can never leave that folder.
std::string PlainDownloadName(const std::string& serverName);
