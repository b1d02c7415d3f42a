// The orbit file of a batch folder: what is read back is bit for bit the
// orbit that was computed, and a file that is cut short, damaged, of another
// point, precision, limit or format is never taken for it.
#include "explorer/apfel_render/orbit_file.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>

#include "explorer/apfel_render/folder_lock.h"
#include "explorer/deep/deep_picture.h"
#include "explorer/deep/reference_orbit.h"
#include "support/scratch.h"

namespace fs = std::filesystem;

namespace {

std::string readAll(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeAll(const std::string &path, const std::string &bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A point of seahorse valley whose orbit stays bounded past the limit, and
// one that escapes after some hundred iterations (an orbit shorter than its
// limit).
OrbitRequest bounded() {
    return {DeepReal("-0.74364388703715870475219150611477"), DeepReal("0.13182590420531197049396174738706"), 200,
            3000};
}
OrbitRequest escaping() { return {DeepReal("-0.7436"), DeepReal("0.1314"), 130, 3000}; }

void expectSameOrbit(const DeepPicture &got, const DeepPicture &want) {
    EXPECT_EQ(got.limit, want.limit);
    EXPECT_EQ(got.orbitBits, want.orbitBits);
    ASSERT_EQ(got.orbitLast, want.orbitLast);
    EXPECT_TRUE(got.referenceX == want.referenceX);
    EXPECT_TRUE(got.referenceY == want.referenceY);
    for (int k = 0; k <= want.orbitLast; ++k) {
        // Bits, not values: a -0.0 or a last-place change would move counts.
        EXPECT_EQ(std::memcmp(&got.orbitData()[k], &want.orbitData()[k], sizeof(std::complex<double>)), 0) << k;
    }
}

class OrbitFile : public testing::Test {
protected:
    rendertest::ScratchFolder folder;
    const std::string path = folder.file(kOrbitFileName);
};

TEST_F(OrbitFile, ReadsBackTheComputedOrbitBitForBit) {
    for (const OrbitRequest &request : {bounded(), escaping()}) {
        const auto computed = buildDeepReference(request.x, request.y, request.bits, request.limit);
        writeOrbitFile(path, request, *computed);
        std::string why;
        const auto loaded = readOrbitFile(path, request, why);
        ASSERT_TRUE(loaded) << why;
        EXPECT_EQ(why, "");
        expectSameOrbit(*loaded, *computed);
    }
    EXPECT_LT(buildDeepReference(escaping().x, escaping().y, 130, 3000)->orbitLast, 3000) << "a longer orbit";
}

TEST_F(OrbitFile, NothingThereIsNoFault) {
    std::string why = "x";
    EXPECT_FALSE(readOrbitFile(path, bounded(), why));
    EXPECT_EQ(why, "");
    fs::create_directory(path);
    EXPECT_FALSE(readOrbitFile(path, bounded(), why));
    EXPECT_NE(why, "");
}

// Each fault made to a good file of bounded(), or a good file read for
// another request.
TEST_F(OrbitFile, AnyFaultOrForeignFileIsRefused) {
    const OrbitRequest request = bounded();
    const auto computed = buildDeepReference(request.x, request.y, request.bits, request.limit);
    writeOrbitFile(path, request, *computed);
    const std::string good = readAll(path);
    // Header 6 words, 2 x 4 limbs of the point, then the orbit.
    constexpr std::size_t orbitAt = 8 * (6 + 8);
    ASSERT_EQ(good.size(), orbitAt + 16 * (static_cast<std::size_t>(request.limit) + 1) + 8);
    const auto flip = [&](std::size_t at) {
        std::string bad = good;
        bad[at] = static_cast<char>(bad[at] ^ 0x10);
        return bad;
    };
    OrbitRequest otherPoint = request;
    otherPoint.y += DeepReal("1e-55");
    OrbitRequest otherBits = request;
    otherBits.bits = 300;
    OrbitRequest otherLimit = request;
    otherLimit.limit = 2999;
    const struct {
        const char *what;
        std::string bytes;
        OrbitRequest asked;
        const char *why;
    } cases[] = {
        {"empty", "", request, "cut short"},
        {"header cut", good.substr(0, 20), request, "cut short"},
        {"orbit cut", good.substr(0, orbitAt + 16 * 100), request, "cut short"},
        {"checksum cut", good.substr(0, good.size() - 8), request, "cut short"},
        {"one byte more", good + "x", request, "damaged"},
        {"text", std::string(good.size(), 'a'), request, "not an orbit file"},
        {"magic", flip(0), request, "not an orbit file"},
        {"format version", flip(8), request, "another version"},
        {"length", flip(40), request, "damaged"},
        {"limb of the point", flip(8 * 7), request, "damaged"},
        {"orbit value", flip(orbitAt + 16 * 1234 + 3), request, "damaged"},
        {"exponent of a value", flip(orbitAt + 16 * 7 + 7), request, "damaged"},
        {"checksum", flip(good.size() - 1), request, "damaged"},
        {"another movie's point", good, otherPoint, "another point"},
        {"another precision", good, otherBits, "another precision"},
        {"another limit", good, otherLimit, "another precision or limit"},
    };
    for (const auto &c : cases) {
        writeAll(path, c.bytes);
        std::string why;
        EXPECT_FALSE(readOrbitFile(path, c.asked, why)) << c.what;
        EXPECT_NE(why.find(c.why), std::string::npos) << c.what << ": " << why;
    }
}

TEST_F(OrbitFile, StoredOnceThenLoadedAndABadOneReplaced) {
    const OrbitRequest request = bounded();
    const std::string dir = folder.file("");
    std::ostringstream out;
    const auto first = loadOrComputeOrbit(dir, request, out);
    EXPECT_NE(out.str().find("computed in"), std::string::npos) << out.str();
    const std::string stored = readAll(path);
    ASSERT_FALSE(stored.empty());
    out.str("");
    const auto second = loadOrComputeOrbit(dir, request, out);
    EXPECT_NE(out.str().find("loaded from " + std::string(kOrbitFileName)), std::string::npos) << out.str();
    expectSameOrbit(*second, *first);
    writeAll(path, stored.substr(0, stored.size() / 2));
    out.str("");
    const auto third = loadOrComputeOrbit(dir, request, out);
    EXPECT_NE(out.str().find("cut short: not used"), std::string::npos) << out.str();
    expectSameOrbit(*third, *first);
    EXPECT_EQ(readAll(path), stored);
    // Nothing but the orbit file is left in the folder.
    int files = 0;
    for (const auto &entry : fs::directory_iterator(dir))
        files += entry.path().filename() == kOrbitFileName ? 0 : 1;
    EXPECT_EQ(files, 0);
}

// Tasks of an array start together: while one holds the claim the others
// wait for its file; a claim its holder left behind when it was killed (not
// touched for long) keeps nobody waiting.
TEST_F(OrbitFile, ATaskWaitsForTheClaimantsFileButNotForAStaleClaim) {
    const OrbitRequest request = bounded();
    const std::string dir = folder.file("");
    const auto computed = buildDeepReference(request.x, request.y, request.bits, request.limit);
    std::ostringstream waiterOut;
    {
        FolderLock claim(path + ".computing");
        ASSERT_TRUE(claim.holds());
        EXPECT_FALSE(FolderLock(path + ".computing").holds());
        std::thread waiter([&] { loadOrComputeOrbit(dir, request, waiterOut); });
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        writeOrbitFile(path, request, *computed);
        waiter.join();
    }
    EXPECT_NE(waiterOut.str().find("loaded from"), std::string::npos) << waiterOut.str();
    EXPECT_EQ(waiterOut.str().find("computed"), std::string::npos) << waiterOut.str();
    EXPECT_FALSE(fs::exists(path + ".computing"));

    fs::remove(path);
    fs::create_directory(path + ".computing");
    const std::string heartbeat = FolderLock::heartbeatFile(path + ".computing");
    std::ofstream(heartbeat) << "alive\n";
    fs::last_write_time(heartbeat, fs::file_time_type::clock::now() - std::chrono::hours(1));
    std::ostringstream out;
    loadOrComputeOrbit(dir, request, out);
    EXPECT_NE(out.str().find("computed in"), std::string::npos) << out.str();
    EXPECT_EQ(out.str().find("waiting"), std::string::npos) << out.str();
    std::string why;
    EXPECT_TRUE(readOrbitFile(path, request, why)) << why;
}

} // namespace
