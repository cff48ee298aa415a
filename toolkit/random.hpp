// Uniform random numbers for the bootstrap: the Wichmann-Hill generator and its seed block
// `rand`, shared by every routine that draws.
#pragma once

namespace toolkit {

// The seed block of the generator: three seeds, zero at the start of a run. A caller sets them
// to positive values below their moduli (30269, 30307, 30323) before it draws, so that its
// draws repeat from run to run.
struct RandBlock {
  int x = 0;
  int y = 0;
  int z = 0;

  // Start of run: all three seeds 0 (every draw is then 0).
  void reset();
};
extern RandBlock rand;

// A uniform number on [0, 1) by the Wichmann-Hill generator: each seed takes one step of its
// multiplicative congruence (171, 172 and 170 modulo 30269, 30307 and 30323), and the result is
// the fractional part of the sum of the three scaled seeds, in single precision. Advances the
// seeds of `rand`.
float random();

}  // namespace toolkit
