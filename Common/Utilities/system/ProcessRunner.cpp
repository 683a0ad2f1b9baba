#include "ProcessRunner.h"

#include "PosixProcessRunner.h"

#include <atomic>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char** environ;

namespace
{
std::atomic<CProcessRunner*> g_runner{nullptr};
}

CProcessRunner& GetProcessRunner()
{
    static CPosixProcessRunner system;
    CProcessRunner* runner = g_runner.load();
    return runner ? *runner : system;
}

CProcessRunner* SetProcessRunner(CProcessRunner* runner)
{
    return g_runner.exchange(runner);
}

int32_t CProcessRunner::StartDetached(const ProcessRequest& request)
{
    std::vector<char*> argv{const_cast<char*>(request.program.c_str())};
    for (const std::string& argument : request.arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (!request.workingDirectory.empty())
        posix_spawn_file_actions_addchdir_np(&actions, request.workingDirectory.c_str());
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // A session of its own: it outlives this program and a signal to our group does not reach it.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    pid_t pid = 0;
    const int status =
        posix_spawnp(&pid, request.program.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (status == 0)
        std::thread([pid] { waitpid(pid, nullptr, 0); }).detach(); // collects it, so it leaves no zombie
    return status;
}
