// The words after "lumbo-cli align" or "lumbo-cli prep": NUL-separated in
// the input, the first word choosing the command.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/cli/align_command.h"
#include "app/cli/prep_command.h"
#include "core/errors.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> words(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            words.emplace_back();
        } else {
            words.back() += static_cast<char>(data[i]);
        }
    }
    const std::string command = words.front();
    words.erase(words.begin());
    try {
        if (command == "prep") {
            (void)lumbo::cli::ParsePrepOptions(words);
        } else {
            const lumbo::cli::AlignOptions options = lumbo::cli::ParseAlignOptions(words);
            // A run has a source: three files or a project, never both.
            const bool files = !options.dataFile.empty() || !options.targetFile.empty() ||
                               !options.timeModelFile.empty();
            if (options.projectFile && files) __builtin_trap();
            if (options.all && options.subModel) __builtin_trap();
            if (options.subModel && *options.subModel < 1) __builtin_trap();
        }
    } catch (const lumbo::cli::UsageError&) {
    } catch (const lumbo::LumboError&) {  // a setting that is not a number
    }
    return 0;
}
