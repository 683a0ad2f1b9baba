#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Writes a file piece by piece on a thread of its own, so that the next piece is made while one is
// written. Pieces are written in the order given; their buffers come back for the next pieces, so a
// large file is made in a few buffers that stay in the cache.
class CPipedFileWriter
{
public:
    explicit CPipedFileWriter(int fd);
    ~CPipedFileWriter();
    CPipedFileWriter(const CPipedFileWriter&) = delete;
    CPipedFileWriter& operator=(const CPipedFileWriter&) = delete;

    // Takes the text of piece for writing; piece comes back as a buffer to fill again (one written
    // before, whose old text is left in it, or an empty one).
    void Write(std::string& piece);
    // Waits until every piece is written: 0, or the errno of the first write that failed (later pieces
    // are dropped then), with size the number of bytes written.
    int Finish(size_t& size);

private:
    // Pieces waiting at most: bounds the memory when the disk is slower than the text is made.
    static constexpr size_t kMaxPending = 32;

    void Run();
    void WritePiece(std::string& piece);

    const int m_fd;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::string> m_pending;
    std::vector<std::string> m_spare;
    bool m_finishing = false;
    // m_error and m_written belong to the thread until it has ended.
    int m_error = 0;
    size_t m_written = 0;
    std::thread m_thread; // not joinable when it could not be started: pieces are written in Write
};
