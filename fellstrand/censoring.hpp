// Censoring of fellstrand's series set by one rule: series with a minimum number of rings, series
// starting on or before (or on or after) a year, or series covering a whole common period, cut to
// it. Each routine keeps the series that meet the rule at the front in their order, clears what
// is left behind, writes the new totals row of series_table, reports the new set on the console
// and returns the new series count in nser.
#pragma once

#include "runtime/array.hpp"
#include "runtime/text.hpp"

namespace fellstrand {

// Keeps the series with at least min_length rings.
void cenbyseg(int min_length, runtime::Mat<float>& series_values, int& nser,
              runtime::Mat<int>& series_table, runtime::Span1<runtime::Text<8>> series_ids, int mxy,
              int MAXNUM);
// Keeps the series whose first year is on or before year; year becomes 0 (and nothing changes)
// when none does.
void cenbyify(int& year, runtime::Mat<float>& series_values, int& nser,
              runtime::Mat<int>& series_table, runtime::Span1<runtime::Text<8>> series_ids, int mxy,
              int MAXNUM);
// Keeps the series whose first year is on or after year; year becomes 0 (and nothing changes)
// when none does.
void cenayify(int& year, runtime::Mat<float>& series_values, int& nser,
              runtime::Mat<int>& series_table, runtime::Span1<runtime::Text<8>> series_ids, int mxy,
              int MAXNUM);
// Keeps the series that cover start_year..end_year and cuts each of them to exactly that period.
// The caller makes sure that start_year <= end_year.
void cenbycom(int start_year, int end_year, runtime::Mat<float>& series_values, int& nser,
              runtime::Mat<int>& series_table, runtime::Span1<runtime::Text<8>> series_ids, int mxy,
              int MAXNUM);

}  // namespace fellstrand
