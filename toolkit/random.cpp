#include "toolkit/random.hpp"

#include <cstdint>

namespace toolkit {

namespace {

// One step seed = multiplier * seed mod modulus, kept non-negative. The product is formed in
// 64 bits so that no seed a caller sets can overflow it.
int step(int seed, int multiplier, int modulus) {
  int64_t r = (static_cast<int64_t>(multiplier) * seed) % modulus;
  if (r < 0) r += modulus;
  return static_cast<int>(r);
}

}  // namespace

float random() {
  rand.x = step(rand.x, 171, 30269);
  rand.y = step(rand.y, 172, 30307);
  rand.z = step(rand.z, 170, 30323);
  float u = static_cast<float>(rand.y) / 30307.0f;
  u = u + static_cast<float>(rand.x) / 30269.0f;
  u = u + static_cast<float>(rand.z) / 30323.0f;
  return u - static_cast<float>(static_cast<int>(u));
}

}  // namespace toolkit
