#pragma once
// An output must not overwrite an input of the same command: "-o tm.txt"
// beside the time model tm.txt would replace the time model with a result
// table. The same file is found whatever the names (st_dev and st_ino,
// through symbolic links); only a file written back in its own role (a
// project saved over the project it was opened from, a parameter file over
// the one read, edited tie points over their time model) may be.
#include <string>
#include <vector>

namespace lumbo {

struct FileUse {
    std::string path;
    std::string role;  // what the file is to the command: "time model", "result file" ...
};

// The refusal of the first output that is an existing regular file also
// given as an input in another role: "The result file \"tm.txt\" is the time
// model \"tm.txt\" this command reads: writing it would destroy that input;
// name another file" (`readBy` is "this command reads" or what the desktop
// says instead). Empty when there is none.
std::string OutputOverInput(const std::vector<FileUse>& inputs, const std::vector<FileUse>& outputs,
                            const std::string& readBy = "this command reads");

// The refusal of the first output that would write the same file as an
// earlier one (by any names, through symbolic links, whether or not the file
// exists yet): "The intervals table \"f.csv\" is the result file \"f.csv\"
// too: only the last of them would stay; give each output a file of its
// own". Pipes and character devices (/dev/null) may take several outputs.
// Empty when there is none; outputs with an empty path are not asked for.
std::string SharedOutput(const std::vector<FileUse>& outputs);

}  // namespace lumbo
