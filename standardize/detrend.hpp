// The detrending pass: every series of the store fitted with the pass's growth curve, refused
// when the curve is not above zero, reported in the curve table, turned into indices in place and
// optionally shown and refitted; at the end the curves' mean, plot and saved file, and the
// statistics table of the indices.
#pragma once

#include "runtime/array.hpp"

namespace standardize {

// The negative-curve mark that outlives a series: set when a fit of a series is not above zero,
// it makes the next series begin with the "continued" banner and is cleared there. The end of a
// pass leaves it as it is, so a pass whose last series needed it opens with the banner. The
// caller keeps one for the data set.
struct ContinuedMark {
  bool set = false;
};

// One detrending pass over the series of toolkit::tsi1, the pass being icom(151) (1 first,
// 2 second). The store is in calendar rows (row r = year ify(nser+1) + r - 1, -9.99 outside a
// series) and is left so, holding each series' indices. The pass takes its curve option, curve
// parameter and plot flag from icom(4), icom(34), icom(64) (pass 1) or icom(5), icom(35),
// icom(65) (pass 2), and reads the robust detrending, interactive, index, printout, series save
// and summary plots options (icom(6), 7, 8, 17, 18, 19) at entry.
//
// idt(i) receives the curve option code finally used for series i. Under first differences (-1)
// a series has n-1 indices from one year later (its ify moves on by one); when no series starts
// in the data set's first year any longer, the data set's first year moves on with it and the
// columns follow. With the series save option above 0 the curves are saved as the file prefix
// followed by "_crv1.txt" or "_crv2.txt" (marking header lines 2 and 3 " crv1" or " crv2" in
// layouts 1 to 3); with the summary plots option 1 or 3 their mean per year goes to
// tsi1.work_series and is drawn over them. Every value kept stays at full precision. The
// statistics table of the indices fills series_stats.
//
// Arrays: detrend_work receives each curve (on return the last one's); year_work1 each series'
// values before fitting; year_work2 and year_work3 are the dispatcher's work (year_work3 the start
// curve of codes 7 and 8, copied to year_work4, which otherwise holds -999 in element 1); params
// the last fit's curve parameter record; valid_flags is only handed to the year plot. All but
// series_stats are at least 5001 long.
void detrend(runtime::Span1<float> detrend_work, runtime::Span1<float> year_work1,
             runtime::Span1<float> year_work2, runtime::Span1<float> year_work3,
             runtime::Span1<float> year_work4, runtime::Span1<float> params,
             runtime::Span1<int> valid_flags, runtime::Mat<float>& series_stats,
             ContinuedMark& continued);

}  // namespace standardize
