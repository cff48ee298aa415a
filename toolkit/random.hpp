// Uniform random numbers for the bootstrap: the Wichmann-Hill generator and its seed block
// `rand`, shared by every routine that draws.
#pragma once

#include "toolkit/blocks.hpp"

namespace toolkit {

// A uniform number on [0, 1) by the Wichmann-Hill generator: each seed takes one step of its
// multiplicative congruence (171, 172 and 170 modulo 30269, 30307 and 30323), and the result is
// the fractional part of the sum of the three scaled seeds, in single precision. Advances the
// seeds of `rand`.
float random();

}  // namespace toolkit
