// Files dropped on the main window: what they are taken for, when the window
// asks, and the loads that follow.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <filesystem>

#include "support/temp_dir.h"
#include "ui/file_drop.h"
#include "ui/windows_fixture.h"

namespace lumbo {
namespace {

namespace fs = std::filesystem;
using testing::Windows;
using R = FileRole;

TEST(FileDrop, PlansByOrderAndAsksWhenTheNamesDisagree) {
    struct Case {
        QStringList files;
        std::vector<R> roles;
        bool ask;
        bool refused;
    };
    const Case cases[] = {
        // One text file: always asked, proposing what its name says.
        {{"core.txt"}, {R::Data}, true, false},
        {{"ties.csv"}, {R::Data}, true, false},
        {{"la2004obl.txt"}, {R::Target}, true, false},
        // Two or three files in the order data, target, time model.
        {{"core.txt", "ref.txt"}, {R::Data, R::Target}, false, false},
        {{"core.txt", "ref.txt", "ties.txt"}, {R::Data, R::Target, R::TimeModel}, false, false},
        {{"data_ex0.txt", "target_ex0.txt", "tmodel_ex0.txt"}, {R::Data, R::Target, R::TimeModel}, false, false},
        // Names that say otherwise: asked, proposing what the names say ...
        {{"tmodel_a.txt", "data_a.txt", "target_a.txt"}, {R::TimeModel, R::Data, R::Target}, true, false},
        // ... or the order, when the names do not name every file.
        {{"tmodel_a.txt", "x.txt", "y.txt"}, {R::Data, R::Target, R::TimeModel}, true, false},
        {{"a", "b", "c", "d"}, {}, false, true},
        {{}, {}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.files.join(" ").toStdString());
        const DropPlan plan = PlanDrop(c.files);
        EXPECT_EQ(plan.roles, c.roles);
        EXPECT_EQ(plan.ask, c.ask);
        EXPECT_EQ(!plan.refusal.isEmpty(), c.refused);
    }
    EXPECT_FALSE(LoadOrder({"a", "b"}, {R::Data, R::Data}).has_value());
    const auto order = LoadOrder({"t", "d", "g"}, {R::TimeModel, R::Data, R::Target});
    ASSERT_TRUE(order.has_value());
    EXPECT_EQ((*order)[0].second, "d");
    EXPECT_EQ((*order)[1].second, "g");
    EXPECT_EQ((*order)[2].second, "t");
}

// Example files copied under names that do not tell what they are.
class Dropping : public Windows {
protected:
    void SetUp() override {
        Windows::SetUp();
        const std::string resources = std::string(LUMBO_BIN_DIR) + "../Resources/";
        for (const auto& [from, to] : {std::pair{"data_ex0.txt", "core.txt"}, std::pair{"target_ex0.txt", "ref.txt"},
                                       std::pair{"tmodel_ex0.txt", "ties.txt"}}) {
            fs::copy_file(resources + from, dir.File(to));
        }
    }
    QString File(const char* name) const { return QString::fromStdString(dir.File(name)); }
    // Drags the files over the window and drops them, as a file manager does.
    bool Drop(const QStringList& files) {
        QMimeData mime;
        QList<QUrl> urls;
        for (const QString& f : files) urls << QUrl::fromLocalFile(f);
        mime.setUrls(urls);
        const QPoint at = main->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(main.get(), &enter);
        if (!enter.isAccepted()) return false;
        QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(main.get(), &drop);
        return true;
    }
    testing::TempDir dir;
};

TEST_F(Dropping, ThreeFilesInOrderLoadDataTargetAndTimeModel) {
    ASSERT_TRUE(Drop({File("core.txt"), File("ref.txt"), File("ties.txt")}));
    EXPECT_TRUE(messages.isEmpty()) << Messages();
    EXPECT_TRUE(askedFiles.isEmpty());
    EXPECT_TRUE(state.AllLoaded());
    EXPECT_EQ(Text(Control::SubModelCount), "22");
    EXPECT_TRUE(Enabled("Run"));
    EXPECT_TRUE(plots->isVisible());
}

TEST_F(Dropping, OneFileIsLoadedAsWhatTheUserSays) {
    dropAnswer = {R::Target};
    ASSERT_TRUE(Drop({File("ref.txt")}));
    EXPECT_EQ(askedFiles, QStringList{File("ref.txt")});
    EXPECT_EQ(proposedRoles, std::vector<R>{R::Data});
    EXPECT_TRUE(state.TargetLoaded());
    EXPECT_FALSE(state.DataLoaded());

    dropAnswer = {};  // cancelled
    ASSERT_TRUE(Drop({File("core.txt")}));
    EXPECT_FALSE(state.DataLoaded());

    dropAnswer = {R::TimeModel};  // needs the data first
    ASSERT_TRUE(Drop({File("ties.txt")}));
    EXPECT_EQ(messages, QStringList{"Import Data and Target first!"});
}

TEST_F(Dropping, NamesThatDisagreeWithTheOrderAreConfirmed) {
    fs::rename(dir.File("ties.txt"), dir.File("tmodel.txt"));
    fs::rename(dir.File("core.txt"), dir.File("data.txt"));
    fs::rename(dir.File("ref.txt"), dir.File("target.txt"));
    const QStringList files = {File("tmodel.txt"), File("data.txt"), File("target.txt")};
    dropAnswer = {};  // cancelled: nothing is loaded
    ASSERT_TRUE(Drop(files));
    EXPECT_EQ(askedFiles, files);
    EXPECT_EQ(proposedRoles, (std::vector<R>{R::TimeModel, R::Data, R::Target}));
    EXPECT_FALSE(state.DataLoaded());

    dropAnswer = proposedRoles;  // confirmed: loaded in the order data, target, time model
    ASSERT_TRUE(Drop(files));
    EXPECT_TRUE(messages.isEmpty()) << Messages();
    EXPECT_TRUE(state.AllLoaded());
    EXPECT_EQ(main->Loading().Sources().timeModelFile, File("tmodel.txt"));
}

TEST_F(Dropping, AProjectFileOpensAndADriversWindowLoadsNoFiles) {
    ASSERT_TRUE(Drop({File("core.txt"), File("ref.txt"), File("ties.txt")}));
    nextFile = File("saved.lumbo");
    Trigger("Project", "Save as...");
    LoadExample(1);
    ASSERT_TRUE(Drop({File("saved.lumbo")}));
    EXPECT_TRUE(messages.isEmpty()) << Messages();
    EXPECT_EQ(Text(Control::SubModelCount), "22");
    EXPECT_EQ(main->Loading().Sources().projectFile, File("saved.lumbo"));

    // Started by a driver: the three series come from the command line only.
    state.externalRun = true;
    ASSERT_TRUE(Drop({File("ref.txt")}));
    EXPECT_EQ(messages.size(), 1);
    EXPECT_TRUE(askedFiles.isEmpty());
}

}  // namespace
}  // namespace lumbo
