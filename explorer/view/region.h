// A rectangle of the complex plane and the home region that bounds every view.
#pragma once

struct Region {
    double xMin;
    double xMax;
    double yMin;
    double yMax;
};

// The initial view, the target of the home and reset commands, and the outer
// bound of every region: zooming out ends here.
inline constexpr Region homeRegion{-2.0, 0.5, -1.25, 1.25};
