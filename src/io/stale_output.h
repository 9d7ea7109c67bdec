#pragma once
// An output asked for that a run has nothing to write into: the file an
// earlier run left under that name is removed, so that it cannot be taken
// for this run's.
#include <string>

namespace lumbo {

// Removes the regular file a save of `path` would write (through symbolic
// links, which stay); true when one was removed. A pipe or a device is left
// alone. Throws FileError("Cannot remove \"<path>\": <reason>") when the file
// is there but cannot be removed.
bool RemoveStaleOutput(const std::string& path);

}  // namespace lumbo
