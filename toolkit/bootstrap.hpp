// Bootstrap confidence limits of a location estimate (normal-approximation, percentile,
// bias-corrected and bias-corrected accelerated limits from a set of replicates, with the
// jackknife acceleration), and the standard normal quantile and tail area they rest on.
// Single precision throughout.
#pragma once

#include "runtime/array.hpp"

namespace toolkit {

// The value that marks an element left out of a sample (skipped by `update`).
constexpr float kLeftOut = -32368.0f;

// Codes of `monte` and `biasad`.
namespace boot_code {
constexpr int ok = 0;
constexpr int below_lower_end = 1;      // smallest replicate below the fixed lower end
constexpr int above_upper_end = 2;      // largest replicate above the fixed upper end
constexpr int bias_undefined_low = 3;   // negative count, or no replicate at or below the estimate
constexpr int bias_undefined_high = 4;  // no replicates, or every replicate below the estimate
constexpr int too_few_replicates = 5;   // lower percentile rank below 5
constexpr int bad_level = 6;            // confidence level of 100 or more; quantile failed
constexpr int empty_interval = 7;       // confidence level of 0 or less; percentile ranks equal
}  // namespace boot_code

// The standard normal quantile of p (Applied Statistics algorithm AS 111: a rational function
// of (p - 0.5)^2 in the centre, |p - 0.5| <= 0.42, and of sqrt(-ln(tail)) outside it). ifault is
// 0, or 1 with the result 0 when p <= 0 or p >= 1.
float ppnd(float p, int& ifault);

// The standard normal tail area (Applied Statistics algorithm AS 66): above z when `upper` is
// true, else below. Tails beyond 7 standard deviations (18.66 for an upper tail) are 0 (or 1).
float alnorm(float z, bool upper);

// Copies the values of x(1..n) other than kLeftOut, in order, into work(1..m).
void update(int n, runtime::Span1<const float> x, int& m, runtime::Span1<float> work);

// Ranks, in the replicates sorted ascending, of the bias-corrected limits (il, iu) and of the
// bias-corrected and accelerated limits (ila, iua) for the normal quantile zc of the confidence
// level and the acceleration acc. The bias is z0 = ppnd(k / nboot), k the mid-rank of the
// estimate among the replicates. ifault 3 or 4 when the bias is undefined (no replicates, no
// replicate at or below the estimate, or every replicate below it); the ranks are then not set.
void biasad(float estimate, int nboot, float acc, runtime::Span1<const float> reps, float zc,
            int& il, int& iu, int& ila, int& iua, int& ifault);

// Monte Carlo confidence limits of `estimate` at `conf` percent from the replicates
// reps(1..nboot), which it sorts ascending when it forms limits 3 to 8. limits(1..8): the
// normal-approximation limits estimate -/+ zc*s (s the standard deviation of the replicates), then
// the percentile, the bias-corrected and the bias-corrected accelerated lower and upper limits,
// each the replicate at its rank (a rank below 1 takes the smallest, above nboot the largest).
// lowfree != 0 leaves the range unbounded below, else lowend is its lower end (upfree, upend
// likewise above). ifault (boot_code): 0 with all eight limits; 1 to 5 with limits 1 and 2 only; 6
// with none; 7 with none, or limits 1 and 2 when the two percentile ranks coincide.
void monte(float estimate, float conf, int nboot, float acc, runtime::Span1<float> reps,
           int lowfree, float lowend, int upfree, float upend, runtime::Span1<float> limits,
           int& ifault);

// Bias-corrected and accelerated bootstrap limits of the location estimate `estimate` of
// x(1..n) at `conf` percent from the replicates reps(1..nboot): the acceleration comes from the
// jackknife, pseudo(i) = (n - 1)(estimate - theta(i)) with theta(i) the location (`biwgt` with
// the tuning constant 7.5, estimator set by icom(12)) of x without x(i);
// acc = sum pseudo^3 / (6 (sum pseudo^2)^1.5), also when every pseudo-value is the same but
// not zero, and 0 when every pseudo-value is zero (identical data, or a single value), where the
// ratio is 0 / 0. The
// limits and the sorting of reps are those of `monte` on an unbounded range, except that when
// the bias correction is undefined (codes 3 and 4 of `monte`) reps is sorted and limits 3 to 8
// all hold the percentile limits. Too few replicates for the level (about 180 at 95 percent) or
// a level outside (0, 100) leave limits 3 to 8 unwritten. x is restored; work receives the
// jackknife samples; ld (the declared size of reps) is not used.
void mccon(runtime::Span1<float> x, runtime::Span1<float> work, runtime::Span1<float> pseudo, int n,
           float conf, float estimate, runtime::Span1<float> limits, int nboot,
           runtime::Span1<float> reps, int ld);

}  // namespace toolkit
