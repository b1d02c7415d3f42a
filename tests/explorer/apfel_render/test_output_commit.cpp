// Files that appear only when complete: the temporary name beside the final
// one, the rename, the removal of what was never committed, and the removal
// of the temporary files when the process is told to stop.
#include "explorer/apfel_render/output_commit.h"
#include "explorer/apfel_render/termination.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/scratch.h"

namespace fs = std::filesystem;

namespace {

std::string readAll(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(PendingFileTest, TemporaryNameIsHiddenBesideTheFinalOneAndUnique) {
    rendertest::ScratchFolder folder;
    const std::string final = folder.file("frame-000001.png");
    PendingFile first(final), second(final);
    EXPECT_EQ(fs::path(first.temporaryPath()).parent_path(), fs::path(final).parent_path());
    EXPECT_EQ(fs::path(first.temporaryPath()).filename().string().rfind(".frame-000001.png.part-", 0), 0u)
        << first.temporaryPath();
    EXPECT_NE(first.temporaryPath(), second.temporaryPath());
}

TEST(PendingFileTest, CommitRenamesAndAnythingElseRemoves) {
    rendertest::ScratchFolder folder;
    const std::string final = folder.file("tile.png");
    rendertest::writeText(final, "old");
    std::string temporary;
    {
        PendingFile pending(final);
        temporary = pending.temporaryPath();
        rendertest::writeText(temporary, "new");
        pending.commit();
    }
    EXPECT_EQ(readAll(final), "new");
    EXPECT_FALSE(fs::exists(temporary));
    {
        PendingFile abandoned(folder.file("other.png"));
        temporary = abandoned.temporaryPath();
        rendertest::writeText(temporary, "half");
    }
    EXPECT_FALSE(fs::exists(temporary));
    EXPECT_FALSE(fs::exists(folder.file("other.png")));

    PendingFile missing(folder.file("never.png"));
    EXPECT_THROW(missing.commit(), std::runtime_error);
}

// The temporary file goes beside the file a link points to, and a name that
// is not a regular file is refused before anything is created.
TEST(PendingFileTest, TargetsAreRegularFilesReachedThroughLinks) {
    rendertest::ScratchFolder folder;
    fs::create_directory(folder.file("real"));
    rendertest::writeText(folder.file("real/picture.png"), "old");
    std::error_code noLinks;
    fs::create_symlink("real/picture.png", folder.file("link.png"), noLinks);
    if (!noLinks) {
        PendingFile pending(folder.file("link.png"));
        EXPECT_EQ(fs::path(pending.temporaryPath()).parent_path(), fs::canonical(folder.file("real")));
        rendertest::writeText(pending.temporaryPath(), "new");
        pending.commit();
        EXPECT_TRUE(fs::is_symlink(folder.file("link.png")));
        EXPECT_EQ(readAll(folder.file("real/picture.png")), "new");
    }
    EXPECT_THROW(PendingFile(folder.file("real")), std::runtime_error);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.file("real")), fs::directory_iterator()), 1);
}

TEST(PendingFileTest, RemoveNowTakesOnlyTheLivingTemporaryFiles) {
    rendertest::ScratchFolder folder;
    std::string committedTemporary;
    {
        PendingFile committed(folder.file("a.png"));
        committedTemporary = committed.temporaryPath();
        rendertest::writeText(committedTemporary, "a");
        committed.commit();
    }
    PendingFile pending(folder.file("b.png"));
    rendertest::writeText(pending.temporaryPath(), "b");
    rendertest::writeText(committedTemporary, "someone else's file by now");
    removePendingFilesNow();
    EXPECT_FALSE(fs::exists(pending.temporaryPath()));
    EXPECT_TRUE(fs::exists(committedTemporary));
    EXPECT_EQ(readAll(folder.file("a.png")), "a");
}

#ifndef _WIN32
TEST(PendingFileDeathTest, TerminationRemovesTheTemporaryFileAndEndsBySignal) {
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    rendertest::ScratchFolder folder;
    const std::string final = folder.file("frame-000007.png");
    EXPECT_EXIT(
        {
            removePartsOnTermination();
            PendingFile pending(final);
            rendertest::writeText(pending.temporaryPath(), "half a frame");
            std::raise(SIGTERM);
        },
        testing::KilledBySignal(SIGTERM), "");
    EXPECT_FALSE(fs::exists(final));
    EXPECT_TRUE(fs::is_empty(fs::path(final).parent_path())) << "a temporary file was left behind";
}
#endif

} // namespace
