/*
 * Rounds the range xmin..xmax to an axis of npts points. A negligible range is first stretched to
 * reach zero. The raw step is scaled into 1..10 and raised to the first table unit not below it.
 * The lower bound is then placed on a whole multiple of that step and snapped to zero when the
 * data allow.
 */
#include "toolkit/axis_scale.hpp"

#include <cmath>

namespace toolkit {

void scale(float xmin, float xmax, int npts, float& axmin, float& step, float& axmax, int& ier) {
  constexpr float kZero = 0.0f, kOne = 1.0f, kHalf = 0.5f, kTen = 10.0f;
  constexpr float kTol = 5e-6f, kBias = 1e-4f;
  constexpr int kUnits = 11;
  constexpr float kUnit[kUnits] = {1.0f, 1.2f, 1.6f, 2.0f, 2.5f, 3.0f,
                                   4.0f, 5.0f, 6.0f, 8.0f, 10.0f};
  float a = xmin;
  float b = xmax;
  ier = 1;
  if (a > b || npts < 2) return;
  ier = 0;
  const int intervals = npts - 1;

  // A negligible range is widened to start or end at zero.
  float s = std::fabs(b);
  if (b == kZero) s = kOne;
  if ((b - a) / s <= kTol) {
    if (b > kZero) {
      a = kZero;
    } else if (b == kZero) {
      b = kOne;
    } else {
      b = kZero;
    }
  }

  const float raw_step = (b - a) / static_cast<float>(intervals);
  float r = raw_step;
  while (r < kOne) r *= kTen;
  while (r >= kTen) r /= kTen;
  float u = kUnit[kUnits - 1];
  // Example: 0..7 with six points gives raw step 1.4, unit 1.6, step 1.6, span 8, c 0.1875, k 0,
  // axis 0..8.
  for (float candidate : kUnit) {
    if (r - kBias <= candidate) {
      u = candidate;
      break;
    }
  }
  step = raw_step * u / r;

  const float span = step * static_cast<float>(intervals);
  const float c = ((b + a - span) / step + kOne) * kHalf;
  int k = static_cast<int>(c - kBias);
  if (c < kZero) k -= 1;
  axmin = static_cast<float>(k) * step;
  if (a >= kZero && b <= span) axmin = kZero;
  axmax = axmin + span;
  if (b <= kZero && -a <= span) {
    axmax = kZero;
    axmin = -span;
  }
}

}  // namespace toolkit
