// SPDX-License-Identifier: GPL-3.0-or-later
#include "Exiftool.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <stdexcept>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Declared here so that posix_spawn can pass this process's own environment, PATH included, on to
// exiftool.
extern char** environ;

namespace exiftool {

// Searches the PATH entries in order and returns the first "exiftool" that the current user may
// execute.
std::optional<std::string> find()
{
    const char* path = std::getenv("PATH");
    // An unset PATH falls back to "/usr/bin:/bin".
    std::istringstream dirs(path ? path : "/usr/bin:/bin");
    for (std::string dir; std::getline(dirs, dir, ':');) {
        // An empty PATH entry stands for the current directory, as in the shell's own lookup.
        const auto candidate = std::filesystem::path(dir.empty() ? "." : dir) / "exiftool";
        if (access(candidate.c_str(), X_OK) == 0)
            return candidate.string();
    }
    return std::nullopt;
}

std::string run(const std::vector<std::string>& args)
{
    const auto program = find();
    if (!program)
        throw std::runtime_error("exiftool is not installed");
    std::vector<char*> argv;
    // argv[0] is the full path that was found, and the array ends with the null pointer that
    // posix_spawn requires.
    argv.push_back(const_cast<char*>(program->c_str()));
    for (const auto& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);

    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // In the child, stdout becomes the pipe's write end and both original pipe descriptors are
    // closed. Only the child's stdout then holds the write end, and stderr still goes to the
    // test's own stderr.
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program->c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must close its write end before reading; otherwise read would never return 0 and
    // the loop below would hang after exiftool exits.
    close(pipeFds[1]);
    if (spawned != 0) {
        close(pipeFds[0]);
        throw std::runtime_error("cannot start exiftool");
    }

    std::string out;
    char buffer[65536];
    // Reads until end of file, retrying reads that a signal interrupted and stopping on any other
    // read error.
    for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) != 0;) {
        if (n > 0)
            out.append(buffer, static_cast<size_t>(n));
        else if (errno != EINTR)
            break;
    }
    close(pipeFds[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A child that a signal killed counts as a failure, like a nonzero exit, and the message
    // repeats the whole command line.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::string command = "exiftool";
        for (const auto& arg : args)
            command += " " + arg;
        throw std::runtime_error(command + " failed");
    }
    return out;
}

Tags readTags(const std::string& file)
{
    // -args prints one "-Group:Name=value" line per tag; -sep joins list items.
    std::istringstream lines(run({"-a", "-G1", "-n", "-args", "-sep", ",", "-charset", "utf8", file}));
    Tags tags;
    for (std::string line; std::getline(lines, line);) {
        // The split is at the first '=', so a value that contains '=' keeps it whole. For example
        // "-IFD0:Make=Canon" becomes "IFD0:Make" -> "Canon".
        const auto equals = line.find('=');
        if (line.size() < 2 || line[0] != '-' || equals == std::string::npos)
            continue;
        // If a tag name comes twice, emplace keeps the first value.
        tags.emplace(line.substr(1, equals - 1), line.substr(equals + 1));
    }
    return tags;
}
}  // namespace exiftool
