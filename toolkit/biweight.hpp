// The location estimator behind every mean of kalder: arithmetic mean, percentile or Tukey
// biweight, chosen by the mean chronology option icom(12) of the option block at every call.
#pragma once

#include "runtime/array.hpp"

namespace toolkit {

// Location, scale, standard error and efficiency of x(1..n), the estimator set by icom(12):
//  1          arithmetic mean and standard deviation (x is left as it is);
//  -1..-100   the k-th percentile, k = -icom(12): 1 the smallest value, 25 and 75 the hinges,
//             50 the median, 100 the largest, otherwise the mean of the two order statistics
//             around k n / 100 (positions below the first value are taken as the first, past
//             the last as the last); scale, error and efficiency 0;
//  otherwise  Tukey's biweight: four passes from the median with the fixed divisor c times the
//             median absolute deviation (MAD), computed in double precision; iters = 3 and
//             weights(i) the biweight weight of the sorted x(i). Samples of at most five values
//             give the median with 1.5 MAD as scale, samples whose MAD is below 0.0001 the
//             median with the MAD. A pass with no value within d of its centre leaves the
//             location where it was; a last pass whose scale denominator vanishes gives the
//             MAD as scale.
// Every path except the arithmetic mean returns x sorted ascending; after the biweight work
// holds the absolute deviations from the median, sorted. weights is written by the biweight
// iteration only. n = 1 gives x(1) with scale, error and efficiency 0. n <= 0 is an error that
// ends the program after a pause.
void biwgt(runtime::Span1<float> x, runtime::Span1<float> work, float c, int n, float& bmean,
           float& bscale, float& se, float& eff, int& iters, runtime::Span1<float> weights);

}  // namespace toolkit
