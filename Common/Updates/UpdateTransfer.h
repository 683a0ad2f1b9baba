#pragma once

#include "InternetTransfer.h"

#include <cstdint>
#include <string>
#include <vector>

class CInternetSession;
struct UpdateServer;

enum class TransferStatus
{
    Ok,
    NotAllowed,   // not an https address (nor an http one the settings allow), or a redirect to one
    OpenFailed,   // no answer, or an error answer
    ReadFailed,   // the answer broke off
    TooLarge,     // more bytes than allowed or announced
    SizeMismatch, // fewer bytes than announced
    CrcMismatch,  // the file's CRC-32 differs from the announced one
    BadName,      // the file name is not a plain name that may be written
    CreateFailed, // the local file could not be made
    WriteFailed,
    Stopped, // stopped through progress
};

// Reads the whole resource at address, at most maxBytes (more is TooLarge), over the update server's
// rules (see UpdateServer::AllowsHttp; certificates and host names checked).
TransferStatus FetchUpdateResource(CInternetSession& session, const UpdateServer& server,
                                   const std::string& address, size_t maxBytes, std::vector<uint8_t>& bytes);

// What a download must be: exactly size bytes (0: unknown, then at most maxSize) and, with checkCrc,
// of that CRC-32 (FileCrc32).
struct ExpectedFile
{
    uint64_t size = 0;
    uint64_t maxSize = 0;
    bool checkCrc = false;
    uint32_t crc = 0;
};

// Downloads address into folder under name reduced to a plain name (ReleaseFileName): the bytes go to a
// temporary file beside it that is checked against expected and only then renamed to the final name,
// which path receives. Any failure removes the temporary file and leaves a file of that name as it was.
TransferStatus DownloadUpdateFile(CInternetSession& session, const UpdateServer& server,
                                  const std::string& address, const std::string& folder,
                                  const std::string& name, const ExpectedFile& expected,
                                  const TransferProgress& progress, std::string& path);

// The plain name a file name from the release information may be saved under: its last part, without
// a leading dot; "" when nothing of that kind is left.
std::string ReleaseFileName(const std::string& name);

// Joins folder and name with one separator.
std::string JoinFolder(const std::string& folder, const std::string& name);
