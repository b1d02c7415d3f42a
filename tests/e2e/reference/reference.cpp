// Reference pictures for the end-to-end tests: replays an exploration (drags,
// right clicks, keys, characters) on a view of the fractal core, the way the
// explorer window is meant to react, and writes the resulting picture as a
// binary PPM. Built with the same compiler and run under the same system as
// the explorer, so every pixel must match a screenshot of its client area.
//
//   e2e_reference OUT.ppm WIDTH HEIGHT [STEP...]
//   steps: drag:X0,Y0,X1,Y1  rclick  ctrlclick
//          key:[ctrl+][shift+][alt+]Left|Right|Up|Down|plus|minus|KP_Add|KP_Subtract
//          char:C (b B e g p P r R)
//          view:XMIN,XMAX,YMIN,YMAX,LIMIT,PALETTE,MODE,GRAY,CENTRE (a view file's values)
// The final view is printed on standard output.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "explorer/picture/color_context.h"
#include "explorer/kernel/escape_time.h"
#include "explorer/view/view.h"

namespace {

bool startsWith(const std::string &text, const char *prefix)
{
    return text.rfind(prefix, 0) == 0;
}

bool applyKey(MandelbrotView &view, std::string key)
{
    bool control = false, shift = false, alt = false;
    for (;;) {
        if (startsWith(key, "ctrl+"))
            control = true, key.erase(0, 5);
        else if (startsWith(key, "shift+"))
            shift = true, key.erase(0, 6);
        else if (startsWith(key, "alt+"))
            alt = true, key.erase(0, 4);
        else
            break;
    }
    const double divisor = control ? 2.0 : 8.0;
    const double dx = (view.xMax - view.xMin) / divisor;
    const double dy = (view.yMax - view.yMin) / divisor;
    Region r = view.region();
    const IterationStep step = control ? IterationStep::factor : shift ? IterationStep::fine : IterationStep::coarse;
    if (key == "Left" || key == "Right") {
        const double d = key == "Left" ? -dx : dx;
        if (!shift)
            r.xMin += d;
        if (!alt)
            r.xMax += d;
    } else if (key == "Up" || key == "Down") {
        const double d = key == "Down" ? -dy : dy;
        if (!shift)
            r.yMin += d;
        if (!alt)
            r.yMax += d;
    } else if (key == "plus" || key == "KP_Add") {
        view.increaseIterations(step);
    } else if (key == "minus" || key == "KP_Subtract") {
        view.decreaseIterations(step);
    } else {
        return false;
    }
    view.setRegion(r);
    return true;
}

bool applyCharacter(MandelbrotView &view, char c)
{
    switch (c) {
    case 'b': view.nextCenterColor(); break;
    case 'B': view.previousCenterColor(); break;
    case 'e': view.nextColorMode(); break;
    case 'g': view.doGray = !view.doGray; break;
    case 'p': view.nextPalette(); break;
    case 'P': view.previousPalette(); break;
    case 'r': view.home(); break;
    case 'R': view.reset(); break;
    default: return false;
    }
    return true;
}

bool applyStep(MandelbrotView &view, const std::string &step)
{
    if (startsWith(step, "drag:")) {
        int x0, y0, x1, y1;
        if (std::sscanf(step.c_str() + 5, "%d,%d,%d,%d", &x0, &y0, &x1, &y1) != 4)
            return false;
        view.setRegion(view.xMap(std::min(x0, x1)), view.xMap(std::max(x0, x1)), view.yMap(std::max(y0, y1)),
                       view.yMap(std::min(y0, y1)));
        return true;
    }
    if (startsWith(step, "view:")) {
        double x0, x1, y0, y1;
        long long limit;
        unsigned long long palette, centre;
        int mode, gray;
        if (std::sscanf(step.c_str() + 5, "%lf,%lf,%lf,%lf,%lld,%llu,%d,%d,%llu", &x0, &x1, &y0, &y1, &limit,
                        &palette, &mode, &gray, &centre) != 9)
            return false;
        view.setMaxIterations(limit);
        view.paletteIndex = palette;
        view.colorMode = mode;
        view.doGray = gray != 0;
        view.centerColor = centre;
        view.setRegion(x0, x1, y0, y1);
        return true;
    }
    if (step == "rclick") {
        const double dx = (view.xMax - view.xMin) * 0.5;
        const double dy = (view.yMax - view.yMin) * 0.5;
        view.setRegion(view.xMin - dx, view.xMax + dx, view.yMin - dy, view.yMax + dy);
        return true;
    }
    if (step == "ctrlclick") {
        view.home();
        return true;
    }
    if (startsWith(step, "key:"))
        return applyKey(view, step.substr(4));
    if (startsWith(step, "char:") && step.size() == 6)
        return applyCharacter(view, step[5]);
    return false;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: e2e_reference OUT.ppm WIDTH HEIGHT [STEP...]\n");
        return 2;
    }
    const int width = std::atoi(argv[2]);
    const int height = std::atoi(argv[3]);
    if (width <= 0 || height <= 0)
        return 2;
    MandelbrotView view;
    view.updateMapping(width, height);
    for (int i = 4; i < argc; ++i) {
        if (!applyStep(view, argv[i])) {
            std::fprintf(stderr, "unknown step %s\n", argv[i]);
            return 2;
        }
    }
    ColorContext colors;
    colors.prepare(view);

    std::FILE *out = std::fopen(argv[1], "wb");
    if (!out) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    std::fprintf(out, "P6\n%d %d\n255\n", width, height);
    std::string row(static_cast<std::size_t>(width) * 3, '\0');
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::uint32_t pixel = colors.pixelColor(escapeTime(view.xMap(x), view.yMap(y), view.maxIterations));
            row[3 * x] = static_cast<char>(pixel >> 16);
            row[3 * x + 1] = static_cast<char>(pixel >> 8);
            row[3 * x + 2] = static_cast<char>(pixel);
        }
        std::fwrite(row.data(), 1, row.size(), out);
    }
    const bool written = std::fclose(out) == 0;
    std::printf("%.17g %.17g %.17g %.17g %d %d %llu %llu %d\n", view.xMin, view.xMax, view.yMin, view.yMax,
                view.maxIterations, view.colorMode, static_cast<unsigned long long>(view.paletteIndex),
                static_cast<unsigned long long>(view.centerColor), view.doGray ? 1 : 0);
    return written ? 0 : 1;
}
