// Application: the process-wide part of the fenlo framework.
//
// A program derives exactly one class from Application and defines one static
// instance of it; its constructor makes it appObject. The entry point hands
// control to run(), which starts the application, creates the main window,
// runs the message loop until that window is destroyed and disposes of it.
// The application also answers the framework's process-wide questions: its
// name and module path, its icon, and the user-interface text of an id.
#pragma once

#include <windows.h>

#include "orvel/containers/pair_map.h"
#include "orvel/core/string.h"

namespace orvel::xml {
class Document;
class Element;
}  // namespace orvel::xml

namespace fenlo {

using orvel::STRING;

class CallbackWindow;

class Application {
public:
    Application();
    // Not virtual: the one object is a static of the program.
    ~Application();

    Application(const Application &) = delete;
    Application &operator=(const Application &) = delete;

    // One-time start-up before any window exists; true aborts the program.
    virtual bool startApplication();
    // The GUI definition document, or null when there is none.
    virtual orvel::xml::Document *getGuiDefinition();
    // Creates and shows the main window; null ends the program.
    virtual CallbackWindow *createMainWindow(const char *cmdLine, int cmdShow);
    // Disposes of the main window after the message loop.
    virtual void deleteMainWindow(CallbackWindow *window);
    // The whole life of the program: 0 after a normal end, 1 when start-up or
    // the main window gave up. Exceptions pass to the caller.
    virtual int run(HINSTANCE instance, const char *cmdLine, int cmdShow);

    // The executable's file name without folder and extension, unless the
    // program set applicationName.
    const STRING &getApplicationName();
    const STRING &getModuleFileName();
    // language, or the user's ISO 639 language name (for example "de").
    STRING getLanguage();
    HICON getApplicationIcon();
    // The text with that id: string resources first; every answer, also an
    // empty one, is cached.
    STRING getString(int id);
    // The first definition of that kind (compared without regard to case)
    // in the GUI definition file whose attribute has the value; null without
    // a file or a match. LibraryException for an unknown kind. Defined with
    // the GUI definition file (gui_definition.cpp), as is getGuiDefinition.
    orvel::xml::Element *findGuiElement(const STRING &value, const STRING &kind, const STRING &attribute);

    STRING vendorName;
    STRING language;
    STRING applicationName;
    STRING moduleFileName;
    HICON icon = nullptr;
    const char *iconName;
    CallbackWindow *mainWindow = nullptr;
    orvel::xml::Document *guiDocument = nullptr;  // owned
    orvel::xml::Element *guiRoot = nullptr;
    orvel::PairMap stringCache;

private:
    // The text a GUI definition file gives for the id; empty without one.
    STRING guiDefinitionText(int id);
};

// The one application object (set by its constructor) and the module.
extern Application *appObject;
extern HINSTANCE appInstance;

// What the Windows entry point does: runs appObject (0 without one) and turns
// escaping exceptions into an "Exception" box and the exit code -1 (library
// and standard exceptions) or -2 (anything else).
int enterApplication(HINSTANCE instance, const char *cmdLine, int cmdShow);

// The application name contained in a module path: the text after the last
// backslash up to its last '.'; a name without '.' is taken whole.
STRING applicationNameFromPath(const STRING &path);

}  // namespace fenlo
