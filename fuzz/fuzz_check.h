#pragma once

#include <cstdio>
#include <cstdlib>

namespace zuvo::fuzz {

// A broken invariant is a finding like a crash: libFuzzer keeps the input that led here.
inline void require(bool holds, const char* invariant) {
    if (!holds) {
        std::fprintf(stderr, "invariant broken: %s\n", invariant);
        std::abort();
    }
}

} // namespace zuvo::fuzz
