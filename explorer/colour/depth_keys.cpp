// What each depth colouring key changes.
#include "explorer/colour/depth_keys.h"

#include <cmath>

bool changeDepthColouring(DepthColouring &c, int key) {
    switch (key) {
    case 'c':
        if (c.scale == ColourScale::limit) {
            // The scale that suits any depth, on smooth values.
            const bool wasInUse = c.inUse();
            c.scale = ColourScale::automatic;
            if (!wasInUse)
                c.smooth = true;
        } else {
            c.scale = c.scale == ColourScale::automatic ? ColourScale::cyclic : ColourScale::limit;
        }
        return true;
    case 'k':
        c.density = std::fmax(kMinDensity, c.density / 2.0);
        return true;
    case 'K':
        c.density = std::fmin(kMaxDensity, c.density * 2.0);
        return true;
    case 'f': {
        const double phase = c.phase + 0.125;
        c.phase = phase >= 1.0 ? phase - 1.0 : phase;
        return true;
    }
    case 'o':
        c.logCount = !c.logCount;
        return true;
    case 's':
        c.smooth = !c.smooth;
        return true;
    case 'd':
        c.distance = !c.distance;
        return true;
    case 'h':
        c.slope = !c.slope;
        return true;
    case 'a': {
        const double angle = c.lightAngle + 45.0;
        c.lightAngle = angle >= 360.0 ? angle - 360.0 : angle;
        return true;
    }
    default:
        return false;
    }
}
