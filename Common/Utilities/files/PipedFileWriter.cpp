#include "PipedFileWriter.h"

#include "SafeFile.h"

#include <fcntl.h>

#include <system_error>

CPipedFileWriter::CPipedFileWriter(int fd) : m_fd(fd)
{
    try
    {
        m_thread = std::thread(&CPipedFileWriter::Run, this);
    }
    catch (const std::system_error&)
    {
        // No thread to spare: each piece is written as it is handed over.
    }
}

CPipedFileWriter::~CPipedFileWriter()
{
    size_t size = 0;
    Finish(size);
}

void CPipedFileWriter::WritePiece(std::string& piece)
{
    if (m_error == 0)
    {
        m_error = WriteAllToFd(m_fd, piece);
        if (m_error == 0)
        {
            // The disk starts on the piece now rather than when the whole file is flushed; where the file
            // cannot do that (a pipe) the piece is simply written later.
            ::sync_file_range(m_fd, off64_t(m_written), off64_t(piece.size()), SYNC_FILE_RANGE_WRITE);
            m_written += piece.size();
        }
    }
}

void CPipedFileWriter::Write(std::string& piece)
{
    if (!m_thread.joinable())
    {
        WritePiece(piece);
        return;
    }
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_pending.size() < kMaxPending; });
    m_pending.push_back(std::move(piece));
    piece = std::string();
    if (!m_spare.empty())
    {
        piece.swap(m_spare.back());
        m_spare.pop_back();
    }
    m_changed.notify_all();
}

void CPipedFileWriter::Run()
{
    std::unique_lock lock(m_mutex);
    for (;;)
    {
        m_changed.wait(lock, [this] { return !m_pending.empty() || m_finishing; });
        if (m_pending.empty())
        {
            return;
        }
        std::string piece = std::move(m_pending.front());
        m_pending.pop_front();
        lock.unlock();
        WritePiece(piece);
        lock.lock();
        m_spare.push_back(std::move(piece));
        m_changed.notify_all();
    }
}

int CPipedFileWriter::Finish(size_t& size)
{
    if (m_thread.joinable())
    {
        {
            const std::lock_guard lock(m_mutex);
            m_finishing = true;
        }
        m_changed.notify_all();
        m_thread.join();
    }
    size = m_written;
    return m_error;
}
