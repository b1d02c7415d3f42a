// Storing, checking and reading the orbit file; every field is a 64-bit
// little-endian word, so the checksum runs over words and the file reads the
// same on any machine.
#include "explorer/apfel_render/orbit_file.h"

#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <new>
#include <stdexcept>
#include <thread>
#include <vector>

#include "explorer/apfel_render/folder_lock.h"
#include "explorer/apfel_render/output_commit.h"
#include "explorer/deep/deep_picture.h"
#include "explorer/deep/fixed_point.h"
#include "explorer/deep/reference_orbit.h"
#include "explorer/viewfile/regular_file.h"

namespace fs = std::filesystem;

namespace {

// "APFORBIT" read as a little-endian word.
constexpr std::uint64_t kMagic = 0x544942524F465041ull;
// Changes whenever the file's layout or the orbit's arithmetic (fixed_point,
// orbit_stepper) changes: a file of another build must never be taken for
// this build's orbit, whose bits every frame depends on.
constexpr std::uint64_t kVersion = 1;
// magic, version, limbs, bits, limit, last.
constexpr std::size_t kFixedWords = 6;
// A task computing the orbit marks its claim alive every second or so; one
// not marked for this long belongs to a task that was killed.
constexpr std::chrono::seconds kClaimLifetime(30);
constexpr std::chrono::milliseconds kClaimPoll(200);
// Words moved per read or write.
constexpr std::size_t kChunkWords = 8192;

class Checksum {
public:
    void add(std::uint64_t word) {
        h_ = (h_ ^ word) * 0x9E3779B97F4A7C15ull;
        h_ ^= h_ >> 31;
    }
    std::uint64_t value() const { return h_; }

private:
    std::uint64_t h_ = 0x6A09E667F3BCC908ull;
};

void storeWord(unsigned char *at, std::uint64_t word) {
    for (int i = 0; i < 8; ++i)
        at[i] = static_cast<unsigned char>(word >> (8 * i));
}

std::uint64_t loadWord(const unsigned char *at) {
    std::uint64_t word = 0;
    for (int i = 0; i < 8; ++i)
        word |= static_cast<std::uint64_t>(at[i]) << (8 * i);
    return word;
}

std::uint64_t bitsOf(double value) {
    std::uint64_t word;
    std::memcpy(&word, &value, sizeof word);
    return word;
}

double doubleOf(std::uint64_t word) {
    double value;
    std::memcpy(&value, &word, sizeof value);
    return value;
}

// Words out to a file in chunks, each into the checksum.
class WordWriter {
public:
    explicit WordWriter(std::ofstream &file) : file_(file) { buffer_.reserve(kChunkWords * 8); }
    void put(std::uint64_t word) {
        checksum_.add(word);
        unsigned char bytes[8];
        storeWord(bytes, word);
        buffer_.insert(buffer_.end(), bytes, bytes + 8);
        if (buffer_.size() >= kChunkWords * 8)
            flush();
    }
    void finish() {
        const std::uint64_t sum = checksum_.value();
        unsigned char bytes[8];
        storeWord(bytes, sum);
        buffer_.insert(buffer_.end(), bytes, bytes + 8);
        flush();
    }

private:
    void flush() {
        file_.write(reinterpret_cast<const char *>(buffer_.data()), static_cast<std::streamsize>(buffer_.size()));
        buffer_.clear();
    }
    std::ofstream &file_;
    std::vector<unsigned char> buffer_;
    Checksum checksum_;
};

// Words in from a file in chunks, each into the checksum; false once the
// file ends early or cannot be read.
class WordReader {
public:
    explicit WordReader(std::ifstream &file) : file_(file) {}
    bool get(std::uint64_t &word) {
        if (!next(word))
            return false;
        checksum_.add(word);
        return true;
    }
    // The stored checksum, which must be the file's last word.
    bool checksumHolds() {
        std::uint64_t stored = 0;
        return next(stored) && stored == checksum_.value();
    }

private:
    bool next(std::uint64_t &word) {
        if (at_ == buffer_.size()) {
            buffer_.resize(kChunkWords * 8);
            file_.read(reinterpret_cast<char *>(buffer_.data()), static_cast<std::streamsize>(buffer_.size()));
            buffer_.resize(static_cast<std::size_t>(file_.gcount()) / 8 * 8);
            at_ = 0;
            if (buffer_.empty())
                return false;
        }
        word = loadWord(&buffer_[at_]);
        at_ += 8;
        return true;
    }
    std::ifstream &file_;
    std::vector<unsigned char> buffer_;
    std::size_t at_ = 0;
    Checksum checksum_;
};

std::uint64_t fileBytes(int limbs, int last) {
    return 8 * (kFixedWords + 2 * static_cast<std::uint64_t>(limbs) + 2 * (static_cast<std::uint64_t>(last) + 1) + 1);
}

} // namespace

