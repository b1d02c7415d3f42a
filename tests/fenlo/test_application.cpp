// The application object: the run sequence with its message loop, the entry
// point's reports, and the services the framework asks the application for.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>

#include "fenlo/application.h"
#include "fenlo/support/recording_window.h"
#include "fenlo/support/test_application.h"
#include "orvel/core/exceptions.h"

using namespace fenlo;
using fenlo_test::RecordingWindow;
using fenlo_test::testApplication;

namespace {

// Ends a message loop that a broken test would leave running forever.
class Watchdog {
public:
    Watchdog() : thread(GetCurrentThreadId())
    {
        worker = std::thread([this] {
            for (int i = 0; i < 200 && !done; ++i)
                Sleep(50);
            if (!done) {
                fired = true;
                PostThreadMessageA(thread, WM_QUIT, 0, 0);
            }
        });
    }
    ~Watchdog()
    {
        done = true;
        worker.join();
    }
    bool hasFired() const { return fired; }

private:
    DWORD thread;
    std::atomic<bool> done{false};
    std::atomic<bool> fired{false};
    std::thread worker;
};

class Run : public ::testing::Test {
protected:
    void SetUp() override { testApplication().reset(); }
    void TearDown() override
    {
        testApplication().reset();
        acceleratorTable = nullptr;
        fenlo_test::pumpMessages();
    }

