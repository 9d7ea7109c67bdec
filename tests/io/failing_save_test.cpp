// Every save of the engine on a device that takes no bytes: the save fails
// with the file's name and the reason, and the device stays what it was.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/errors.h"
#include "io/param_file.h"
#include "io/project_file.h"
#include "io/result_file.h"
#include "io_fixtures.h"
#include "support/special_files.h"
#include "support/temp_dir.h"

namespace lumbo {
namespace {

TEST(FailingSave, ParamsProjectAndResultReportAFullDevice) {
    testing::TempDir dir;
    const std::string full = dir.File("full");
    if (!testing::MakeFullDevice(full)) GTEST_SKIP() << "this system lets no test make device nodes";
    const WorkingState state = testing::MakeLoadedState(5, 4, 9, 7, 3);
    testing::RecordingView view;
    const std::pair<const char*, std::function<void()>> saves[] = {
        {"parameters", [&] { SaveParams(state, full); }},
        {"project", [&] { SaveProject(state, view, full); }},
        {"result", [&] { SaveResult(state, full); }},
    };
    for (const auto& [name, save] : saves) {
        try {
            save();
            ADD_FAILURE() << name << ": no error";
        } catch (const FileError& e) {
            EXPECT_EQ(std::string(e.what()), "Cannot write \"" + full + "\": No space left on device") << name;
        }
        EXPECT_TRUE(testing::IsCharacterDevice(full)) << name;
    }
}

}  // namespace
}  // namespace lumbo
