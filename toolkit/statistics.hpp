// Descriptive statistics of one series or a pair of series: moments with mean sensitivity and
// lag-1 autocorrelation, median and Tukey's hinges, Pearson correlation with its least-squares
// line, and the in-place sorts these and the smoothers use. Arrays are 1-based views; a routine
// reads elements 1..n of them.
#pragma once

#include "runtime/array.hpp"

namespace toolkit {

// Sorts arr(1..n) ascending in place: quicksort with a pseudo-random partitioning element (the
// generator restarts at every call, so equal inputs take equal paths), straight insertion for
// pieces of at most seven elements, and the larger piece kept on a stack of at most 10000 entries
// while the smaller is sorted. The stack cannot fill for arrays of the system's sizes; if it
// ever did, the program ends with a message.
void qcksrt(int n, runtime::Span1<float> arr);

// Sorts arr(1..n) ascending in place by heapsort. n <= 1 leaves the array as it is.
void sort(int n, runtime::Span1<float> arr);

// Sorts arr(1..n) descending in place by selection (the first of equal largest values is taken).
void rank(runtime::Span1<float> arr, int n);

}  // namespace toolkit
