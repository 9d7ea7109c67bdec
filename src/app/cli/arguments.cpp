/*
 * Pulls option values out of the command-line words. It refuses a missing value or one that looks
 * like another option, and moves the caller's index onto the last value taken so the caller's loop
 * carries on after it.
 */
#include "app/cli/arguments.h"

#include "app/cli/align_command.h"
#include "core/numbers.h"

namespace lumbo::cli {

bool LooksLikeOption(const std::string& word) {
    // A number such as "-0.5" counts as a value, and a lone "-" is not an option because the size
    // must exceed one.
    return word.size() > 1 && word[0] == '-' && !IsDecimalNumberText(word);
}

std::string TakeValue(const std::vector<std::string>& args, size_t& i) {
    if (i + 1 >= args.size()) throw UsageError("option " + args[i] + " needs a value");
    if (LooksLikeOption(args[i + 1])) {
        throw UsageError("option " + args[i] + " needs a value, not the option " + args[i + 1]);
    }
    return args[++i];
}

std::vector<std::string> TakeValues(const std::vector<std::string>& args, size_t& i, size_t count,
                                    const std::string& option, const std::string& names) {
    std::vector<std::string> values;
    for (size_t k = 1; k <= count; ++k) {
        // A word that looks like an option counts as a missing value, so a forgotten value never
        // takes the next option; e.g. count 2 with the option second to last throws "needs two
        // values".
        if (i + k >= args.size() || LooksLikeOption(args[i + k])) {
            static const char* const kWords[] = {"no", "one", "two", "three", "four"};
            // Counts below five are spelled out, which also keeps kWords[count] in range.
            const std::string number = count < 5 ? kWords[count] : std::to_string(count);
            throw UsageError(option + " needs " + number + " values: " + names +
                             (i + k < args.size() ? " (" + args[i + k] + " is an option)" : ""));
        }
        values.push_back(args[i + k]);
    }
    i += count;
    return values;
}

}  // namespace lumbo::cli
