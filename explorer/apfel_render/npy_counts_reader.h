// Reading back the counts that the renderer wrote as .npy (npy_file.h), for
// steps that colour pictures later: only files of exactly the expected shape
// and length are accepted, so a file cut short by a lost node is noticed.
#pragma once

#include <string>
#include <vector>

// Whether path is a complete counts file of width x height.
bool npyCountsComplete(const std::string &path, int width, int height);

// Reads width x height counts, row 0 first, into counts (resized). Returns
// false and sets error to a sentence naming the file when it is missing,
// of another shape or incomplete.
bool readNpyCounts(const std::string &path, int width, int height, std::vector<int> &counts, std::string &error);
