// SPDX-License-Identifier: GPL-3.0-or-later
#include "ServerWatchdog.h"

#include <csignal>
#include <ctime>

#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace lumora {

namespace {

// The forked processes run in a copy of a program with several threads:
// between fork and exec only system calls are made, nothing that allocates
// or locks.

void sleepMs(long milliseconds)
{
    timespec pause{0, milliseconds * 1'000'000L};
    nanosleep(&pause, nullptr);
}

void resetSignals()
{
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    for (int signal : {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGCHLD, SIGPIPE, SIGUSR1, SIGUSR2})
        sigaction(signal, &standard, nullptr);
    sigset_t none;
    sigemptyset(&none);
    pthread_sigmask(SIG_SETMASK, &none, nullptr);
}

[[noreturn]] void stopServer(pid_t server)
{
    kill(server, SIGTERM);
    // InnoDB writes its buffers on a normal shutdown; give it time for that.
    for (int waited = 0; waited < 30'000; waited += 100) {
        if (waitpid(server, nullptr, WNOHANG) == server)
            _exit(0);
        sleepMs(100);
    }
    kill(server, SIGKILL);
    waitpid(server, nullptr, 0);
    _exit(0);
}

[[noreturn]] void watch(const char* program, char* const* argv, const char* usersLock)
{
    const int lock = open(usersLock, O_RDWR | O_CLOEXEC);
    if (lock < 0)
        _exit(1);
    const pid_t watchdog = getpid();
    const pid_t server = fork();
    if (server == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != watchdog)
            _exit(1);
        // Only the watchdog keeps the pipe open: its end is the caller's sign.
        close(3);
        execv(program, argv);
        _exit(127);
    }
    if (server < 0)
        _exit(1);
    for (;;) {
        if (waitpid(server, nullptr, WNOHANG) == server)
            _exit(0);
        // The lock is held until this process ends, so a user that comes
        // now waits until the server has really stopped.
        if (flock(lock, LOCK_EX | LOCK_NB) == 0)
            stopServer(server);
        sleepMs(200);
    }
}

}  // namespace

int StartWatchedServer(const WatchedServer& server)
{
    // Everything the forked processes need is prepared here.
    std::vector<char*> argv;
    argv.reserve(server.arguments.size() + 1);
    for (const std::string& argument : server.arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    int ended[2];
    if (pipe2(ended, O_CLOEXEC) != 0)
        return -1;
    const pid_t first = fork();
    if (first < 0) {
        close(ended[0]);
        close(ended[1]);
        return -1;
    }
    if (first == 0) {
        resetSignals();
        setsid();
        if (chdir("/") != 0)
            _exit(1);
        // The pipe's writing end becomes descriptor 3; every other inherited
        // descriptor is closed, above all the caller's lock on usersLock.
        const int keep = fcntl(ended[1], F_DUPFD, 10);
        const int null = open("/dev/null", O_RDWR);
        if (keep < 0 || null < 0)
            _exit(1);
        dup2(null, 0);
        dup2(null, 1);
        dup2(null, 2);
        dup2(keep, 3);
        close_range(4, ~0U, 0);
        // A second fork, so the watchdog is nobody's child to reap.
        const pid_t watchdog = fork();
        if (watchdog != 0)
            _exit(watchdog < 0 ? 1 : 0);
        watch(server.program.c_str(), argv.data(), server.usersLock.c_str());
    }
    close(ended[1]);
    int status = 0;
    waitpid(first, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        close(ended[0]);
        return -1;
    }
    return ended[0];
}

}  // namespace lumora
