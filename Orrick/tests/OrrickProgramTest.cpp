// orrick end to end: a named FIFO in a temporary folder carries the commands, a regular file stands in
// for physical memory (file offset = physical address), and the replies come back on a pipe.

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace
{

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr auto kBound = 10s;
// -1000 as the parent sees it.
constexpr int kBusErrorExitStatus = -1000 & 0xFF;

class OrrickRun
{
public:
    // A fresh folder with a memory file of memorySize bytes and a FIFO of the given mode.
    explicit OrrickRun(off_t memorySize = 0x4000, mode_t fifoMode = 0600)
    {
        std::string pattern = ::testing::TempDir() + "orrick-XXXXXX";
        m_dir = mkdtemp(pattern.data());
        m_mem = m_dir + "/mem";
        m_fifo = m_dir + "/p2c_fifo";
        const int fd = open(m_mem.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
        EXPECT_EQ(ftruncate(fd, memorySize), 0);
        close(fd);
        EXPECT_EQ(mkfifo(m_fifo.c_str(), 0600), 0);
        EXPECT_EQ(chmod(m_fifo.c_str(), fifoMode), 0);
    }

    ~OrrickRun()
    {
        if (m_writer >= 0)
            close(m_writer);
        if (m_pid > 0)
        {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        close(m_out);
        close(m_err);
        unlink(m_mem.c_str());
        unlink(m_fifo.c_str());
        rmdir(m_dir.c_str());
    }

    const std::string& Dir() const { return m_dir; }
    const std::string& FifoPath() const { return m_fifo; }

    void Start() { Start(m_fifo); }

    void Start(const std::string& fifo)
    {
        int out[2], err[2];
        ASSERT_EQ(pipe2(out, O_CLOEXEC), 0);
        ASSERT_EQ(pipe2(err, O_CLOEXEC), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
        std::vector<std::string> args = {ORRICK_PROGRAM_PATH, "--fifo", fifo, "--mem", m_mem};
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        ASSERT_EQ(posix_spawn(&m_pid, ORRICK_PROGRAM_PATH, &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        close(err[1]);
        m_out = out[0];
        m_err = err[0];
    }

    // Opens the FIFO's writing end once the program has opened its reading end.
    void Connect()
    {
        const auto deadline = Clock::now() + kBound;
        while ((m_writer = open(m_fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC)) < 0 && errno == ENXIO &&
               Clock::now() < deadline)
            std::this_thread::sleep_for(5ms);
        ASSERT_GE(m_writer, 0) << std::strerror(errno);
        fcntl(m_writer, F_SETFL, 0);
    }

    void SendBytes(const uint8_t* bytes, size_t count)
    {
        ASSERT_EQ(write(m_writer, bytes, count), static_cast<ssize_t>(count));
    }

    void Send(uint32_t operation, uint32_t width, uint32_t address, uint32_t data)
    {
        uint8_t bytes[16];
        const uint32_t words[4] = {operation, width, address, data};
        for (int i = 0; i < 16; ++i)
            bytes[i] = static_cast<uint8_t>(words[i / 4] >> (24 - 8 * (i % 4)));
        SendBytes(bytes, sizeof bytes);
    }

    // The next reply line, or "<none>" when none comes within the bound.
    std::string ReadLine(std::chrono::milliseconds bound = kBound)
    {
        const auto deadline = Clock::now() + bound;
        std::string line;
        char c = 0;
        while (WaitReadable(m_out, deadline) && read(m_out, &c, 1) == 1)
        {
            if (c == '\n')
                return line;
            line += c;
        }
        return "<none>";
    }

    // Closes the writing end and returns the program's exit status (-1 when it had to be killed).
    int Finish()
    {
        if (m_writer >= 0)
            close(m_writer);
        m_writer = -1;
        const auto deadline = Clock::now() + kBound;
        int status = 0;
        while (waitpid(m_pid, &status, WNOHANG) == 0)
        {
            if (Clock::now() > deadline)
                return -1;
            std::this_thread::sleep_for(5ms);
        }
        m_pid = 0;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // Everything the program wrote on standard error (once it has ended) and what remains on stdout.
    std::string Drain(int fd)
    {
        std::string text;
        char buffer[4096];
        const auto deadline = Clock::now() + kBound;
        ssize_t n = 0;
        while (WaitReadable(fd, deadline) && (n = read(fd, buffer, sizeof buffer)) > 0)
            text.append(buffer, static_cast<size_t>(n));
        return text;
    }
    std::string Stderr() { return Drain(m_err); }
    std::string RemainingStdout() { return Drain(m_out); }

    std::vector<uint8_t> Memory(off_t offset, size_t count)
    {
        std::vector<uint8_t> bytes(count);
        const int fd = open(m_mem.c_str(), O_RDONLY);
        EXPECT_EQ(pread(fd, bytes.data(), count, offset), static_cast<ssize_t>(count));
        close(fd);
        return bytes;
    }

    void Poke(off_t offset, const void* bytes, size_t count)
    {
        const int fd = open(m_mem.c_str(), O_WRONLY);
        EXPECT_EQ(pwrite(fd, bytes, count, offset), static_cast<ssize_t>(count));
        close(fd);
    }

private:
    static bool WaitReadable(int fd, Clock::time_point deadline)
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        pollfd p{fd, POLLIN, 0};
        return left.count() > 0 && poll(&p, 1, static_cast<int>(left.count())) == 1;
    }

    std::string m_dir, m_mem, m_fifo;
    pid_t m_pid = 0;
    int m_out = -1, m_err = -1, m_writer = -1;
};

template <typename T>
std::vector<uint8_t> HostBytes(T value)
{
    std::vector<uint8_t> bytes(sizeof value);
    std::memcpy(bytes.data(), &value, sizeof value);
    return bytes;
}

size_t Count(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

TEST(OrrickProgram, ServesReadsAndWritesThroughTheFifo)
{
    OrrickRun run;
    const uint32_t seeded = 0xCAFEF00D;
    run.Poke(0x2008, &seeded, sizeof seeded);
    run.Start();
    run.Connect();

    // Writes of each width take the low bytes of the data word and store them in the machine's order.
    run.Send(1, 4, 0x100, 0x12345678);
    EXPECT_EQ(run.ReadLine(), "OK");
    run.Send(1, 2, 0x104, 0x12345678);
    EXPECT_EQ(run.ReadLine(), "OK");
    run.Send(1, 1, 0x107, 0xAABBCCDD);
    EXPECT_EQ(run.ReadLine(), "OK");
    EXPECT_EQ(run.Memory(0x100, 4), HostBytes<uint32_t>(0x12345678));
    EXPECT_EQ(run.Memory(0x104, 2), HostBytes<uint16_t>(0x5678));
    EXPECT_EQ(run.Memory(0x107, 1), HostBytes<uint8_t>(0xDD));

    run.Send(0, 4, 0x100, 0);
    EXPECT_EQ(run.ReadLine(), "12345678");
    run.Send(0, 2, 0x104, 0);
    EXPECT_EQ(run.ReadLine(), "5678");
    run.Send(0, 1, 0x107, 0);
    EXPECT_EQ(run.ReadLine(), "dd");

    // A command that arrives in two pieces is still one command.
    const uint8_t split[16] = {0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0x20, 0x08, 0, 0, 0, 0};
    run.SendBytes(split, 8);
    std::this_thread::sleep_for(20ms);
    run.SendBytes(split + 8, 8);
    EXPECT_EQ(run.ReadLine(), "cafef00d");

    // No reply for an unknown operation or for a read of another width; a write of another width
    // answers without touching memory.
    run.Send(7, 4, 0x100, 0);
    run.Send(0, 3, 0x100, 0);
    run.Send(1, 8, 0x100, 0xFFFFFFFF);
    EXPECT_EQ(run.ReadLine(), "OK");
    EXPECT_EQ(run.Memory(0x100, 4), HostBytes<uint32_t>(0x12345678));

    EXPECT_EQ(run.Finish(), 255);
    const std::string err = run.Stderr();
    EXPECT_NE(err.find("Unknown command 7\n"), std::string::npos) << err;
    // Everything up to the split command stayed in the first page; the split one moved to the third.
    EXPECT_EQ(Count(err, "SetupMapping: Freed physical memory map at "), 1u) << err;
    EXPECT_NE(err.find("Unable to read command: "), std::string::npos) << err;
    EXPECT_EQ(run.RemainingStdout(), "");
}

// Every access that would leave the mapping, or that faults on the bus, ends the program without a
// reply and without touching memory.
TEST(OrrickProgram, MisalignedAndFaultingAccessesEndAsBusErrors)
{
    struct
    {
        uint32_t operation, width, address;
    } cases[] = {
        {1, 4, 0x102}, // unaligned write
        {0, 2, 0x101}, // unaligned read
        {1, 4, 0xFFE}, // would cross into the next page
        {0, 4, 0xFFD}, // would cross into the next page
        {0, 4, 0x8000} // aligned, but beyond the end of the memory: a real bus error
    };
    for (const auto& k : cases)
    {
        SCOPED_TRACE(k.address);
        OrrickRun run;
        run.Start();
        run.Connect();
        run.Send(k.operation, k.width, k.address, 0xFFFFFFFF);
        EXPECT_EQ(run.Finish(), kBusErrorExitStatus);
        EXPECT_NE(run.Stderr().find("Orrick: SIGBUS Received\n"), std::string::npos);
        EXPECT_EQ(run.RemainingStdout(), "");
        EXPECT_EQ(run.Memory(0xFF8, 16), std::vector<uint8_t>(16, 0));
        EXPECT_EQ(run.Memory(0x100, 8), std::vector<uint8_t>(8, 0));
    }
}

TEST(OrrickProgram, RefusesFifosOthersCanWriteAndOtherFiles)
{
    struct
    {
        const char* name;
        mode_t fifoMode;
        const char* target; // relative to the folder; empty for the FIFO itself
        const char* reason;
        bool otherOwner = false; // the FIFO belongs to another user (only the super-user can arrange that)
    } cases[] = {
        {"group-writable", 0620, "", "users other than its owner can write to it"},
        {"world-writable", 0606, "", "users other than its owner can write to it"},
        {"regular file", 0600, "mem", "it is not a FIFO"},
        {"folder", 0600, ".", "it is not a FIFO"},
        {"missing", 0600, "nothing-here", "Orrick: Unable to open p2c_fifo: No such file or directory"},
        {"another user's", 0600, "", "it does not belong to the user running Orrick", true},
    };
    for (const auto& k : cases)
    {
        SCOPED_TRACE(k.name);
        if (k.otherOwner && geteuid() != 0)
            continue;
        OrrickRun run(0x1000, k.fifoMode);
        if (k.otherOwner)
            ASSERT_EQ(chown(run.FifoPath().c_str(), 65534, static_cast<gid_t>(-1)), 0);
        run.Start(*k.target ? run.Dir() + "/" + k.target : run.FifoPath());
        EXPECT_EQ(run.Finish(), 255);
        EXPECT_NE(run.Stderr().find(k.reason), std::string::npos);
    }
}

} // namespace
