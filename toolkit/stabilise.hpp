// Variance stabilisation of a mean series: takes out the growth of a mean's variance where its
// sample depth falls (rbar-weighted method) and slow changes of its spread (spline of the
// absolute departures), keeping the series' overall mean and standard deviation.
#pragma once

#include "runtime/array.hpp"

namespace toolkit {

// The rbar-weighted method: in every year with depth(i) >= 1 the departure of x(i) from the mean
// (over the years with series) is scaled by sqrt(n'), n' = d / ((d - 1) rbar_stat + 1) the
// effective number of independent series of the year's depth d, and the result is rescaled to
// the mean and standard deviation that x has over the years with series from the reference
// period's first year to the series' end. stabilised(i) is written only in years with series;
// neff(i) = n' there and 0 elsewhere. x(1) and x(n) are the calendar years first_year and
// last_year. A reference period of 0 and 0 means the whole series and is returned as
// first_year and last_year. n < 1 or a reference period shorter than one year ends the program
// after its message and a pause; rbar_stat < 0 writes its message and returns with nothing
// written. With fewer than two years with series in the reference stretch, or no spread there,
// no rescaling is defined and the years with series keep their values (stabilised = x).
void stabbm(runtime::Span1<const float> x, runtime::Span1<const int> depth, int first_year,
            int last_year, int n, int& ref_first, int& ref_last, float rbar_stat,
            runtime::Span1<float> stabilised, runtime::Span1<float> neff);

// The spline method over the years with depth(i) > 0: their departures from the mean are
// replaced in x by their absolute values, `spread` receives the cubic smoothing spline of
// x(1..n) with its 50 % cutoff at `period` years, and each departure divided by the spread is
// rescaled to the mean and standard deviation of the input; negative results become 0. Years
// without series keep their values in x and are not written in `stabilised`. A period below -9
// is |period| percent of n, truncated, and returned in `period`. When no stabilisation is
// defined (fewer than two years with series, no spread in the input or in the ratios, or a
// spline that cannot be fitted: fewer than 4 years, a period below 1) the years with series
// keep their input values in `stabilised`; `spread` then holds the spline's mark in its first
// element and 0 elsewhere. ld (the declared length) is not used.
void stabit1(runtime::Span1<float> x, runtime::Span1<float> spread,
             runtime::Span1<float> stabilised, runtime::Span1<const int> depth, int n, int& period,
             int ld);

// The spline method of the gap-filling site index: as `stabit1` with every year alike, except
// that the reference mean and standard deviation are those of the years with depth(i) >= 4 when
// there are more than n / 3 of them, and of all years otherwise. Every year is written.
void stabit(runtime::Span1<float> x, runtime::Span1<float> spread, runtime::Span1<float> stabilised,
            runtime::Span1<const int> depth, int n, int& period);

}  // namespace toolkit
