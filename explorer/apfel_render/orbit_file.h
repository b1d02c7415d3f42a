// The reference orbit kept in a batch's output folder. The tasks of a job
// array that render one deep movie or poster all need the same orbit (of one
// point, at one precision, to one limit), and at a high limit and depth it
// takes far longer than a frame; the first task that computes it stores it
// beside the frames, and the others read it instead.
//
// A file in a shared folder may be anything: half of a copy, another movie's
// orbit, a file of another build of the program. It is used only when it is
// whole (a checksum over all of it) and exactly of this request: the point's
// fixed-point limbs, the bits and the limit all equal, in the format this
// build writes. Anything else is reported and the orbit computed again, so
// frames come out the same bytes with the file, without it or with a broken
// one. The file is written under a temporary name and renamed when whole
// (output_commit.h), so tasks racing to store it each put a complete file
// there, all with the same bytes.
//
// Layout, little-endian throughout: the magic "APFORBIT", the format version
// (u32), the limbs n (u32), bits, limit and the last iteration (i32 each),
// the n limbs of the point's real and of its imaginary part (u64 each), the
// orbit z[0..last] as pairs of IEEE doubles (u64 bits each), and a 64-bit
// checksum of everything before it.
#pragma once

#include <memory>
#include <ostream>
#include <string>

#include "explorer/view/deep_number.h"

class DeepPicture;

// What an orbit is of: the point, the fraction bits it was asked for (the
// orbit's precision follows from them) and the iteration limit.
struct OrbitRequest {
    DeepReal x;
    DeepReal y;
    int bits = 0;
    int limit = 0;
};

// The name of the orbit file in a batch's output folder.
inline constexpr const char *kOrbitFileName = "reference-orbit.bin";

// Writes reference, the orbit computed for request, to path, whole or not at
// all. Throws std::runtime_error.
void writeOrbitFile(const std::string &path, const OrbitRequest &request, const DeepPicture &reference);

// The orbit stored at path, as buildDeepReference would make it for request,
// or null when there is none there (why empty) or the file is damaged or not
// of request (why says what is wrong with it).
std::shared_ptr<DeepPicture> readOrbitFile(const std::string &path, const OrbitRequest &request, std::string &why);

// The orbit of request: read from folder's orbit file when that holds it,
// else computed and stored there for the other tasks (a store that fails is
// reported and the run goes on). While another task is computing it (it holds
// the claim "reference-orbit.bin.computing", folder_lock.h) this one waits
// for its file rather than computing the same beside it. Says on out what it
// took: "reference orbit: ..." with its length, precision, size and time.
// std::bad_alloc when the orbit does not fit.
std::shared_ptr<const DeepPicture> loadOrComputeOrbit(const std::string &folder, const OrbitRequest &request,
                                                      std::ostream &out);
