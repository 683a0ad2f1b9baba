#pragma once

// Owns one file descriptor and closes it when it goes out of scope, so that no early return leaks one.
class CUniqueFd
{
public:
    CUniqueFd() = default;
    explicit CUniqueFd(int fd) : m_fd(fd) {}
    ~CUniqueFd() { Close(); }
    CUniqueFd(CUniqueFd&& other) noexcept : m_fd(other.Release()) {}
    CUniqueFd& operator=(CUniqueFd&& other) noexcept;
    CUniqueFd(const CUniqueFd&) = delete;
    CUniqueFd& operator=(const CUniqueFd&) = delete;

    int Get() const { return m_fd; }
    explicit operator bool() const { return m_fd >= 0; }
    // Hands the descriptor over without closing it.
    int Release();
    // Closes the descriptor now; returns 0, or the errno of a failed close (a lost write shows there).
    int Close();

private:
    int m_fd = -1;
};