void writeOrbitFile(const std::string &path, const OrbitRequest &request, const DeepPicture &reference) {
    const int n = fixed_point::limbsFor(request.bits);
    const std::vector<fixed_point::Limb> x = fixed_point::fromDeep(request.x, n);
    const std::vector<fixed_point::Limb> y = fixed_point::fromDeep(request.y, n);
    PendingFile pending(path);
    {
        std::ofstream file(pending.temporaryPath(), std::ios::binary | std::ios::trunc);
        if (!file)
            throw std::runtime_error("cannot create \"" + pending.temporaryPath() + "\"");
        WordWriter words(file);
        for (const std::uint64_t word :
             {kMagic, kVersion, static_cast<std::uint64_t>(n), static_cast<std::uint64_t>(request.bits),
              static_cast<std::uint64_t>(request.limit), static_cast<std::uint64_t>(reference.orbitLast)})
            words.put(word);
        for (const fixed_point::Limb limb : x)
            words.put(limb);
        for (const fixed_point::Limb limb : y)
            words.put(limb);
        const std::complex<double> *z = reference.orbitData();
        for (int k = 0; k <= reference.orbitLast; ++k) {
            words.put(bitsOf(z[k].real()));
            words.put(bitsOf(z[k].imag()));
        }
        words.finish();
        file.close();
        if (!file)
            throw std::runtime_error("cannot write \"" + pending.temporaryPath() + "\"");
    }
    pending.commit();
}

std::shared_ptr<DeepPicture> readOrbitFile(const std::string &path, const OrbitRequest &request, std::string &why) {
    why.clear();
    const FileKind kind = fileKind(path);
    if (kind == FileKind::missing)
        return nullptr;
    if (kind != FileKind::regular) {
        why = "not a regular file";
        return nullptr;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        why = "cannot be read";
        return nullptr;
    }
    WordReader words(file);
    std::uint64_t fixed[kFixedWords];
    for (std::uint64_t &word : fixed) {
        if (!words.get(word)) {
            why = "cut short";
            return nullptr;
        }
    }
    if (fixed[0] != kMagic) {
        why = "not an orbit file";
        return nullptr;
    }
    if (fixed[1] != kVersion) {
        why = "written by another version of the program";
        return nullptr;
    }
    const int n = fixed_point::limbsFor(request.bits);
    if (fixed[2] != static_cast<std::uint64_t>(n) || fixed[3] != static_cast<std::uint64_t>(request.bits) ||
        fixed[4] != static_cast<std::uint64_t>(request.limit)) {
        why = "of another precision or limit";
        return nullptr;
    }
    const std::uint64_t lastWord = fixed[5];
    if (lastWord > static_cast<std::uint64_t>(request.limit)) {
        why = "damaged (its length is beyond its limit)";
        return nullptr;
    }
    const int last = static_cast<int>(lastWord);
    std::error_code error;
    const std::uintmax_t size = fs::file_size(path, error);
    if (error || size != fileBytes(n, last)) {
        why = size < fileBytes(n, last) ? "cut short" : "damaged (of the wrong size)";
        return nullptr;
    }
    const std::vector<fixed_point::Limb> x = fixed_point::fromDeep(request.x, n);
    const std::vector<fixed_point::Limb> y = fixed_point::fromDeep(request.y, n);
    bool samePoint = true;
    for (const std::vector<fixed_point::Limb> *limbs : {&x, &y}) {
        for (const fixed_point::Limb limb : *limbs) {
            std::uint64_t word = 0;
            if (!words.get(word)) {
                why = "cut short";
                return nullptr;
            }
            samePoint = samePoint && word == limb;
        }
    }
    // A damaged point is found by the checksum; a whole file of another
    // point is another movie's.
    std::vector<std::complex<double>> z;
    z.reserve(static_cast<std::size_t>(last) + 1);
    for (int k = 0; k <= last; ++k) {
        std::uint64_t re = 0, im = 0;
        if (!words.get(re) || !words.get(im)) {
            why = "cut short";
            return nullptr;
        }
        z.emplace_back(doubleOf(re), doubleOf(im));
    }
    if (!words.checksumHolds()) {
        why = "damaged (its checksum does not hold)";
        return nullptr;
    }
    if (!samePoint) {
        why = "of another point";
        return nullptr;
    }
    auto picture = std::make_shared<DeepPicture>();
    picture->limit = request.limit;
    picture->orbitBits = orbitPrecision(request.bits);
    picture->orbitLast = last;
    picture->orbit = std::make_shared<const std::vector<std::complex<double>>>(std::move(z));
    picture->referenceX = fixed_point::toDeep(x.data(), n);
    picture->referenceY = fixed_point::toDeep(y.data(), n);
    return picture;
}

