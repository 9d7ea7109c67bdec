#include "io/output_over_input.h"

#include <sys/stat.h>

namespace lumbo {
namespace {

bool SameRegularFile(const struct stat& a, const std::string& path) {
    struct stat b;
    return ::stat(path.c_str(), &b) == 0 && S_ISREG(b.st_mode) && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

std::string OutputOverInput(const std::vector<FileUse>& inputs, const std::vector<FileUse>& outputs,
                            const std::string& readBy) {
    for (const FileUse& output : outputs) {
        struct stat st;
        if (output.path.empty() || ::stat(output.path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        for (const FileUse& input : inputs) {
            if (input.role == output.role || input.path.empty() || !SameRegularFile(st, input.path)) continue;
            return "The " + output.role + " \"" + output.path + "\" is the " + input.role + " \"" + input.path +
                   "\" " + readBy + ": writing it would destroy that input; name another file";
        }
    }
    return {};
}

}  // namespace lumbo
