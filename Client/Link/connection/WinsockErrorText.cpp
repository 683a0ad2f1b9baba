/*
 * Turns a socket error number into a message, whether the number is a Windows Sockets code or a
 * Linux errno value. The table is tried first, by code and then by errno, so both kinds share one
 * wording. A positive number that the table lacks goes to the system's own error text, and what
 * that does not know either becomes one fixed text.
 */
#include "WinsockErrorText.h"

#include <cerrno>
#include <cstring>

namespace
{
// One message reachable by two numbers.
struct ErrorText
{
    int code;
    int systemError; // the errno value that stands for the code on Linux, 0 for none
    const char* text;
};

// Codes 6, 8 and 87 are also errno values (ENXIO, ENOEXEC, EUSERS); as socket errors they mean the
// Windows Sockets codes, so the table is searched by code first.
constexpr ErrorText kTable[] = {
    {6, 0, "Specified event object handle is invalid."},
    {8, ENOMEM, "Insufficient memory available."},
    {87, 0, "One or more parameters are invalid."},
    {995, ECANCELED, "Overlapped operation aborted."},
    {997, 0, "Overlapped operations will complete later."},
    {10004, EINTR, "Interrupted function call."},
    {10013, EACCES, "Permission denied."},
    {10014, EFAULT, "Bad address."},
    {10022, EINVAL, "Invalid argument."},
    {10024, EMFILE, "Too many open files."},
    {10035, EWOULDBLOCK, "Resource temporarily unavailable."},
    {10036, EINPROGRESS, "Operation now in progress."},
    {10037, EALREADY, "Operation already in progress."},
    {10038, ENOTSOCK, "Socket operation on nonsocket."},
    {10039, EDESTADDRREQ, "Destination address required."},
    {10040, EMSGSIZE, "Message too long."},
    {10041, EPROTOTYPE, "Protocol wrong type for socket."},
    {10042, ENOPROTOOPT, "Bad protocol option."},
    {10043, EPROTONOSUPPORT, "Protocol not supported."},
    {10044, ESOCKTNOSUPPORT, "Socket type not supported."},
    {10045, EOPNOTSUPP, "Operation not supported."},
    {10046, EPFNOSUPPORT, "Protocol family not supported."},
    {10047, EAFNOSUPPORT, "Address family not supported by protocol family."},
    {10048, EADDRINUSE, "Address already in use."},
    {10049, EADDRNOTAVAIL, "Cannot assign requested address."},
    {10050, ENETDOWN, "Network is down."},
    {10051, ENETUNREACH, "Network is unreachable."},
    {10052, ENETRESET, "Network dropped connection on reset."},
    {10053, ECONNABORTED, "Software caused connection abort."},
    {10054, ECONNRESET, "Connection reset by peer."},
    {10055, ENOBUFS, "No buffer space available."},
    {10056, EISCONN, "Socket is already connected."},
    {10057, ENOTCONN, "Socket is not connected."},
    {10058, ESHUTDOWN, "Cannot send after socket shutdown."},
    {10060, ETIMEDOUT, "Connection timed out."},
    {10061, ECONNREFUSED, "Connection refused."},
    {10064, EHOSTDOWN, "Host is down."},
    {10065, EHOSTUNREACH, "No route to host."},
    {10067, 0, "Too many processes."},
    {10091, 0, "Network subsystem is unavailable."},
    {10092, 0, "Winsock.dll version out of range."},
    {10093, 0, "Successful WSAStartup not yet performed."},
    {10101, 0, "Graceful shutdown in progress."},
    {10107, 0, "System call failure."},
    {10109, 0, "Class type not found."},
    {11001, 0, "Host not found."},
    {11002, 0, "Nonauthoritative host not found."},
    {11003, 0, "This is a nonrecoverable error."},
    {11004, 0, "Valid name, no data record of requested type."},
};

const char* FindText(int error)
{
    // This pass must finish over the whole table before errno values are tried: 8 has to give the
    // memory text here, not be taken as ENOEXEC. The numbers from 995 up lie beyond the Linux
    // errno values, so they cannot be confused with them.
    for (const ErrorText& entry : kTable)
        if (entry.code == error)
            return entry.text;
    // Reached by plain errno values: ECONNREFUSED, 111 on common Linux systems, finds the entry of
    // 10061. The test for 0 keeps an error of 0 from matching the first entry that has no errno
    // counterpart.
    for (const ErrorText& entry : kTable)
        if (entry.systemError != 0 && entry.systemError == error)
            return entry.text;
    return nullptr;
}
} // namespace

std::string GetWinsockErrorText(int error)
{
    if (const char* text = FindText(error))
        return text;
    // Zero and negative numbers are no errno values, so the system is not asked about them.
    if (error <= 0)
        return "Unknown Error";
    char buffer[256] = {};
    // The GNU strerror_r returns its text, which need not be in buffer.
    const char* text = strerror_r(error, buffer, sizeof buffer);
    // For a number it does not know, the library makes a text such as "Unknown error 9999";
    // comparing the first 13 characters catches it whatever number follows, and the caller gets
    // the same fixed text as above. A known one such as ENOENT passes through with the system's
    // wording.
    if (!text || std::strncmp(text, "Unknown error", 13) == 0)
        return "Unknown Error";
    // The returned string copies the text, which matters when it lies in the local buffer.
    return text;
}
