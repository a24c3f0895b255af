/*
 * Implements the helpers that the stream tests share: conversion between bytes and hex text,
 * scratch folders, and running an external tool with its output captured.
 */
#include "StreamTestSupport.h"

#include "tools/conv/stream/ConvBridge.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

// POSIX leaves it to the program to declare environ; RunTool passes it on so that the tool
// inherits the environment.
extern char** environ;

namespace kavro::conv::stream::test {

std::string Hex(const std::string& text)
{
    std::string digits;
    for (char c : text)
        if (std::isxdigit(static_cast<unsigned char>(c))) digits += c;
    std::string out;
    for (std::size_t i = 0; i + 1 < digits.size(); i += 2)
        out.push_back(static_cast<char>(std::stoi(digits.substr(i, 2), nullptr, 16)));
    return out;
}

std::string ToHex(const std::string& bytes)
{
    std::string out;
    // Room for two digits, a space and the terminating zero.
    char b[4];
    for (unsigned char c : bytes) {
        std::snprintf(b, sizeof b, "%02X ", c);
        out += b;
    }
    if (!out.empty()) out.pop_back();
    return out;
}

ScratchDir::ScratchDir(const std::string& name)
{
    std::random_device rd;
    // The random number keeps test runs at the same time out of each other's folders.
    path_ = std::filesystem::temp_directory_path() / ("kavro-" + name + "-" + std::to_string(rd()));
    std::filesystem::create_directories(path_);
}

ScratchDir::~ScratchDir()
{
    std::error_code ec;
    // The error_code overload does not throw on a failed removal, which matters in a destructor.
    std::filesystem::remove_all(path_, ec);
}

RunOutput RunTool(const std::vector<std::string>& argv)
{
    RunOutput result;
    // Output goes to files, not pipes: the tool can write any amount while waitpid blocks, and a
    // full pipe would hang both.
    char outName[] = "/tmp/kavro-run-out-XXXXXX";
    char errName[] = "/tmp/kavro-run-err-XXXXXX";
    const int outFd = mkstemp(outName);
    const int errFd = mkstemp(errName);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, outFd, 1);
    posix_spawn_file_actions_adddup2(&actions, errFd, 2);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    std::vector<char*> args;
    // The pointers refer to the strings in argv, which outlive the call. The list must end with a
    // null pointer.
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        // The code stays -1 if the tool could not be started, and is -1 if a signal ended it.
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    close(outFd);
    close(errFd);
    result.out = ReadAll(outName);
    result.err = ReadAll(errName);
    std::remove(outName);
    std::remove(errName);
    return result;
}

StillStreamPlan DefaultPlan()
{
    return StillPlanFor(kavro::conv::Settings{});
}

}  // namespace kavro::conv::stream::test
