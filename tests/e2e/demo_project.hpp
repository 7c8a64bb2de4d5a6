// The demo project examples/lshape as scripts/demo runs it: its deck, and its
// input.txt on standard input.
#pragma once

#include "runner.hpp"

namespace kavren::e2e {

inline Project demo_project() {
    Project p = load_project(source_path("examples/lshape"));
    p.omit_dirs.clear();
    p.input = p.files["input.txt"];
    p.files.erase("input.txt");
    return p;
}

}  // namespace kavren::e2e
