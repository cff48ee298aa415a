// Descriptive statistics of one series or a pair of series: moments with mean sensitivity and
// lag-1 autocorrelation, median and Tukey's hinges, Pearson correlation with its least-squares
// line, and the in-place sorts these and the smoothers use. Arrays are 1-based views; a routine
// reads elements 1..n of them.
#pragma once

#include <array>

#include "runtime/array.hpp"

namespace toolkit {

// The no-value result of the moment statistics.
constexpr float kNoStatistic = -99.0f;

// The row labels of the summary tables of series statistics, in their order: the mean and
// standard deviation (moment), then the median, hinge spread, extremes and hinges (mfs).
inline constexpr std::array<const char*, 8> kSummaryLabels = {"arithmetic mean",
                                                              "standard deviation",
                                                              "median (50th quantile)",
                                                              "interquartile range",
                                                              "minimum value",
                                                              "lower hinge (25th quantile)",
                                                              "upper hinge (75th quantile)",
                                                              "maximum value"};

// Moments of x(1..n) in single precision: the mean; the mean absolute deviation adev; the
// variance var (divisor n - 1) and sdev; skew and kurt with small-sample corrections (kurt not
// reduced by 3); the mean sensitivity msens (mean of |x(i+1) - x(i)| / pair mean over the n - 1
// adjacent pairs, pairs whose mean is not positive adding nothing but counting); and the lag-1
// autocorrelation ac1 of the values standardised by the population deviation (divisor n).
// Degenerate samples give -99.0: everything for n = 0, all but the mean for n = 1, and sdev,
// skew, kurt and ac1 when the variance is not positive. x is not changed.
void moment(runtime::Span1<const float> x, int n, float& mean, float& adev, float& sdev, float& var,
            float& skew, float& kurt, float& msens, float& ac1);

// moment over the positions i with valid(i) > 0, their count m taking the place of n. msens and
// ac1 run over the adjacent pairs (i, i+1) that are both flagged and are divided by the number
// of such pairs; with no such pair both are -99.0. Everything is -99.0 when m = 0, all but the
// mean when m = 1. x is not changed.
void moment1(runtime::Span1<const float> x, runtime::Span1<const int> valid, int n, float& mean,
             float& adev, float& sdev, float& var, float& skew, float& kurt, float& msens,
             float& ac1);

// Median, Tukey's hinges (medians of the lower and upper half, which share the median when n
// is odd), hinge spread and extremes of x(1..n). x is returned sorted ascending. With no values
// every result is -99.0.
void mfs(runtime::Span1<float> x, int n, float& median, float& upper_hinge, float& lower_hinge,
         float& hspread, float& xmin, float& xmax);

// mfs over the values x(i) with valid(i) > 0, copied in order into work(1..m) and sorted there;
// x is not changed. With no flagged value every result is -99.0.
void mfs1(runtime::Span1<const float> x, runtime::Span1<float> work,
          runtime::Span1<const int> valid, int n, float& median, float& upper_hinge,
          float& lower_hinge, float& hspread, float& xmin, float& xmax);

// Pearson correlation r of the pairs (x(i), y(i)), i = 1..n, in single precision, with the
// least-squares line y = intercept + slope x. When fewer than two pairs are given or either
// series is constant, r and slope are 0 and intercept is the mean of y (0 without pairs).
void pearsn(runtime::Span1<const float> x, runtime::Span1<const float> y, int n, float& r,
            float& intercept, float& slope);

// pearsn over the positions i with valid(i) > 0.
void pearsn1(runtime::Span1<const float> x, runtime::Span1<const float> y,
             runtime::Span1<const int> valid, int n, float& r, float& intercept, float& slope);

// Sorts arr(1..n) ascending in place: quicksort with a pseudo-random partitioning element (the
// generator restarts at every call, so equal inputs take equal paths), straight insertion for
// pieces of at most seven elements, and the larger piece kept on a stack of at most 10000 entries
// while the smaller is sorted. The stack cannot fill for arrays of the system's sizes; if it
// ever did, the program ends with a message. An array of at most 65536 values without NaN or -0,
// whose sorted order is unique, is instead merged when it falls and then rises or rises and then
// falls, and sorted by the bits of its values when it holds 64 values or more: the result is the
// same.
void qcksrt(int n, runtime::Span1<float> arr);

// Sorts arr(1..n) ascending in place by heapsort. n <= 1 leaves the array as it is.
void sort(int n, runtime::Span1<float> arr);

// Sorts arr(1..n) descending in place by selection (the first of equal largest values is taken).
void rank(runtime::Span1<float> arr, int n);

}  // namespace toolkit
