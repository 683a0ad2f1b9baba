#include "QtProcessRunner.h"

#include "BusyScope.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>

namespace
{
constexpr int kSliceMs = 20;
// A program that has not started, or not ended once killed, within these is given up: the user-interface
// thread never waits on a process without a bound.
constexpr int kStartLimitMs = 10000;
constexpr int kKillLimitMs = 5000;

QStringList ToArguments(const std::vector<std::string>& arguments)
{
    QStringList list;
    for (const std::string& argument : arguments)
        list << QString::fromStdString(argument);
    return list;
}

ProcessResult Stopped(QProcess& process, ProcessResult::Outcome outcome)
{
    process.kill();
    process.waitForFinished(kKillLimitMs);
    ProcessResult result;
    result.outcome = outcome;
    result.output = process.readAllStandardOutput().toStdString();
    result.errors = process.readAllStandardError().toStdString();
    return result;
}
} // namespace

ProcessResult CQtProcessRunner::Run(const ProcessRequest& request)
{
    CBusyScope busy;
    QProcess process;
    if (!request.workingDirectory.empty())
        process.setWorkingDirectory(QString::fromStdString(request.workingDirectory));
    process.start(QString::fromStdString(request.program), ToArguments(request.arguments));
    if (!process.waitForStarted(kStartLimitMs))
    {
        process.kill();
        return {};
    }
    process.write(request.input.data(), qint64(request.input.size()));
    process.closeWriteChannel();
    QElapsedTimer clock;
    clock.start();
    while (!process.waitForFinished(kSliceMs))
    {
        if (process.state() == QProcess::NotRunning)
            break;
        if (request.timeLimitMs != 0 && clock.elapsed() >= qint64(request.timeLimitMs))
            return Stopped(process, ProcessResult::Outcome::TimedOut);
        QCoreApplication::processEvents();
        if (request.stopRequested && request.stopRequested())
            return Stopped(process, ProcessResult::Outcome::Stopped);
    }
    ProcessResult result;
    result.outcome = process.exitStatus() == QProcess::NormalExit ? ProcessResult::Outcome::Finished
                                                                  : ProcessResult::Outcome::Crashed;
    result.exitCode = result.outcome == ProcessResult::Outcome::Finished ? process.exitCode() : -1;
    result.output = process.readAllStandardOutput().toStdString();
    result.errors = process.readAllStandardError().toStdString();
    return result;
}
