// The words after "lumbo-cli check" or "lumbo-cli sweep": NUL-separated in
// the input, the first word choosing the command. A command line is refused
// with a UsageError (or an InputError for a setting that is not a number),
// or accepted with what the commands rely on: three files, settings that do
// not contradict each other, and for a sweep a grid that reads and has no
// more settings than allowed.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/cli/align_command.h"
#include "app/cli/check_command.h"
#include "app/cli/sweep_command.h"
#include "core/errors.h"
#include "quality/sweep_grid.h"
#include "fuzz_support.h"

namespace {

void CheckInputs(const lumbo::cli::ModelInputs& inputs) {
    if (inputs.workers < 0) __builtin_trap();
    const lumbo::SettingsOverrides& s = inputs.settings.overrides;
    if (s.band && (s.minRate || s.maxRate)) __builtin_trap();
    if (s.band && !(s.band->lo > 0 && s.band->hi > s.band->lo)) __builtin_trap();
    if (s.interval.has_value() != inputs.settings.intervalText.has_value()) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace lumbo;
    fuzz::SetUpHarness();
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
        if (command == "sweep") {
            const cli::SweepOptions options = cli::ParseSweepOptions(words);
            CheckInputs(options.inputs);
            const SettingsOverrides& s = options.inputs.settings.overrides;
            // The grid gives the alignment settings, and no more of them than allowed.
            if (s.band || s.minRate || s.maxRate || s.window || s.method || s.elasticity || s.hiatuses) {
                __builtin_trap();
            }
            if (options.maxSettings < 1) __builtin_trap();
            const SweepGrid grid = options.grid ? ParseGrid(*options.grid) : DefaultGrid();
            if (CountGrid(grid).settings > options.maxSettings) __builtin_trap();
        } else {
            CheckInputs(cli::ParseCheckOptions(words).inputs);
        }
    } catch (const cli::UsageError&) {
    } catch (const InputError&) {  // a setting that is not a number
    }
    return 0;
}
