#pragma once
// The partial files of saves in progress. A save writes "NAME.lumbo-partial-
// PID" beside NAME and renames it over NAME when complete; until then its
// name is held in a fixed table, so that a process ended by SIGINT, SIGTERM
// or SIGHUP removes it on the way out (from the signal handler: unlink only)
// and leaves no half-written file behind. Every other way out of a save
// removes it too (WriteFileAtomically).
#include <string>

namespace lumbo {

// Holds one partial file's name in the table for its lifetime (not when the
// table is full or the name too long: the save still goes on, only a signal
// would leave that file).
class PartialFileEntry {
public:
    explicit PartialFileEntry(const std::string& path);
    ~PartialFileEntry();
    PartialFileEntry(const PartialFileEntry&) = delete;
    PartialFileEntry& operator=(const PartialFileEntry&) = delete;

private:
    int slot_;
};

// Once per process (later calls do nothing): SIGINT, SIGTERM and SIGHUP,
// where their action is still the default one, remove every partial file in
// the table and then end the process by the same signal, as it would have
// ended. A signal that is ignored (a job started in the background) stays
// ignored, and a handler of the program's own stays in place.
void RemovePartialFilesOnSignals();

// The partial files in the table now (for tests).
int PartialFilesHeld();

}  // namespace lumbo
