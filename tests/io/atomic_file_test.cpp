/*
 * Checks how a file is saved. Replacing a file leaves either the whole old content or the whole
 * new content, keeps the file's permissions, and leaves no temporary file beside it, even when the
 * write fails part way. A link is followed to its target, including a target not made yet, and the
 * link stays a link. A pipe or a device is written in place and never replaced, and a device that
 * takes no bytes is a failed save. Removing a stale output deletes only a regular file, reached
 * through links, and leaves a pipe alone.
 */
#include "io/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/errors.h"
#include "io/partial_files.h"
#include "io/stale_output.h"
#include "support/special_files.h"
#include "support/temp_dir.h"

namespace lumbo {
namespace {

namespace fs = std::filesystem;
using testing::ReadWholeFile;
using testing::TempDir;

// The names are sorted so that comparisons do not depend on the order the directory lists them;
// the tests use this to show that no temporary file is left.
std::vector<std::string> FolderContent(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The save must fail with a FileError whose message starts with Cannot write and the path in
// quotes. An exception of any other type leaves the function and fails the test.
void ExpectWriteFails(const std::string& path, const std::string& bytes) {
    try {
        WriteFileAtomically(path, bytes);
        FAIL() << "no error writing " << path;
    } catch (const FileError& e) {
        EXPECT_EQ(std::string(e.what()).rfind("Cannot write \"" + path + "\": ", 0), 0u) << e.what();
    }
}

TEST(AtomicFile, CreatesAndReplacesWithoutLeavingTemporaries) {
    TempDir dir;
    const std::string path = dir.File("out.bin");
    // Thirteen bytes with a NUL inside, to show the whole string is written by its length and not
    // up to the first zero.
    WriteFileAtomically(path, std::string("first\0version", 13));
    EXPECT_EQ(ReadWholeFile(path), std::string("first\0version", 13));
    WriteFileAtomically(path, "2nd");
    EXPECT_EQ(ReadWholeFile(path), "2nd");
    EXPECT_EQ(FolderContent(dir.Path()), std::vector<std::string>{"out.bin"});
}

TEST(AtomicFile, ReplacesTheFileBehindALinkAndKeepsItsPermissions) {
    TempDir dir;
    const std::string real = dir.Write("real.txt", "old");
    // A mode no default would give, so the check below shows the permissions are carried over to
    // the new file.
    ASSERT_EQ(::chmod(real.c_str(), 0600), 0);
    const std::string link = dir.File("link.txt");
    fs::create_symlink(real, link);

    WriteFileAtomically(link, "new");
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ReadWholeFile(real), "new");
    struct stat st;
    ASSERT_EQ(::stat(real.c_str(), &st), 0);
    // The mask compares only the permission bits, not the file type.
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(FolderContent(dir.Path()), (std::vector<std::string>{"link.txt", "real.txt"}));
}

TEST(AtomicFile, FailuresThrowAndLeaveTheFolderAsItWas) {
    TempDir dir;
    // A non-empty folder where the file should go.
    const std::string folder = dir.File("taken");
    fs::create_directory(folder);
    dir.Write("taken/inside.txt", "keep");
    // A folder that has content cannot be replaced by a file, and the file inside must be
    // untouched.
    ExpectWriteFails(folder, "data");
    EXPECT_EQ(ReadWholeFile(dir.File("taken/inside.txt")), "keep");
    // A folder that does not exist.
    ExpectWriteFails(dir.File("no/such/folder/out.txt"), "data");
    EXPECT_EQ(FolderContent(dir.Path()), std::vector<std::string>{"taken"});
    // An empty path fails too; only the type of the error is checked.
    EXPECT_THROW(WriteFileAtomically("", "data"), FileError);
}

TEST(AtomicFile, AWriteThatFailsPartWayKeepsThePreviousFileWhole) {
    TempDir dir;
    const std::string path = dir.Write("project.lmb", "previous project");

    // Writing more than the process may write to one file fails after part
    // of the bytes are out.
    struct rlimit saved;
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    struct rlimit small = saved;
    // A limit of 4096 bytes lets a 100000-byte write start and then fail part way.
    small.rlim_cur = 4096;
    // With SIGXFSZ ignored, a write past the limit fails with an error instead of ending the
    // process.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    bool threw = false;
    try {
        WriteFileAtomically(path, std::string(100000, 'x'));
    } catch (const FileError&) {
        threw = true;
    }
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_TRUE(threw);
    // The old content is still there whole, and the failed write left no temporary file.
    EXPECT_EQ(ReadWholeFile(path), "previous project");
    EXPECT_EQ(FolderContent(dir.Path()), std::vector<std::string>{"project.lmb"});
}

TEST(AtomicFile, APipeOrADeviceIsWrittenInPlaceAndNeverReplaced) {
    TempDir dir;
    const std::string pipe = dir.File("pipe");
    testing::FifoReader reader(pipe);
    ASSERT_TRUE(reader.Made());
    // The bytes go into the pipe itself, and afterwards the path is still a pipe and not a regular
    // file.
    WriteFileAtomically(pipe, "through the pipe");
    EXPECT_EQ(reader.Take(), "through the pipe");
    EXPECT_TRUE(testing::IsFifo(pipe));

    const std::string null = dir.File("null");
    const std::string full = dir.File("full");
    // Device nodes usually need privileges, so the rest is skipped where they cannot be made.
    if (!testing::MakeNullDevice(null) || !testing::MakeFullDevice(full)) {
        GTEST_SKIP() << "this system lets no test make device nodes";
    }
    WriteFileAtomically(null, "discarded");
    EXPECT_TRUE(testing::IsCharacterDevice(null));

    // A device that takes no bytes is a failed save, also through a link.
    const std::string link = dir.File("link-to-full");
    fs::create_symlink(full, link);
    for (const std::string& path : {full, link}) {
        try {
            WriteFileAtomically(path, "lost");
            ADD_FAILURE() << "no error writing " << path;
        } catch (const FileError& e) {
            // The message ends with the system's text for a full device.
            EXPECT_EQ(std::string(e.what()), "Cannot write \"" + path + "\": No space left on device");
        }
    }
    EXPECT_TRUE(testing::IsCharacterDevice(full));
    EXPECT_TRUE(fs::is_symlink(link));
    // Only the entries the test made are left: no temporary file, and no device or link turned
    // into a regular file.
    EXPECT_EQ(FolderContent(dir.Path()), (std::vector<std::string>{"full", "link-to-full", "null", "pipe"}));
}

// A link whose file does not exist yet is written through, relative links
// resolved against the link's own folder; the link stays a link.
TEST(AtomicFile, ALinkToAFileNotYetMadeIsWrittenThrough) {
    TempDir dir;
    fs::create_directory(dir.File("sub"));
    // The link's target is relative, so it resolves against sub/ to sub/new.txt and not against
    // the folder of the first link in the chain.
    fs::create_symlink("new.txt", dir.File("sub/link.txt"));       // relative to sub/
    fs::create_symlink("sub/link.txt", dir.File("outer.txt"));     // a chain of two
    WriteFileAtomically(dir.File("outer.txt"), "through");
    EXPECT_EQ(ReadWholeFile(dir.File("sub/new.txt")), "through");
    EXPECT_TRUE(fs::is_symlink(dir.File("outer.txt")));
    EXPECT_TRUE(fs::is_symlink(dir.File("sub/link.txt")));
    // Following the chain of two links gives the file that was written.
    EXPECT_EQ(SaveTargetOf(dir.File("outer.txt")), dir.File("sub/new.txt"));
    EXPECT_EQ(PartialFilesHeld(), 0);
}

// An output a run has nothing for: the regular file under its name goes
// (through links), a pipe stays.
TEST(StaleOutput, RemovesTheFileAnEarlierRunLeftAndNothingElse) {
    TempDir dir;
    dir.Write("real.txt", "earlier");
    fs::create_symlink("real.txt", dir.File("link.txt"));
    // Returns true when a regular file was removed. The link is kept, now pointing at nothing, so
    // a second call, like a call on a path that never existed, removes nothing and returns false.
    EXPECT_TRUE(RemoveStaleOutput(dir.File("link.txt")));
    EXPECT_FALSE(fs::exists(dir.File("real.txt")));
    EXPECT_TRUE(fs::is_symlink(dir.File("link.txt")));
    EXPECT_FALSE(RemoveStaleOutput(dir.File("link.txt")));
    EXPECT_FALSE(RemoveStaleOutput(dir.File("never.txt")));
    testing::FifoReader reader(dir.File("pipe"));
    ASSERT_TRUE(reader.Made());
    // A pipe is never removed, and the call returns false.
    EXPECT_FALSE(RemoveStaleOutput(dir.File("pipe")));
    EXPECT_TRUE(testing::IsFifo(dir.File("pipe")));
}

}  // namespace
}  // namespace lumbo