    static RecordingWindow *newMainWindow()
    {
        auto *window = new RecordingWindow();  // deleted by deleteMainWindow
        window->x = window->y = 0;
        window->width = window->height = 100;
        EXPECT_EQ(window->create(nullptr, nullptr), psProcessed);
        return window;
    }
    static void deleteWindow(CallbackWindow *window) { delete window; }
};

TEST_F(Run, WithoutApplicationObjectTheEntryPointReturnsZero)
{
    Application *saved = appObject;
    appObject = nullptr;
    int result = enterApplication(GetModuleHandleA(nullptr), "", SW_SHOW);
    appObject = saved;
    EXPECT_EQ(result, 0);
    EXPECT_EQ(testApplication().startCalls, 0);
}

TEST_F(Run, StartUpThatGivesUpEndsWithOneBeforeAnyWindow)
{
    testApplication().onStart = [] { return true; };
    EXPECT_EQ(testApplication().run(GetModuleHandleA(nullptr), "", SW_SHOW), 1);
    EXPECT_EQ(testApplication().createCalls, 0);
}

TEST_F(Run, NoMainWindowEndsWithOneWithoutLoop)
{
    fenlo_test::MessageBoxRecorder boxes;
    EXPECT_EQ(enterApplication(GetModuleHandleA(nullptr), "file.Apfel", SW_SHOW), 1);
    EXPECT_EQ(testApplication().createCalls, 1);
    EXPECT_EQ(testApplication().deleteCalls, 0);
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(Run, ClosingTheMainWindowEndsTheLoopAndDeletesItOnce)
{
    RecordingWindow *created = nullptr;
    CallbackWindow *mainDuringLoop = nullptr;
    std::string commandLine;
    testApplication().onCreateMainWindow = [&](const char *cmdLine, int) -> CallbackWindow * {
        commandLine = cmdLine;
        created = newMainWindow();
        created->during = [&](const std::string &handler) {
            if (handler == "close")
                mainDuringLoop = testApplication().mainWindow;
        };
        PostMessageA(created->handle, WM_CLOSE, 0, 0);
        return created;
    };
    testApplication().onDeleteMainWindow = deleteWindow;
    Watchdog watchdog;
    EXPECT_EQ(testApplication().run(GetModuleHandleA(nullptr), "\"C:\\v.Apfel\"", SW_SHOW), 0);
    EXPECT_FALSE(watchdog.hasFired());
    EXPECT_EQ(commandLine, "\"C:\\v.Apfel\"");
    EXPECT_EQ(mainDuringLoop, created);
    EXPECT_EQ(testApplication().deleteCalls, 1);
    EXPECT_EQ(testApplication().deletedWindow, created);
    EXPECT_EQ(testApplication().mainWindow, nullptr);
}

TEST_F(Run, ThreadMessagesArriveAtTheMainWindow)
{
    RecordingWindow *created = nullptr;
    std::vector<std::string> seen;
    testApplication().onCreateMainWindow = [&](const char *, int) -> CallbackWindow * {
        created = newMainWindow();
        created->watchedMessages.push_back(WM_APP + 7);
        PostThreadMessageA(GetCurrentThreadId(), WM_APP + 7, 1, 2);
        PostMessageA(created->handle, WM_CLOSE, 0, 0);
        return created;
    };
    testApplication().onDeleteMainWindow = [&](CallbackWindow *window) {
        seen = created->calls;
        delete window;
    };
    Watchdog watchdog;
    EXPECT_EQ(testApplication().run(GetModuleHandleA(nullptr), "", SW_SHOW), 0);
    EXPECT_NE(std::find(seen.begin(), seen.end(), "message " + std::to_string(WM_APP + 7) + " 1 2"), seen.end());
}

TEST_F(Run, MainWindowDestroyedFromAnotherWindowEndsTheLoop)
{
    RecordingWindow other;
    other.x = other.y = 0;
    other.width = other.height = 50;
    ASSERT_EQ(other.create(nullptr, nullptr), psProcessed);
    other.watchedMessages.push_back(WM_APP + 1);
    testApplication().onCreateMainWindow = [&](const char *, int) -> CallbackWindow * {
        RecordingWindow *main = newMainWindow();
        other.during = [main](const std::string &handler) {
            if (handler == "message")
                main->close();
        };
        PostMessageA(other.handle, WM_APP + 1, 0, 0);
        return main;
    };
    testApplication().onDeleteMainWindow = deleteWindow;
    Watchdog watchdog;
    EXPECT_EQ(testApplication().run(GetModuleHandleA(nullptr), "", SW_SHOW), 0);
    EXPECT_FALSE(watchdog.hasFired());
    EXPECT_EQ(testApplication().deleteCalls, 1);
    EXPECT_TRUE(IsWindow(other.handle));
}

TEST_F(Run, AcceleratorsOfTheInstalledTableBecomeCommands)
{
    ACCEL entries[] = {{FVIRTKEY, VK_F5, 11}};
    acceleratorTable = CreateAcceleratorTableA(entries, 1);
    ASSERT_NE(acceleratorTable, nullptr);
    std::vector<std::string> seen;
    testApplication().onCreateMainWindow = [&](const char *, int) -> CallbackWindow * {
        RecordingWindow *main = newMainWindow();
        main->during = [main](const std::string &handler) {
            if (handler == "command")
                main->close();
        };
        PostMessageA(main->handle, WM_KEYDOWN, VK_F5, 1);
        return main;
    };
    testApplication().onDeleteMainWindow = [&](CallbackWindow *window) {
        seen = static_cast<RecordingWindow *>(window)->calls;
        delete window;
    };
    Watchdog watchdog;
    EXPECT_EQ(testApplication().run(GetModuleHandleA(nullptr), "", SW_SHOW), 0);
    EXPECT_FALSE(watchdog.hasFired());
    EXPECT_NE(std::find(seen.begin(), seen.end(), "command 11"), seen.end());
    // Translated messages are consumed: the key itself never arrives.
    EXPECT_EQ(std::find(seen.begin(), seen.end(), "keyDown 116"), seen.end());
    DestroyAcceleratorTable(acceleratorTable);
}

struct ExceptionCase {
    const char *name;
    void (*thrower)();
    int exitCode;
    const char *text;
};

class EntryPointReports : public Run, public ::testing::WithParamInterface<ExceptionCase> {};

TEST_P(EntryPointReports, ExceptionsFromStartUpInAnExceptionBox)
{
    fenlo_test::MessageBoxRecorder boxes;
    testApplication().onCreateMainWindow = [](const char *, int) -> CallbackWindow * {
        GetParam().thrower();
        return nullptr;
    };
    EXPECT_EQ(enterApplication(GetModuleHandleA(nullptr), "", SW_SHOW), GetParam().exitCode);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].title, "Exception");
    EXPECT_EQ(boxes.boxes()[0].text, GetParam().text);
    EXPECT_EQ(boxes.boxes()[0].type, static_cast<UINT>(MB_ICONERROR));
}

INSTANTIATE_TEST_SUITE_P(
    Table, EntryPointReports,
    ::testing::Values(
        ExceptionCase{"LibraryException", [] { throw orvel::LibraryException("Could not create window!"); }, -1,
                      "Could not create window!"},
        ExceptionCase{"StandardException", [] { throw std::runtime_error("standard"); }, -1, "standard"},
        ExceptionCase{"AnythingElse", [] { throw 8; }, -2, "Unknown error 8-("}),
    [](const ::testing::TestParamInfo<ExceptionCase> &info) { return std::string(info.param.name); });

