// Varimax rotation of a loading matrix to simple structure: the orthogonal rotation that
// maximises the variance of the squared (row-normalised) loadings of each factor.
#pragma once

#include "runtime/array.hpp"

namespace analyses {

// Kaiser's varimax with row normalisation, maximised by successive plane rotations of pairs of
// factors. a: the n-by-k loadings (in); b: the rotated loadings (out); t: the k-by-k rotation
// matrix, b = a t (out); var(j): the fraction of the total variance carried by rotated factor j,
// the sum of its squared loadings over n (out); h(i): the square root of the communality of row
// i (out). All matrices have leading dimension ld. With k = 1 nothing is rotated. A row of zero
// loadings takes no part in the rotation and stays zero. When the criterion has not settled by
// its thirtieth evaluation the console reports error 66, waits for a line and the program stops.
void varimax(runtime::Span1<const float> a, int n, int k, runtime::Span1<float> b,
             runtime::Span1<float> t, runtime::Span1<float> var, runtime::Span1<float> h, int ld);

}  // namespace analyses
