// The detrending pass: every series of the store fitted with the pass's growth curve, refused
// when the curve is not above zero, reported in the curve table, turned into indices in place and
// optionally shown and refitted; at the end the curves' mean, plot and saved file, and the
// statistics table of the indices.
#pragma once

#include <string>
#include <vector>

#include "runtime/array.hpp"

namespace standardize {

// The negative-curve mark that outlives a series: set when a fit of a series is not above zero,
// it makes the next series begin with the "continued" banner and is cleared there. The end of a
// pass leaves it as it is, so a pass whose last series needed it opens with the banner. The
// caller keeps one for the data set.
struct ContinuedMark {
  bool set = false;
};

// A series refitted in the second pass, with the code of its last refit. The batch detail file
// keeps the first pass's own curves only, so the data set says at its end that this one is not
// kept there.
struct SecondPassRefit {
  std::string id;
  int code = 0;
};

// How one fit of a series came out.
enum class FitOutcome {
  stands,          // the curve is above zero everywhere; the values are now indices
  not_above_zero,  // the curve reaches zero or below (or is not a number) at bad_point
  failed,          // the fit left its failure mark (a spline's or the dispatcher's) in place of
                   // a curve
};

// What one fit of one series gives: the choices the fit made and what it left. The curve stays in
// the caller's curve array, the indices in place of the values, the parameter record in params.
struct SeriesFit {
  int asked = 0;   // the curve option code asked for
  int code = 0;    // the code recorded: asked, or the fallback the dispatcher took
  int window = 0;  // the curve parameter as used: a lowess or median window resolved against n
                   // (a median window made odd), the super smoother's alpha, the stiffness
  int n = 0;       // the number of curve values and indices (one fewer under first differences)
  int shift = 0;   // 1 under first differences: curve and indices begin one year later than the
                   // values, at values(2)
  FitOutcome outcome = FitOutcome::stands;
  int bad_point = 0;  // not_above_zero: the first point j of curve(1..n) that is not above zero
};

// One fit of one series in a detrending pass, apart from any report: values(1..n) are the series'
// values, fitted with the curve option `code` and curve parameter `window` through the curve-option
// dispatcher (curve receives the curve, work2 and work3 are its work). A lowess (-4), median (-3)
// or percentage spline (-10 and below) window above n becomes n, and a negative one a percentage
// of n, made odd for the median. start_curve receives the simplex start curve of codes 7 and 8,
// otherwise -999 in element 1. params receives the curve parameter record as the year plot shows
// it: the alpha in element 5 for -5, the window (-3, -4) or spline period in element 7, and the
// recorded code in element 7 when the curve cannot stand. When the fit stands, the values become
// indices in place (index_option 2 differences, else ratios; under first differences the
// differences centred on 1 from values(2)); otherwise they are left as the dispatcher left them.
// It asks nothing and reports nothing of its own (the fits write their own console lines).
SeriesFit detrend_series(runtime::Span1<float> values, int n, int code, int window,
                         int index_option, runtime::Span1<float> curve, runtime::Span1<float> work2,
                         runtime::Span1<float> work3, runtime::Span1<float> start_curve,
                         runtime::Span1<float> params);

// Whether the first detrending fits a series whose idt holds `code` with that curve of its own
// (a refit kept in the batch detail file) rather than with the pass's option `option`, whose
// curve parameter is `pass_param`; a series that follows the pass's option under first
// differences has its first year moved one year later.
bool follows_own_curve(int code, int option, int pass_param);

// One detrending pass over the series of toolkit::tsi1, the pass being icom(151) (1 first,
// 2 second). The store is in calendar rows (row r = year ify(nser+1) + r - 1, -9.99 outside a
// series) and is left so, holding each series' indices. The pass takes its curve option, curve
// parameter and plot flag from icom(4), icom(34), icom(64) (pass 1) or icom(5), icom(35),
// icom(65) (pass 2), and reads the robust detrending, interactive, index, printout, series save
// and summary plots options (icom(6), 7, 8, 17, 18, 19) at entry.
//
// A series' own curve: in the first pass, a series whose idt holds a code the refit dialogue
// offers other than the pass's option (a refit kept in the batch detail file) is fitted with that
// code; the file keeps no curve parameter, so a stiffness, alpha or window comes from the pass's
// curve parameter (the dialogue's default for a stiffness or alpha it cannot serve; a window of 2
// or less leaves the series on the pass's curve), and one line on the console and in the general
// output file says which. Every other series follows the pass's curve, and its idt keeps what it
// holds. A refit in the first pass puts its code into idt; the second pass leaves idt alone and
// adds each series it refitted to second_pass_refits. Under first differences (-1) a series has
// n-1 indices from one year later (its ify moves on by one); when no series starts in the data
// set's first year any longer, the data set's first year moves on with it and the columns
// follow. With the series save option above 0 the curves are saved as the file prefix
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
             ContinuedMark& continued, std::vector<SecondPassRefit>& second_pass_refits);

}  // namespace standardize