TEST_F(Run, ExceptionLeavingTheLoopStillDisposesOfTheMainWindow)
{
    class Throwing : public RecordingWindow {
    public:
        bool preTranslateMessage(MSG *message) override
        {
            if (message->message == WM_APP + 3)
                throw orvel::LibraryException("loop broke");
            return RecordingWindow::preTranslateMessage(message);
        }
    };
    fenlo_test::MessageBoxRecorder boxes;
    testApplication().onCreateMainWindow = [](const char *, int) -> CallbackWindow * {
        auto *window = new Throwing();  // deleted by deleteMainWindow
        window->x = window->y = 0;
        window->width = window->height = 50;
        EXPECT_EQ(window->create(nullptr, nullptr), psProcessed);
        PostMessageA(window->handle, WM_APP + 3, 0, 0);
        return window;
    };
    testApplication().onDeleteMainWindow = deleteWindow;
    Watchdog watchdog;
    EXPECT_EQ(enterApplication(GetModuleHandleA(nullptr), "", SW_SHOW), -1);
    EXPECT_EQ(testApplication().deleteCalls, 1);
    EXPECT_EQ(testApplication().mainWindow, nullptr);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "loop broke");
}

// --- services ---------------------------------------------------------------

struct NameCase {
    const char *path;
    const char *name;
};

class ApplicationNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(ApplicationNames, AreTheFileNameWithoutItsLastExtension)
{
    EXPECT_STREQ(applicationNameFromPath(GetParam().path).c_str(), GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(Table, ApplicationNames,
                         ::testing::Values(NameCase{"C:\\Programs\\Mandelbrot.exe", "Mandelbrot"},
                                           NameCase{"C:\\Programs\\Mandelbrot", "Mandelbrot"},
                                           NameCase{"C:\\my.dir\\viewer", "viewer"},
                                           NameCase{"C:\\x\\archive.tar.exe", "archive.tar"},
                                           NameCase{"plain.exe", "plain"},
                                           NameCase{"plain", "plain"},
                                           NameCase{"C:\\dir\\", ""}));

// A second application object for the services; the shared one comes back
// afterwards.
class Services : public ::testing::Test {
protected:
    void SetUp() override { saved = appObject; }
    void TearDown() override { appObject = saved; }
    Application *saved = nullptr;
};

TEST_F(Services, ConstructionSetsTheDefaults)
{
    Application application;
    EXPECT_EQ(appObject, &application);
    EXPECT_STREQ(application.vendorName.c_str(), "orvel");
    EXPECT_EQ(application.iconName, MAKEINTRESOURCEA(1));
    EXPECT_EQ(application.mainWindow, nullptr);
    EXPECT_EQ(application.getGuiDefinition(), nullptr);
}

TEST_F(Services, ModuleFileNameAndApplicationNameComeFromTheExecutable)
{
    Application application;
    char path[MAX_PATH] = {};
    GetModuleFileNameA(appInstance, path, sizeof(path));
    EXPECT_STREQ(application.getModuleFileName().c_str(), path);
    EXPECT_STREQ(application.getApplicationName().c_str(), "fenlo_test_application");
    application.applicationName = "Mandelbrot";
    EXPECT_STREQ(application.getApplicationName().c_str(), "Mandelbrot");
}

TEST_F(Services, LanguageIsTheOverrideOrTheUsersLanguage)
{
    Application application;
    char expected[128] = {};
    GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SISO639LANGNAME, expected, sizeof(expected));
    EXPECT_STREQ(application.getLanguage().c_str(), expected);
    EXPECT_FALSE(application.getLanguage().isEmpty());
    application.language = "de";
    EXPECT_STREQ(application.getLanguage().c_str(), "de");
}

TEST_F(Services, WithoutIconResourceTheStandardIconIsUsedAndKept)
{
    Application application;
    HICON icon = application.getApplicationIcon();
    EXPECT_EQ(icon, LoadIconA(nullptr, IDI_APPLICATION));
    EXPECT_EQ(application.icon, icon);
    EXPECT_EQ(application.getApplicationIcon(), icon);
}

TEST_F(Services, UnknownTextIdsGiveAnEmptyTextThatIsCached)
{
    Application application;
    EXPECT_EQ(application.stringCache.find(4711), nullptr);
    EXPECT_TRUE(application.getString(4711).isEmpty());
    const orvel::STRING *cached = application.stringCache.find(4711);
    ASSERT_NE(cached, nullptr);
    EXPECT_TRUE(cached->isEmpty());
    EXPECT_EQ(application.stringCache.size(), 1u);
    application.getString(4711);
    EXPECT_EQ(application.stringCache.size(), 1u);
}

TEST_F(Services, CachedTextsAreServedFromTheCache)
{
    Application application;
    application.stringCache[20] = "Apfelm\xE4nnchen \xF6" "ffnen";
    EXPECT_STREQ(application.getString(20).c_str(), "Apfelm\xE4nnchen \xF6" "ffnen");
}

}  // namespace
