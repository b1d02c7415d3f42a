// Writing a picture against rendering it: the PNG encoder on the pool and on
// one thread, and zlib's parts on the same rows (see README.md, "PNG output").
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "cases.h"
#include "workloads.h"

// scene: the picture to encode, rendered once untimed; rendered: the name of
// the case that renders it on the pool, the yardstick of the encoding times.
void addPngCases(std::vector<BenchCase> &cases, const Scene &scene, const std::string &rendered, unsigned threads);
