// A small Windows-side helper for the end-to-end scripts: it answers questions
// about windows that X tools cannot, because Wine draws the frame itself.
//   e2e_probe client TITLE        -> "left top width height" of the client area on the screen
//   e2e_probe text TITLE          -> the text of the static control(s) in a dialog or message box
//   e2e_probe wait TITLE MS       -> exit 0 once a window with that title exists, 1 on time-out
//   e2e_probe gone TITLE MS       -> exit 0 once no window with that title exists, 1 on time-out
// Titles are matched exactly (Windows-1252, as Wine passes the arguments).
#include <windows.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

HWND findTopLevel(const char *title)
{
    return FindWindowA(nullptr, title);
}

int printClient(const char *title)
{
    HWND w = findTopLevel(title);
    if (!w) {
        std::fprintf(stderr, "no window titled \"%s\"\n", title);
        return 1;
    }
    RECT r;
    GetClientRect(w, &r);
    POINT origin{0, 0};
    ClientToScreen(w, &origin);
    std::printf("%ld %ld %ld %ld\n", origin.x, origin.y, r.right - r.left, r.bottom - r.top);
    return 0;
}

BOOL CALLBACK appendStatic(HWND child, LPARAM param)
{
    char cls[64] = {};
    GetClassNameA(child, cls, sizeof cls);
    if (_stricmp(cls, "Static") == 0) {
        char text[4096] = {};
        GetWindowTextA(child, text, sizeof text);
        if (text[0]) {
            auto *out = reinterpret_cast<std::string *>(param);
            if (!out->empty())
                *out += "\n";
            *out += text;
        }
    }
    return TRUE;
}

int printText(const char *title)
{
    HWND w = findTopLevel(title);
    if (!w) {
        std::fprintf(stderr, "no window titled \"%s\"\n", title);
        return 1;
    }
    std::string text;
    EnumChildWindows(w, appendStatic, reinterpret_cast<LPARAM>(&text));
    std::printf("%s\n", text.c_str());
    return 0;
}

int waitFor(const char *title, int ms, bool present)
{
    for (int waited = 0; waited <= ms; waited += 50) {
        if ((findTopLevel(title) != nullptr) == present)
            return 0;
        Sleep(50);
    }
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc >= 3 && std::strcmp(argv[1], "client") == 0)
        return printClient(argv[2]);
    if (argc >= 3 && std::strcmp(argv[1], "text") == 0)
        return printText(argv[2]);
    if (argc >= 4 && std::strcmp(argv[1], "wait") == 0)
        return waitFor(argv[2], std::atoi(argv[3]), true);
    if (argc >= 4 && std::strcmp(argv[1], "gone") == 0)
        return waitFor(argv[2], std::atoi(argv[3]), false);
    std::fprintf(stderr, "usage: e2e_probe client|text TITLE | wait|gone TITLE MS\n");
    return 2;
}
