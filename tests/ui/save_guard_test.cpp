// The desktop's saves never overwrite a file it has loaded in another role:
// a result, project or time model saved over the data, the target or the
// time model is refused with a warning and the file stays as it was; a
// project or a time model written back over itself is a save like any other.
#include <gtest/gtest.h>

#include <QAction>
#include <QPushButton>
#include <filesystem>
#include <string>

#include "support/temp_dir.h"
#include "ui/data_loading.h"
#include "ui/tie_point_editor.h"
#include "ui/windows_fixture.h"

namespace lumbo {
namespace {

using testing::ReadWholeFile;
using testing::Windows;

TEST_F(Windows, ASaveOverALoadedFileInAnotherRoleIsRefused) {
    testing::TempDir dir;
    const std::string res = state.resourcesFolder;
    for (const char* name : {"data_ex0.txt", "target_ex0.txt", "tmodel_ex0.txt"}) {
        std::filesystem::copy_file(res + name, dir.File(name));
    }
    std::filesystem::create_symlink(dir.File("tmodel_ex0.txt"), dir.File("tmodel-link.txt"));
    const auto path = [&](const char* name) { return QString::fromStdString(dir.File(name)); };
    main->Guarded([&] {
        main->Loading().LoadData(path("data_ex0.txt"));
        main->Loading().LoadTarget(path("target_ex0.txt"));
        main->Loading().LoadTimeModel(path("tmodel_ex0.txt"));
    });
    ASSERT_TRUE(messages.isEmpty()) << Messages();

    const QString data = path("data_ex0.txt"), target = path("target_ex0.txt"), tmodel = path("tmodel_ex0.txt");
    const struct {
        const char* command;
        std::function<void()> save;
        QString file;
        QString says;  // empty: the save goes ahead
    } cases[] = {
        {"SaveToFile", [&] { Start("SaveToFile"); }, tmodel,
         "The result file \"" + tmodel + "\" is the time model \"" + tmodel + "\" loaded in this session"},
        {"SaveToFile through a link", [&] { Start("SaveToFile"); }, path("tmodel-link.txt"),
         "The result file \"" + path("tmodel-link.txt") + "\" is the time model \"" + tmodel + "\""},
        {"Save as... (project)", [&] { MenuItem("Project", "Save as...")->trigger(); }, data,
         "The project \"" + data + "\" is the data file \"" + data + "\" loaded in this session"},
        {"Save time model...", [&] { main->TiePointMode().SaveAction->trigger(); }, target,
         "The time model \"" + target + "\" is the target file \"" + target + "\""},
        {"Save time model... over its own file", [&] { main->TiePointMode().SaveAction->trigger(); }, tmodel, ""},
        {"SaveToFile elsewhere", [&] { Start("SaveToFile"); }, path("result.txt"), ""},
    };
    for (const auto& c : cases) {
        messages.clear();
        nextFile = c.file;
        const std::string file = c.file.toStdString();
        const std::string before = std::filesystem::exists(file) ? ReadWholeFile(file) : "";
        c.save();
        if (c.says.isEmpty()) {
            EXPECT_TRUE(messages.isEmpty()) << c.command << ": " << Messages();
            continue;
        }
        ASSERT_EQ(messages.size(), 1) << c.command << ": " << Messages();
        EXPECT_TRUE(messages.front().startsWith(c.says)) << c.command << ": " << Messages();
        EXPECT_TRUE(messages.front().endsWith("writing it would destroy that input; name another file"))
            << c.command << ": " << Messages();
        EXPECT_EQ(ReadWholeFile(file), before) << c.command;
    }
    EXPECT_EQ(ReadWholeFile(dir.File("result.txt")).rfind("Depth   Time", 0), 0u);
}

}  // namespace
}  // namespace lumbo
