// Replays saved fuzz inputs through a fuzz target without libFuzzer.
//
// Linked with one fuzz_*.cpp into an ordinary (sanitized) test program, it
// runs LLVMFuzzerTestOneInput once on every file of the corpus folders named
// on the command line, so every input that ever found a fault, and every
// input that reached new code, is checked again by each test run. A broken
// invariant or a sanitizer report ends the program abnormally; an empty or
// missing folder is an error too, so that a moved corpus cannot pass by
// replaying nothing.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size);

namespace {

std::vector<std::uint8_t> readFile(const std::filesystem::path &path) {
    std::ifstream file(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The regular files of folder in name order, so that runs are repeatable.
std::vector<std::filesystem::path> inputsOf(const std::filesystem::path &folder) {
    std::vector<std::filesystem::path> files;
    std::error_code error;
    for (const auto &entry : std::filesystem::directory_iterator(folder, error)) {
        if (entry.is_regular_file())
            files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s CORPUS_FOLDER...\n", argv[0]);
        return 2;
    }
    for (int i = 1; i < argc; ++i) {
        std::vector<std::filesystem::path> files = inputsOf(argv[i]);
        if (files.empty()) {
            std::fprintf(stderr, "%s: no inputs in %s\n", argv[0], argv[i]);
            return 1;
        }
        for (const auto &file : files) {
            std::vector<std::uint8_t> bytes = readFile(file);
            // An empty vector's data() may be null; libFuzzer never passes null.
            static const std::uint8_t none = 0;
            LLVMFuzzerTestOneInput(bytes.empty() ? &none : bytes.data(), bytes.size());
        }
        std::printf("replayed %zu inputs from %s\n", files.size(), argv[i]);
    }
    return 0;
}
