// Saving view files: a new file, replacing an old one as a whole, and the
// failures, which must be reported and must never damage the file that was
// there before or leave temporary files behind.
#include "explorer/viewfile/view_save.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "explorer/viewfile/file_write_error.h"
#include "explorer/viewfile/text_file_writer.h"
#include "explorer/viewfile/view_document.h"
#include "explorer/viewfile/support/temp_folder.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#endif

namespace {

namespace fs = std::filesystem;
using orvel::STRING;
using Names = std::vector<std::string>;

const std::string kOldContent = "the old file, which must survive a failed save\n";

// What the file holds after saving view, as the platform's text mode writes it.
std::string expectedBytes(const MandelbrotView &view) {
    std::string text = generateViewText(view).c_str();
#ifdef _WIN32
    std::string translated;
    for (char c : text) {
        if (c == '\n')
            translated += '\r';
        translated += c;
    }
    return translated;
#else
    return text;
#endif
}

MandelbrotView changedView() {
    MandelbrotView view;
    view.setRegion(-0.75, -0.625, 0.125, 0.25);
    view.maxIterations = 999;
    view.doGray = true;
    return view;
}

class SaveView : public testing::Test {
protected:
    viewtest::TempFolder folder;
    std::string target = folder.file("view.Apfel");

    // Saves and returns the message of the FileWriteError it must raise.
    std::string failingSave(const std::string &name) {
        try {
            saveViewFile(changedView(), STRING(name.c_str()));
        } catch (const FileWriteError &e) {
            return e.what();
        }
        ADD_FAILURE() << "saving to " << name << " raised nothing";
        return "";
    }

