/*
 * Sends a command's text either to a named file through the atomic writer or straight to standard
 * output with raw writes, and turns a file name into an absolute, normalised one for display.
 * Standard output is written with a retry loop so that partial writes and interruptions still
 * deliver the whole text or raise FileError.
 */
#include "app/cli/text_output.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>

#include "core/errors.h"
#include "io/atomic_file.h"

namespace lumbo::cli {

void WriteStandardOutput(const std::string& text) {
    // Anything already buffered in std::cout goes out first, so it cannot appear after text
    // written below through the raw descriptor.
    std::cout.flush();
    const char* data = text.data();
    size_t left = text.size();
    while (left > 0) {
        const ssize_t n = ::write(STDOUT_FILENO, data, left);
        // A write interrupted by a signal before writing anything is simply retried.
        if (n < 0 && errno == EINTR) continue;
        // A zero-byte write counts as failure, reported as EIO, so the loop cannot spin forever.
        if (n <= 0) throw FileError(std::string("Cannot write standard output: ") + std::strerror(n < 0 ? errno : EIO));
        data += n;
        left -= static_cast<size_t>(n);
    }
}

void WriteTextOutput(const std::optional<std::string>& fileName, const std::string& text) {
    if (fileName) WriteFileAtomically(*fileName, text);
    else WriteStandardOutput(text);
}

std::string AbsoluteName(const std::string& fileName) {
    std::error_code ec;
    const auto absolute = std::filesystem::absolute(fileName, ec);
    // On any filesystem error the name is returned unchanged rather than throwing.
    return ec ? fileName : absolute.lexically_normal().string();
}

}  // namespace lumbo::cli