std::shared_ptr<const DeepPicture> loadOrComputeOrbit(const std::string &folder, const OrbitRequest &request,
                                                      std::ostream &out) {
    const std::string path = (fs::path(folder) / kOrbitFileName).string();
    const std::string claimPath = path + ".computing";
    const auto started = std::chrono::steady_clock::now();
    const auto report = [&](const DeepPicture &reference, const std::string &how) {
        const auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
        out << "reference orbit: " << reference.orbitLast << " of " << reference.limit << " iterations at "
            << reference.orbitBits << " bits, " << (reference.bytes() + 1023) / 1024 << " KiB, " << how << " in "
            << ms << " ms\n";
        out.flush();
    };
    const auto computeAndStore = [&](FolderLock *claim) {
        OrbitMonitor monitor;
        if (claim)
            monitor.onProgress = [claim] { claim->touch(); };
        std::shared_ptr<DeepPicture> computed =
            buildDeepReference(request.x, request.y, request.bits, request.limit, &monitor);
        report(*computed, "computed");
        try {
            writeOrbitFile(path, request, *computed);
        } catch (const std::exception &e) {
            // The other tasks compute it for themselves; nothing else is lost.
            out << "cannot store the reference orbit: " << e.what() << "\n";
        }
        return std::shared_ptr<const DeepPicture>(std::move(computed));
    };
    bool reported = false, waited = false;
    // The file as it is now, if it holds the orbit; a bad one is reported once.
    const auto load = [&]() -> std::shared_ptr<const DeepPicture> {
        std::string why;
        std::shared_ptr<DeepPicture> loaded = readOrbitFile(path, request, why);
        if (loaded)
            report(*loaded, std::string("loaded from ") + kOrbitFileName);
        else if (!why.empty() && !reported)
            out << kOrbitFileName << " is " << why << ": not used\n";
        reported = reported || !why.empty();
        return loaded;
    };
    for (;;) {
        if (std::shared_ptr<const DeepPicture> loaded = load())
            return loaded;
        if (!waited) {
            FolderLock claim(claimPath);
            if (claim.holds()) {
                // Its last holder may have stored it just before letting go.
                if (std::shared_ptr<const DeepPicture> loaded = load())
                    return loaded;
                return computeAndStore(&claim);
            }
        }
        // A claim that went stale, or one given up without a good file (its
        // holder could not store it): this task does not wait again.
        if (!FolderLock::liveClaimAt(claimPath, kClaimLifetime)) {
            // Its holder may have stored it and let go since the last look.
            if (std::shared_ptr<const DeepPicture> loaded = load())
                return loaded;
            return computeAndStore(nullptr);
        }
        if (!waited) {
            out << "waiting for another task's reference orbit\n";
            out.flush();
            waited = true;
        }
        std::this_thread::sleep_for(kClaimPoll);
    }
}