    // The message names the file and gives the system's reason.
    void expectMessageFor(const std::string &message, const std::string &name) {
        std::string start = "File Write Failed: " + name + ": Caused by: ";
        EXPECT_EQ(message.substr(0, start.size()), start) << message;
        EXPECT_GT(message.size(), start.size()) << "no reason in: " << message;
    }
};

TEST_F(SaveView, CreatesTheFileAndNothingElse) {
    saveViewFile(changedView(), STRING(target.c_str()));
    EXPECT_EQ(viewtest::readBytes(target), expectedBytes(changedView()));
    EXPECT_EQ(folder.entries(), Names{"view.Apfel"});
}

TEST_F(SaveView, ReplacesALongerOldFileCompletely) {
    viewtest::writeBytes(target, std::string(5000, 'x'));
    saveViewFile(MandelbrotView(), STRING(target.c_str()));
    EXPECT_EQ(viewtest::readBytes(target), expectedBytes(MandelbrotView()));
    EXPECT_EQ(folder.entries(), Names{"view.Apfel"});
}

TEST_F(SaveView, LeftoverTemporaryFilesAreNeitherUsedNorTouched) {
    // As a crashed save would leave them.
    viewtest::writeBytes(folder.file("view.Apfel~0.tmp"), "zero");
    viewtest::writeBytes(folder.file("view.Apfel~1.tmp"), "one");
    saveViewFile(changedView(), STRING(target.c_str()));
    EXPECT_EQ(viewtest::readBytes(target), expectedBytes(changedView()));
    EXPECT_EQ(viewtest::readBytes(folder.file("view.Apfel~0.tmp")), "zero");
    EXPECT_EQ(viewtest::readBytes(folder.file("view.Apfel~1.tmp")), "one");
    EXPECT_EQ(folder.entries(), (Names{"view.Apfel", "view.Apfel~0.tmp", "view.Apfel~1.tmp"}));
}

// --- names that cannot be created -----------------------------------------

TEST_F(SaveView, FolderThatDoesNotExistIsReported) {
    std::string name = folder.file("missing") + std::string(1, fs::path::preferred_separator) + "view.Apfel";
    expectMessageFor(failingSave(name), name);
    EXPECT_EQ(folder.entries(), Names{});
}

TEST_F(SaveView, NameTheSystemRejectsIsReported) {
#ifdef _WIN32
    const std::string bad[] = {folder.file("a<b.Apfel"), folder.file("a|b.Apfel"), folder.file("what?.Apfel")};
#else
    const std::string bad[] = {folder.file(std::string(300, 'n') + ".Apfel")};
#endif
    for (const std::string &name : bad)
        expectMessageFor(failingSave(name), name);
    EXPECT_EQ(folder.entries(), Names{});
}

TEST_F(SaveView, EmptyNameIsReported) {
    std::string message = failingSave("");
    EXPECT_EQ(message.rfind("File Write Failed: Caused by: ", 0), 0u) << message;
    EXPECT_FALSE(fs::exists("~0.tmp"));
}

// --- failures after the new file was begun ----------------------------------

TEST_F(SaveView, FolderInPlaceOfTheFileStaysAndNoTemporaryRemains) {
    fs::create_directory(target);
    viewtest::writeBytes(folder.file("view.Apfel") + std::string(1, fs::path::preferred_separator) + "inside",
                         kOldContent);
    expectMessageFor(failingSave(target), target);
    EXPECT_TRUE(fs::is_directory(target));
    EXPECT_EQ(folder.entries(), Names{"view.Apfel"});
}

TEST_F(SaveView, ReadOnlyFileIsNotReplaced) {
#ifndef _WIN32
    if (geteuid() == 0)
        GTEST_SKIP() << "root may write any file";
#endif
    viewtest::writeBytes(target, kOldContent);
    fs::permissions(target, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    expectMessageFor(failingSave(target), target);
    EXPECT_EQ(viewtest::readBytes(target), kOldContent);
    EXPECT_EQ(folder.entries(), Names{"view.Apfel"});
}

#ifdef _WIN32

// Another program has the file open without letting it be deleted or renamed.
TEST_F(SaveView, FileHeldOpenByAnotherProgramIsKept) {
    viewtest::writeBytes(target, kOldContent);
    HANDLE held = CreateFileA(target.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    std::string message = failingSave(target);
    CloseHandle(held);
    expectMessageFor(message, target);
    EXPECT_EQ(viewtest::readBytes(target), kOldContent);
    EXPECT_EQ(folder.entries(), Names{"view.Apfel"});
}

#else

// The write itself fails half-way: the process may not write more than a few
// bytes into any file (as on a full disk).
TEST_F(SaveView, FailedWriteKeepsTheOldFile) {
    viewtest::writeBytes(target, kOldContent);
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    small.rlim_cur = 16;
    auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string message = failingSave(target);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    expectMessageFor(message, target);
    EXPECT_NE(message.find("too large"), std::string::npos) << message;
    EXPECT_EQ(viewtest::readBytes(target), kOldContent);
    EXPECT_EQ(folder.entries(), Names{"view.Apfel"});
}

// A pipe (standing for any device) in place of the file is neither written
// into nor replaced, by the save and by the export's binary writer alike.
TEST_F(SaveView, PipeInPlaceOfTheFileStaysAndNoTemporaryRemains) {
    ASSERT_EQ(mkfifo(target.c_str(), 0600), 0);
    const std::string message = failingSave(target);
    expectMessageFor(message, target);
    EXPECT_NE(message.find("not a regular file"), std::string::npos) << message;
    try {
        writeBinaryFile(STRING(target.c_str()), "PNG", 3);
        ADD_FAILURE() << "the binary writer wrote into a pipe";
    } catch (const FileWriteError &e) {
        EXPECT_NE(std::string(e.what()).find("not a regular file"), std::string::npos) << e.what();
    }
    EXPECT_TRUE(fs::is_fifo(target));
    EXPECT_EQ(folder.entries(), Names{"view.Apfel"});
}

TEST_F(SaveView, ReplacingKeepsThePermissionsOfTheOldFile) {
    viewtest::writeBytes(target, kOldContent);
    ASSERT_EQ(chmod(target.c_str(), 0640), 0);
    saveViewFile(changedView(), STRING(target.c_str()));
    struct stat info {};
    ASSERT_EQ(stat(target.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(viewtest::readBytes(target), expectedBytes(changedView()));
}

#endif

}  // namespace
