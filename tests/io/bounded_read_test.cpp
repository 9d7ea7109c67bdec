// Binary files are read only as far as their counts say: an endless stream
// (/dev/zero given as a parameter or project file) ends at once with the
// file's own refusal instead of being read until memory runs out.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <string>
#include <thread>

#include "core/errors.h"
#include "io/atomic_file.h"
#include "io/param_file.h"
#include "io/project_file.h"
#include "io_fixtures.h"
#include "support/special_files.h"
#include "support/temp_dir.h"

namespace lumbo {
namespace {

TEST(BoundedRead, AnEndlessStreamOfZerosIsRefusedAfterItsHeader) {
    testing::TempDir dir;
    const std::pair<const char*, std::function<void(WorkingState&, View&, const std::string&)>> readers[] = {
        {"parameter file", ReadParams},
        {"project file", OpenProject},
    };
    for (const auto& [name, read] : readers) {
        const std::string path = dir.File(std::string("zeros for the ") + name);
        testing::FifoFeeder zeros(path, '\0', size_t{8} << 20);
        ASSERT_TRUE(zeros.Made());
        WorkingState state = testing::MakeLoadedState(3, 2, 3, 2, 3);
        testing::RecordingView view;
        try {
            read(state, view, path);
            ADD_FAILURE() << name << ": accepted";
        } catch (const InputError& e) {
            // The header holds 0 tie points.
            EXPECT_NE(std::string(e.what()).find("\"" + path + "\""), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(" 0 tie points"), std::string::npos) << e.what();
        }
        EXPECT_TRUE(zeros.ReaderStoppedEarly()) << name << ": the whole stream was read";
    }
}

TEST(BoundedRead, AProjectStreamedThroughAPipeOpensAsFromAFile) {
    testing::TempDir dir;
    const WorkingState saved = testing::MakeLoadedState(6, 4, 9, 7, 3, 2);
    testing::RecordingView view;
    ASSERT_TRUE(SaveProject(saved, view, dir.File("p.lmb")));
    const std::string bytes = testing::ReadWholeFile(dir.File("p.lmb"));

    for (const bool trailing : {false, true}) {
        const std::string path = dir.File(trailing ? "pipe with a byte too many" : "pipe");
        ASSERT_EQ(::mkfifo(path.c_str(), 0666), 0);
        std::thread writer([&] {
            try {
                WriteFileAtomically(path, trailing ? bytes + '\0' : bytes);
            } catch (const FileError&) {
                // The reader may go before the last byte; what it read decides.
            }
        });
        WorkingState state = testing::MakeLoadedState(2, 2, 2, 2, 2);
        testing::RecordingView opened;
        if (trailing) {
            EXPECT_THROW(OpenProject(state, opened, path), InputError);
        } else {
            OpenProject(state, opened, path);
            EXPECT_EQ(state.targetValues, saved.targetValues);
            EXPECT_EQ(state.currentSubModel, 2);
        }
        writer.join();
    }
}

}  // namespace
}  // namespace lumbo
