/*
 * Reads the whole-number values of the sampling options, a bounded count and a 64-bit seed. Each
 * bad value becomes a UsageError that quotes the text as given.
 */
#include "app/cli/draw_options.h"

#include "app/cli/align_command.h"
#include "app/cli/arguments.h"
#include "core/numbers.h"

namespace lumbo::cli {

int32_t TakeCount(const std::vector<std::string>& args, size_t& i, int32_t most) {
    const std::string option = args[i];
    const std::string text = TakeValue(args, i);
    const auto n = ParseInt32(text);
    // Text that does not parse and values outside 1 to most share the same message.
    if (!n || *n < 1 || *n > most) {
        throw UsageError(option + " needs a whole number from 1 to " + std::to_string(most) + ", not \"" + text + "\"");
    }
    return *n;
}

uint64_t TakeSeed(const std::vector<std::string>& args, size_t& i) {
    const std::string text = TakeValue(args, i);
    uint64_t seed = 0;
    // At most 20 characters, the length of 18446744073709551615, and digits only, so signs, blanks
    // and empty text are refused.
    bool ok = !text.empty() && text.size() <= 20;
    for (char c : text) {
        if (c < '0' || c > '9') ok = false;
    }
    if (ok) {
        for (char c : text) {
            const uint64_t digit = static_cast<uint64_t>(c - '0');
            // seed * 10 + digit fits only if seed <= (UINT64_MAX - digit) / 10; e.g.
            // 18446744073709551616 fails at its last digit, where seed 1844674407370955161 exceeds
            // 1844674407370955160.
            if (seed > (UINT64_MAX - digit) / 10) ok = false;
            seed = seed * 10 + digit;
        }
    }
    if (!ok) throw UsageError("--seed needs a whole number from 0 to 18446744073709551615, not \"" + text + "\"");
    return seed;
}

}  // namespace lumbo::cli
