#pragma once
// Saving a file so that it is either fully replaced or left as it was.
#include <string>

namespace lumbo {

// Writes `bytes` into a new temporary file in the target's folder, flushes it
// to disk and renames it over `path`. An existing file keeps its permissions;
// a symbolic link is followed and the file it names is replaced. On any
// failure the temporary file is removed, the previous file at `path` is left
// whole, and FileError("Cannot write \"<path>\": <reason>") is thrown.
//
// A target that exists and is not a regular file is never replaced: a pipe or
// a character device (a FIFO, /dev/stdout, /dev/null) is written into in
// place, and a failed or short write throws the same FileError (so /dev/full
// fails); a folder, a block device or a socket is refused with FileError.
void WriteFileAtomically(const std::string& path, const std::string& bytes);

}  // namespace lumbo
