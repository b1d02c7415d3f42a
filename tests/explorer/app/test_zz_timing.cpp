#include <gtest/gtest.h>
#include <cstdio>
#include "explorer/app/support/window_fixture.h"
TEST(Timing, Renders)
{
    auto w = makeWindow(250, 250);
    for (int i = 0; i < 10; ++i) {
        DWORD t0 = GetTickCount();
        w->renderPicture(true, i % 2 ? storedCount : computeCount);
        std::printf("render %d: %d ms shown, %lu ms wall\n", i, w->lastRenderMs, GetTickCount() - t0);
    }
    std::printf("processors %u\n", orvel::processorCount());
}
