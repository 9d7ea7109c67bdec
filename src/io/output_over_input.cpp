/*
 * Finds outputs of one command that would overwrite an input in another role, or a file already
 * claimed by an earlier output. OutputOverInput compares existing regular files by device and
 * inode. SharedOutput builds a key for each output with WrittenFile, which follows symbolic links
 * through SaveTargetOf, so two names for a file that does not exist yet still match. Both return
 * the first refusal text, or an empty string.
 */
#include "io/output_over_input.h"

#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <optional>
#include <utility>

#include "io/atomic_file.h"

namespace lumbo {
namespace {

// stat follows links. The result is true only when path names an existing regular file with a's
// device and inode.
bool SameRegularFile(const struct stat& a, const std::string& path) {
    struct stat b;
    return ::stat(path.c_str(), &b) == 0 && S_ISREG(b.st_mode) && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// What identifies the file a save of `path` writes: its device and inode
// when it exists, else the real path of its folder and its name; nothing for
// a pipe or a device, which several outputs may share.
std::optional<std::string> WrittenFile(const std::string& path) {
    const std::string target = SaveTargetOf(path);
    struct stat st;
    if (::stat(target.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) return std::nullopt;
        // An existing file is keyed as "device:inode", so hard links and different spellings of
        // its path give one key.
        return std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino);
    }
    const size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : target.substr(0, slash));
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    char real[PATH_MAX];
    // Resolving the folder makes "a/x" and "./b/../a/x" the same key. A folder that cannot be
    // resolved is used as written.
    const std::string where = ::realpath(folder.c_str(), real) ? std::string(real) : folder;
    return where + "/" + name;
}

}  // namespace

// Each output is compared with every earlier key, and the first match names the earlier output in
// the refusal.
std::string SharedOutput(const std::vector<FileUse>& outputs) {
    std::vector<std::pair<std::string, const FileUse*>> seen;
    for (const FileUse& output : outputs) {
        if (output.path.empty()) continue;
        const auto file = WrittenFile(output.path);
        if (!file) continue;
        for (const auto& [other, earlier] : seen) {
            if (other != *file) continue;
            return "The " + output.role + " \"" + output.path + "\" is the " + earlier->role + " \"" +
                   earlier->path + "\" too: only the last of them would stay; give each output a file of its own";
        }
        seen.emplace_back(*file, &output);
    }
    return {};
}

std::string OutputOverInput(const std::vector<FileUse>& inputs, const std::vector<FileUse>& outputs,
                            const std::string& readBy) {
    for (const FileUse& output : outputs) {
        struct stat st;
        // Outputs that do not exist yet, and pipes or devices, cannot destroy an input, so they
        // are skipped.
        if (output.path.empty() || ::stat(output.path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        for (const FileUse& input : inputs) {
            // An input in the same role is skipped, so writing a file back over itself in its own
            // role is allowed.
            if (input.role == output.role || input.path.empty() || !SameRegularFile(st, input.path)) continue;
            return "The " + output.role + " \"" + output.path + "\" is the " + input.role + " \"" + input.path +
                   "\" " + readBy + ": writing it would destroy that input; name another file";
        }
    }
    return {};
}

}  // namespace lumbo
