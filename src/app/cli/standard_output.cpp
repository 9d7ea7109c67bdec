/*
 * Checks at each flush whether writing to standard output has failed and keeps the errno of the
 * first failure in a file-local variable, so the closing message can give that first reason
 * however many flushes follow.
 */
#include "app/cli/standard_output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

namespace lumbo::cli {
namespace {
int firstError = 0;
}  // namespace

bool FlushStandardOutput() {
    errno = 0;
    std::cout.flush();
    const bool failed = !std::cout || std::fflush(stdout) != 0 || std::ferror(stdout);
    if (failed && firstError == 0) firstError = errno;
    return !failed;
}

std::string StandardOutputFailureReason() {
    return firstError != 0 ? std::string(": ") + std::strerror(firstError) : std::string();
}

}  // namespace lumbo::cli
