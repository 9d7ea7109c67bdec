#pragma once
// Saving a file so that it is either fully replaced or left as it was.
#include <string>

namespace lumbo {

// Writes `bytes` into a new partial file in the target's folder
// ("NAME.lumbo-partial-PID", io/partial_files.h), flushes it to disk and
// renames it over `path`. An existing file keeps its permissions; a symbolic
// link is followed, also when it names a file that does not exist yet, and
// the file it names is written. On any failure the partial file is removed,
// the previous file at `path` is left whole, and FileError("Cannot write
// \"<path>\": <reason>") is thrown; SIGINT, SIGTERM and SIGHUP remove it
// too.
//
// A target that exists and is not a regular file is never replaced: a pipe or
// a character device (a FIFO, /dev/stdout, /dev/null) is written into in
// place, and a failed or short write throws the same FileError (so /dev/full
// fails); a folder, a block device or a socket is refused with FileError.
void WriteFileAtomically(const std::string& path, const std::string& bytes);

// The file a save of `path` writes: the end of its chain of symbolic links
// (a relative link resolved against the link's folder), whether or not that
// file exists yet; `path` itself when it is no link.
std::string SaveTargetOf(const std::string& path);

}  // namespace lumbo
