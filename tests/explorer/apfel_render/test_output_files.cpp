// Single outputs (-o FILE, --counts FILE) are never lost and never written
// into something that is not a file: a failed write, a file-size limit or a
// full disk keeps the old file, a symbolic link keeps pointing at its file,
// and devices and pipes are refused; running out of memory says how much was
// asked for. A file-size limit needs a child process, which runs the
// apfel-render program.
#include "explorer/apfel_render/png_file.h"
#include "explorer/apfel_render/render_tool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "support/scratch.h"

#ifndef _WIN32
#include <sys/stat.h>
#include <sys/wait.h>
#endif

namespace fs = std::filesystem;

// This program's operator new refuses single allocations above a limit that a
// test sets, so that running out of memory can be tried without exhausting
// the machine (the address sanitizer's own operator new never throws).
namespace {
std::atomic<std::size_t> allocationLimit{0}; // 0: none

class AllocationLimit {
public:
    explicit AllocationLimit(std::size_t bytes) { allocationLimit.store(bytes); }
    AllocationLimit(const AllocationLimit &) = delete;
    AllocationLimit &operator=(const AllocationLimit &) = delete;
    ~AllocationLimit() { allocationLimit.store(0); }
};
} // namespace

void *operator new(std::size_t size) {
    const std::size_t limit = allocationLimit.load();
    if (limit != 0 && size > limit)
        throw std::bad_alloc();
    if (void *memory = std::malloc(size != 0 ? size : 1))
        return memory;
    throw std::bad_alloc();
}
void *operator new[](std::size_t size) { return operator new(size); }
void *operator new(std::size_t size, const std::nothrow_t &) noexcept {
    try {
        return operator new(size);
    } catch (const std::bad_alloc &) {
        return nullptr;
    }
}
void *operator new[](std::size_t size, const std::nothrow_t &tag) noexcept { return operator new(size, tag); }
void operator delete(void *memory) noexcept { std::free(memory); }
void operator delete[](void *memory) noexcept { std::free(memory); }
void operator delete(void *memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void *memory, std::size_t) noexcept { std::free(memory); }
void operator delete(void *memory, const std::nothrow_t &) noexcept { std::free(memory); }
void operator delete[](void *memory, const std::nothrow_t &) noexcept { std::free(memory); }

