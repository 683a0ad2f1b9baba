#include "PosixProcessRunner.h"

#include "Clock.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace
{
constexpr int kPollMs = 20;

struct Pipes
{
    int in[2] = {-1, -1};
    int out[2] = {-1, -1};
    int err[2] = {-1, -1};

    bool Open()
    {
        return pipe2(in, O_CLOEXEC) == 0 && pipe2(out, O_CLOEXEC) == 0 && pipe2(err, O_CLOEXEC) == 0;
    }
    ~Pipes()
    {
        for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]})
            if (fd >= 0)
                close(fd);
    }
};

void CloseFd(int& fd)
{
    if (fd >= 0)
        close(fd);
    fd = -1;
}

// Reads what is there; false once the pipe is at its end.
bool Drain(int& fd, std::string& into)
{
    char buffer[4096];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n > 0)
    {
        into.append(buffer, size_t(n));
        return true;
    }
    if (n < 0 && (errno == EINTR || errno == EAGAIN))
        return true;
    CloseFd(fd);
    return false;
}

pid_t Spawn(const ProcessRequest& request, Pipes& pipes)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipes.in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, pipes.out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, pipes.err[1], 2);
    if (!request.workingDirectory.empty())
        posix_spawn_file_actions_addchdir_np(&actions, request.workingDirectory.c_str());
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(request.program.c_str()));
    for (const std::string& argument : request.arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, request.program.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

// Writing to a program that has closed its input raises SIGPIPE; it is held back in this thread for
// the run and any pending one dropped, so the caller's process is not ended by it.
class SigPipeBlock
{
public:
    SigPipeBlock()
    {
        sigemptyset(&m_pipe);
        sigaddset(&m_pipe, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &m_pipe, &m_old);
    }
    ~SigPipeBlock()
    {
        const timespec zero{0, 0};
        while (sigtimedwait(&m_pipe, nullptr, &zero) > 0)
        {
        }
        pthread_sigmask(SIG_SETMASK, &m_old, nullptr);
    }

private:
    sigset_t m_pipe;
    sigset_t m_old;
};

void Feed(int& fd, const std::string& input, size_t& written)
{
    const ssize_t n = write(fd, input.data() + written, input.size() - written);
    if (n > 0)
        written += size_t(n);
    if (n < 0 && errno != EAGAIN && errno != EINTR)
        written = input.size();
    if (written >= input.size())
        CloseFd(fd);
}

void Reap(pid_t pid, int& status)
{
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR)
    {
    }
}
} // namespace

ProcessResult CPosixProcessRunner::Run(const ProcessRequest& request)
{
    ProcessResult result;
    Pipes pipes;
    if (request.program.empty() || !pipes.Open())
        return result;
    SigPipeBlock sigPipe;
    const pid_t pid = Spawn(request, pipes);
    if (pid < 0)
        return result;
    CloseFd(pipes.in[0]);
    CloseFd(pipes.out[1]);
    CloseFd(pipes.err[1]);
    fcntl(pipes.in[1], F_SETFL, O_NONBLOCK);
    size_t written = 0;
    if (request.input.empty())
        CloseFd(pipes.in[1]);

    const uint64_t start = GetClock().TickMs();
    int status = 0;
    for (;;)
    {
        pollfd fds[3] = {{pipes.out[0], POLLIN, 0}, {pipes.err[0], POLLIN, 0}, {pipes.in[1], POLLOUT, 0}};
        if (poll(fds, 3, kPollMs) > 0)
        {
            if (fds[0].revents)
                Drain(pipes.out[0], result.output);
            if (fds[1].revents)
                Drain(pipes.err[0], result.errors);
            if (fds[2].revents)
                Feed(pipes.in[1], request.input, written);
        }
        if (pipes.out[0] < 0 && pipes.err[0] < 0 && waitpid(pid, &status, WNOHANG) == pid)
            break;
        const bool timedOut = request.timeLimitMs != 0 && GetClock().TickMs() - start >= request.timeLimitMs;
        if (timedOut || (request.stopRequested && request.stopRequested()))
        {
            kill(-pid, SIGKILL);
            Reap(pid, status);
            result.outcome = timedOut ? ProcessResult::Outcome::TimedOut : ProcessResult::Outcome::Stopped;
            return result;
        }
    }
    if (WIFEXITED(status))
    {
        result.outcome = ProcessResult::Outcome::Finished;
        result.exitCode = WEXITSTATUS(status);
    }
    else
        result.outcome = ProcessResult::Outcome::Crashed;
    return result;
}
