/*
 * Removes an earlier run's output at the file a save of the path would write, but only when that
 * file is a regular file.
 */
#include "io/stale_output.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core/errors.h"
#include "io/atomic_file.h"

namespace lumbo {

bool RemoveStaleOutput(const std::string& path) {
    const std::string target = SaveTargetOf(path);
    struct stat st;
    // A missing target, or one that is not a regular file, returns false and is left as it is.
    if (::lstat(target.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    if (::unlink(target.c_str()) != 0) {
        throw FileError("Cannot remove \"" + path + "\": " + std::strerror(errno));
    }
    return true;
}

}  // namespace lumbo
