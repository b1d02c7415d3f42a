// The one reference orbit of a deep zoom movie. Every frame of a zoom holds
// the point that stays in place, so one orbit of that point, iterated at the
// precision of the deepest frame up to the highest limit of any deep frame,
// serves every deep frame. Each task of a job array computes the same orbit
// from the movie alone, so a frame's counts do not depend on which task
// renders it, and a task computes it once for all its frames.
//
// The approximation table must reach a frame's farthest pixel, and one that
// reached the shallowest deep frame would lose its long blocks in the deepest
// ones, while a table per frame over the whole orbit costs more than the
// frame's own short orbit would. So frames share tables by depth: one per
// band of reach (a factor of 256), built for the band's upper end; a frame's
// band follows from its view alone, so its counts still do not depend on the
// task. Frames come in order of depth, so only the latest band's table is kept.
#pragma once

#include <memory>
#include <optional>

#include "explorer/apfel_render/orbit_file.h"

class DeepPicture;
class MandelbrotView;
class MoviePath;

// The orbit the movie's deep frames need; none when no frame of path is deep.
std::optional<OrbitRequest> movieOrbitRequest(const MoviePath &path);


class MovieTables {
public:
    explicit MovieTables(std::shared_ptr<const DeepPicture> reference) : reference_(std::move(reference)) {}

    // The orbit with the table of the band of frame's reach at
    // sampleWidth x sampleHeight; std::bad_alloc when it does not fit.
    const DeepPicture &forFrame(const MandelbrotView &frame, int sampleWidth, int sampleHeight);

private:
    std::shared_ptr<const DeepPicture> reference_;
    std::shared_ptr<DeepPicture> banded_;
    long long band_ = 0;
};
