// Mean chronologies of fellstrand: the year-by-year location (arithmetic mean or Tukey biweight)
// of the series present in each year of a year-by-series matrix, with its scale, sample depth and
// a summary of the biweight weights; and the plain and robust estimators behind it.
#pragma once

#include "runtime/array.hpp"
#include "fellstrand/limits.hpp"

namespace sigfree {

// The most values robsum gathers in one year (the series limit).
constexpr int kRobsumMaxSeries = 3001;

// The mean chronology of data (rows = years 1..chron_years, columns = series 1..nser; -999.0
// marks a year without a value; any other value, negative ones included, is used). For every
// year: chron the location by biwgt (mean_type 1 arithmetic, any other positive value Tukey's
// biweight), chron_scale its scale, chron_eff biwgt's efficiency, sample_depth the number of
// values present, and columns 1..4 of weight_quartiles the smallest, lower-hinge, median and
// upper-hinge biweight weight (1.0 in all four for a year with 5 or fewer values). data is not
// changed. More than 3001 series ends the program after its message; a year without any value
// ends it in biwgt. chron_years < 1 writes nothing. mxy and maxnum (the declared sizes) are not
// otherwise used.
void robsum(const runtime::Mat<float>& data, runtime::Mat<float>& weight_quartiles, int chron_years,
            int nser, runtime::Span1<float> chron, runtime::Span1<float> chron_scale,
            runtime::Span1<float> chron_eff, runtime::Span1<int> sample_depth, int mean_type,
            int mxy, int maxnum = MAXNUM);

// Location and scale of x(1..n). mean_type 1: the mean and the sample standard deviation
// (divisor n - 1), eff 1, x left as it is. Otherwise Tukey's biweight in double precision: x is
// sorted, the median M and the median absolute deviation MAD found; n <= 5 gives M with 1.5 MAD;
// MAD < 1.0e-4 gives M with the MAD itself (weights those of a biweight centred on M: with a
// MAD of 0, 1 for the values at M and 0 for the others); else four steps from M with the tuning
// constant 7.5 for location and scale (unit 7.5 MAD), bmean the fourth location and bscale the
// fourth scale, weights(i) the last step's weight of the sorted x(i) (0 beyond 7.5 MAD), eff the
// variance over bscale squared (1 when bscale is 0). A step in which no value lies within 7.5 MAD
// of its centre keeps that centre; a scale whose denominator vanishes is taken as the MAD. n = 1
// gives x(1) with scale, se and eff 0. n < 1 sets bmean to -999.0 and ends the program after a
// pause. work holds n values (the sorted absolute deviations). se is the scale over the square root
// of n. nmax is the declared length of weights.
void biwgt(runtime::Span1<float> x, runtime::Span1<float> work, int n, int mean_type, float& bmean,
           float& bscale, float& se, runtime::Span1<float> weights, float& eff, int nmax);

// Mean and sample standard deviation (divisor n - 1) of x(1..n) in single precision, summed in
// index order. n = 1 gives sd 0 (no spread can be measured); n < 1 gives 0 for both.
void mnsd(runtime::Span1<const float> x, int n, float& mean, float& sd);

// A second biweight estimator in single precision: from the median, eleven steps with the tuning
// constant 6 for location and 9 for scale (units of the MAD); loc and scale after the last step,
// loc1 and scale1 after the first. n <= 5 or MAD <= 1.0e-4 gives the median with 1.5 MAD. x is
// returned sorted.
void xbiwt(runtime::Span1<float> x, int n, float& loc, float& scale, float& loc1, float& scale1);

// Median of x(1..n); x is returned sorted ascending. n < 1 gives -999.0.
void mdian1(runtime::Span1<float> x, int n, float& med);

// Median of the absolute deviations |x(i) - m|, i = 1..n; x is not changed. n < 1 gives -999.0.
void xmad(runtime::Span1<const float> x, int n, float m, float& mad);

}  // namespace sigfree