namespace {

std::string readAll(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The names in folder other than those given.
std::vector<std::string> othersIn(const std::string &folder, const std::vector<std::string> &known) {
    std::vector<std::string> others;
    for (const fs::directory_entry &entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        bool listed = false;
        for (const std::string &k : known)
            listed = listed || k == name;
        if (!listed)
            others.push_back(name);
    }
    return others;
}

class OutputFiles : public testing::Test {
protected:
    int run(std::vector<std::string> args) {
        out.str("");
        err.str("");
        return runRenderTool(args, out, err, false);
    }

#ifndef _WIN32
    // Runs the program through the shell with the limits given first;
    // returns its exit status, its messages in errors.
    int runProgram(const std::string &limits, const std::string &args) {
        const std::string messages = folder.file("messages.txt");
        const std::string command = limits + "; exec '" APFEL_BINARY_DIR
                                    "/explorer/apfel-render' " + args + " 2>'" + messages + "'";
        const int status = std::system(("/bin/sh -c \"" + command + "\"").c_str());
        errors = readAll(messages);
        fs::remove(messages);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
#endif

    rendertest::ScratchFolder folder;
    std::ostringstream out, err;
    std::string errors;
};

#ifndef _WIN32
TEST_F(OutputFiles, ASymbolicLinkStaysAndItsFileIsReplaced) {
    const std::string real = folder.file("real.png"), link = folder.file("link.png");
    rendertest::writeText(real, "old");
    fs::create_symlink("real.png", link);
    ASSERT_EQ(run({"-s", "16x12", "-o", link}), kRenderOk) << err.str();
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(rendertest::readPng(real).width, 16);
    EXPECT_TRUE(othersIn(folder.file(""), {"real.png", "link.png"}).empty());

    fs::create_symlink("nowhere/none.png", folder.file("dangling.png"));
    EXPECT_EQ(run({"-s", "16x12", "-o", folder.file("dangling.png")}), kRenderFailed);
    EXPECT_NE(err.str().find("symbolic link to nothing"), std::string::npos) << err.str();
}

// Devices, pipes and folders are never written into, replaced or removed.
// (A pipe stands for the devices: a device here could be lost to a fault.)
TEST_F(OutputFiles, NonRegularTargetsAreRefused) {
    const std::string fifo = folder.file("pipe.png"), fifoNpy = folder.file("pipe.npy"), dir = folder.file("dir.png");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_EQ(mkfifo(fifoNpy.c_str(), 0600), 0);
    fs::create_directory(dir);
    const struct {
        std::vector<std::string> args;
        std::string target;
    } cases[] = {
        {{"-o", fifo}, fifo},
        {{"-o", folder.file("a.png"), "--counts", fifoNpy}, fifoNpy},
        {{"-o", dir}, dir},
    };
    for (const auto &c : cases) {
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"-s", "8x8"});
        EXPECT_EQ(run(args), kRenderFailed) << c.target;
        EXPECT_NE(err.str().find("cannot write \"" + c.target + "\": it is not a regular file"), std::string::npos)
            << err.str();
    }
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_TRUE(fs::is_fifo(fifoNpy));
    EXPECT_TRUE(fs::is_directory(dir));
    EXPECT_TRUE(othersIn(folder.file(""), {"pipe.png", "pipe.npy", "dir.png", "a.png"}).empty());
}

// A write cut short by a file-size limit keeps the old files whole and
// leaves no temporary file behind.
TEST_F(OutputFiles, AFileSizeLimitKeepsTheOldFiles) {
    const std::string png = folder.file("old.png"), npy = folder.file("old.npy");
    rendertest::writeText(png, "the old picture");
    rendertest::writeText(npy, "the old counts");
    for (const std::string &args : {"-s 640x480 -o '" + png + "'", "-s 640x480 --counts '" + npy + "'"}) {
        EXPECT_EQ(runProgram("ulimit -f 8", args), kRenderFailed) << args;
        EXPECT_NE(errors.find("File too large"), std::string::npos) << errors;
    }
    EXPECT_EQ(readAll(png), "the old picture");
    EXPECT_EQ(readAll(npy), "the old counts");
    EXPECT_TRUE(othersIn(folder.file(""), {"old.png", "old.npy"}).empty());
}

#endif

// Out of memory says so, with the size asked for: for a picture, a tile and
// the encoding of a picture.
TEST_F(OutputFiles, OutOfMemoryNamesTheSizeAskedFor) {
    const struct {
        std::vector<std::string> args;
        const char *message;
    } cases[] = {
        {{"-s", "10000x5000", "-o", folder.file("big.png")},
         "not enough memory for a picture of 10000x5000 pixels (400.0 MB asked for)"},
        {{"--tile", "1", "2", "1", "-s", "20000x5000", "-o", folder.file("tiles")},
         "tile-1x2-000001.png: not enough memory to render a picture of 10000x5000 pixels (400.0 MB asked for)"},
    };
    for (const auto &c : cases) {
        AllocationLimit limit(100000000);
        EXPECT_EQ(run(c.args), kRenderFailed) << c.message;
        EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
    }
    Picture picture;
    picture.resize(2000, 2000);
    std::string error;
    {
        // The picture's 16 MB are there already; the encoder's bands of
        // about 256 KiB are not.
        AllocationLimit limit(100000);
        EXPECT_FALSE(writePngFile(folder.file("picture.png"), picture, error));
    }
    EXPECT_NE(error.find("not enough memory to encode the picture of 2000x2000 pixels for \"" +
                         folder.file("picture.png") + "\" (24.0 MB asked for)"),
              std::string::npos)
        << error;
    EXPECT_TRUE(othersIn(folder.file(""), {"tiles"}).empty());
}

} // namespace
