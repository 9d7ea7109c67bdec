#pragma once
// Saving a file so that it is either fully replaced or left as it was, and a
// set of files so that it is either all new or all as it was.
#include <string>
#include <vector>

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
// A read-only file is never replaced, and a loop of symbolic links is
// reported, not replaced by a file: see CannotWrite.
void WriteFileAtomically(const std::string& path, const std::string& bytes);

struct FileBytes {
    std::string path;
    std::string bytes;
};

// Writes the files of one command's output as a set: every file is checked
// (CannotWrite), then written whole into its partial file (pipes and
// character devices in place), and only when all of them are complete are
// they renamed over their targets, one after another with SIGINT, SIGTERM
// and SIGHUP held back in the calling thread until the last (the command
// line writes with no other thread left to receive them). So a failed write or a signal before
// that leaves every earlier file of the set as it was (and no partial file),
// and a signal after it ends the process with the whole set new. Should a
// rename fail part-way (no file system leaves that to be expected), the
// files of the set not yet replaced are removed and the FileError says so,
// so that no earlier run's file passes for one of this run's.
void WriteFilesAtomically(const std::vector<FileBytes>& files);

// Why a save of `path` would fail, found before anything is computed or
// written: the FileError text the save would give ("Cannot write
// \"out/r.txt\": No such file or directory" for a missing folder, "...: Too
// many levels of symbolic links" for a loop of links, "...: it is read-only;
// make it writable or name another file" for a file without write
// permission, "...: it is a folder"); empty when the save can be tried.
std::string CannotWrite(const std::string& path);

// The file a save of `path` writes: the end of its chain of symbolic links
// (a relative link resolved against the link's folder), whether or not that
// file exists yet; `path` itself when it is no link.
std::string SaveTargetOf(const std::string& path);

}  // namespace lumbo
