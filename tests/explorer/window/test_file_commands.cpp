// The explorer's open and save commands run in-process with the real common
// dialogs, which a helper thread answers: a saved view comes back through
// the open command, a cancelled dialog changes nothing, the chosen name is
// completed when the file's own name has no '.', and unknown commands go on
// to the parent.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "explorer/window/support/window_fixture.h"
#include "explorer/window/commands.h"
#include "explorer/viewfile/file_write_error.h"
#include "fenlo/application.h"
#include "fenlo/modal_driver.h"

namespace {

using fenlo_test::ModalDriver;

// The test program has no string table: the dialog titles are given to the
// application's cache, under the ids the commands must ask for, so that the
// helper thread finds the dialogs by these titles.
constexpr const char *kOpenTitle = "explorer open view test";
constexpr const char *kSaveTitle = "explorer save view test";

fenlo::Application &application()
{
    static fenlo::Application app;
    static const bool seeded = [] {
        app.stringCache[20] = kOpenTitle;
        app.stringCache[21] = kSaveTitle;
        app.stringCache[22] = "Views(*.Apfel)|*.Apfel|All files(*.*)|*.*|";
        return true;
    }();
    (void)seeded;
    return app;
}

HWND dialogTitled(const char *title)
{
    return FindWindowA("#32770", title);
}

void cancelDialog(HWND dialog)
{
    PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
}

// The file-name field: an edit field or a combo box with one, depending on
// the dialog's style.
HWND fileNameField(HWND dialog)
{
    for (int id : {1152, 1148})
        if (HWND field = GetDlgItem(dialog, id))
            return field;
    return nullptr;
}

// Types name into the dialog's name field and presses Enter.
void typeNameAndEnter(HWND dialog, const std::string &name)
{
    SetWindowTextA(fileNameField(dialog), name.c_str());
    PostMessageA(dialog, WM_COMMAND, IDOK, 0);
}

bool fileExists(const std::string &path)
{
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::string readFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Each test works in a folder of its own right below C:\, removed afterwards.
class FileCommandTest : public ExplorerWindowTest {
protected:
    void SetUp() override
    {
        application();
        folder = "C:\\apfel-commands-" + std::to_string(GetCurrentProcessId());
        CreateDirectoryA(folder.c_str(), nullptr);
        ExplorerWindowTest::SetUp();
    }

    void TearDown() override
    {
        ExplorerWindowTest::TearDown();
        removeTree(folder);
    }

    static void removeTree(const std::string &path)
    {
        WIN32_FIND_DATAA found;
        HANDLE search = FindFirstFileA((path + "\\*").c_str(), &found);
        if (search != INVALID_HANDLE_VALUE) {
            do {
                const std::string name = found.cFileName;
                if (name == "." || name == "..")
                    continue;
                const std::string full = path + "\\" + name;
                if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                    removeTree(full);
                else
                    DeleteFileA(full.c_str());
            } while (FindNextFileA(search, &found));
            FindClose(search);
        }
        RemoveDirectoryA(path.c_str());
    }

    // Sends the command while the helper answers the dialog titled title;
    // returns whether the dialog appeared and was answered without having to
    // be cancelled.
    bool runCommand(int command, const char *title, ModalDriver::Act act)
    {
        ModalDriver driver([title] { return dialogTitled(title); }, std::move(act), cancelDialog);
        send(WM_COMMAND, MAKEWPARAM(command, 1));
        return driver.acted() && !driver.cancelled();
    }

    bool saveAs(const std::string &name)
    {
        return runCommand(commandSave, kSaveTitle, [name](HWND dialog) { typeNameAndEnter(dialog, name); });
    }

    bool open(const std::string &name)
    {
        return runCommand(commandOpen, kOpenTitle, [name](HWND dialog) { typeNameAndEnter(dialog, name); });
    }

    // A view unlike the initial one in every value.
    void changeView()
    {
        ASSERT_TRUE(window->setRegion(-0.75, -0.5, 0.0625, 0.3125));
        window->maxIterations = 300;
        window->paletteIndex = 4;
        window->colorMode = 2;
        window->doGray = true;
        window->centerColor = 7;
    }

    // A loaded region equals the saved one to the precision of the file's
    // number reader, not bit for bit.
    void expectChangedView(double tolerance = 0.0)
    {
        expectBounds(*window, Bounds{-0.75, -0.5, 0.0625, 0.3125}, tolerance);
        EXPECT_EQ(window->maxIterations, 300);
        EXPECT_EQ(window->paletteIndex, 4u);
        EXPECT_EQ(window->colorMode, 2);
        EXPECT_TRUE(window->doGray);
        EXPECT_EQ(window->centerColor, 7u);
    }

    std::string folder;
};

TEST_F(FileCommandTest, SavedViewComesBackThroughOpenAfterNew)
{
    changeView();
    const std::string path = folder + "\\spiral.Apfel";
    ASSERT_TRUE(saveAs(path));
    ASSERT_TRUE(fileExists(path));
    const std::string text = readFile(path);
    EXPECT_NE(text.find("<area xMin=\"-0.75\" xMax=\"-0.5\" yMin=\"0.0625\" yMax=\"0.3125\" maxInterations=\"300\" "
                        "paletteIndex=\"4\" colorMode=\"2\" doGray=\"true\" centerColor=\"7\" />"),
              std::string::npos)
        << text;

    send(WM_COMMAND, MAKEWPARAM(commandNew, 1));
    expectBounds(*window, Bounds{-2.0, 0.5, -1.25, 1.25}, 0.0);
    EXPECT_EQ(window->maxIterations, 128);

    const unsigned before = window->renderCount;
    ASSERT_TRUE(open(path));
    expectChangedView(1e-15);
    EXPECT_EQ(window->renderCount, before + 1) << "an opened view is computed at once";
}

// Cancelling either dialog leaves the view, the picture and the disk alone.
TEST_F(FileCommandTest, CancelledDialogChangesNothing)
{
    struct Case {
        int command;
        const char *title;
    };
    const Case cases[] = {{commandOpen, kOpenTitle}, {commandSave, kSaveTitle}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        changeView();
        const unsigned before = window->renderCount;
        EXPECT_TRUE(runCommand(c.command, c.title, [this](HWND dialog) {
            // A name in the field must not be taken on cancel.
            SetWindowTextA(fileNameField(dialog), (folder + "\\cancelled.Apfel").c_str());
            cancelDialog(dialog);
        }));
        expectChangedView();
        EXPECT_EQ(window->renderCount, before);
        EXPECT_FALSE(fileExists(folder + "\\cancelled.Apfel"));
        EXPECT_FALSE(fileExists(folder + "\\cancelled"));
    }
}

// ".Apfel" is added when the file's own name has no '.'; a '.' in a folder
// plays no part.
TEST_F(FileCommandTest, SaveCompletesFileNamesWithoutADot)
{
    struct Case {
        const char *folder;  // below the test's folder, made first
        const char *typed;
        const char *written;
    };
    const Case cases[] = {
        {"views", "views\\spiral", "views\\spiral.Apfel"},
        {"my.views", "my.views\\spiral", "my.views\\spiral.Apfel"},
        {"my.views", "my.views\\view.txt", "my.views\\view.txt"},
        {"", "spiral.xml", "spiral.xml"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        if (*c.folder)
            CreateDirectoryA((folder + "\\" + c.folder).c_str(), nullptr);
        ASSERT_TRUE(saveAs(folder + "\\" + c.typed));
        EXPECT_TRUE(fileExists(folder + "\\" + c.written));
        // Nothing else was written beside it.
        const std::string typed = folder + "\\" + c.typed;
        if (std::string(c.typed) != c.written)
            EXPECT_FALSE(fileExists(typed));
        else
            EXPECT_FALSE(fileExists(typed + ".Apfel"));
        const std::string text = readFile(folder + "\\" + c.written);
        EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"iso-8859-1\" ?>\r\n<mandelbrot>\r\n", 0), 0u)
            << text;
    }
}

// A number the open command cannot read ends it with the "Error" box. Its
// text shows the file's characters in Windows-1252, the code page of the box,
// although the file holds them in UTF-8.
TEST_F(FileCommandTest, OpenErrorBoxShowsTheFileTextInWindows1252)
{
    const std::string path = folder + "\\bad number.Apfel";
    {
        std::ofstream file(path, std::ios::binary);
        file << "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n<mandelbrot>\r\n<area xMin=\"-1\" "
                "xMax=\"0\" yMin=\"-0.5\" yMax=\"0.5\" maxInterations=\"12\xC3\xA4\" paletteIndex=\"0\" "
                "colorMode=\"1\" doGray=\"false\" centerColor=\"0\" />\r\n</mandelbrot>";
    }
    ASSERT_TRUE(open(path));
    ASSERT_EQ(recordedBoxes().size(), 1u);
    EXPECT_EQ(recordedBoxes()[0], "Error: Bad Numeric Format: 12\xE4: in the attribute \"maxInterations\"");
    recordedBoxes().clear();
}

// A file that cannot be written is reported, not passed over, and leaves the
// view as it was.
TEST_F(FileCommandTest, SaveToAMissingFolderRaises)
{
    changeView();
    EXPECT_THROW(window->saveView((folder + "\\no such folder\\view.Apfel").c_str()), FileWriteError);
    expectChangedView();
}

// Numbers outside the explorer's commands (10 to 17) go to the parent.
TEST_F(FileCommandTest, UnknownCommandsGoToTheParent)
{
    changeView();
    for (int command : {0, 1, 9, 18, 20, 0xFFFF}) {
        SCOPED_TRACE(command);
        const unsigned before = window->renderCount;
        EXPECT_EQ(window->handleCommand(command), fenlo::psPostToParent);
        send(WM_COMMAND, MAKEWPARAM(command, 1));
        EXPECT_EQ(window->renderCount, before);
        expectChangedView();
        EXPECT_TRUE(window->exists());
    }
}

}  // namespace
