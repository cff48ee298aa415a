/*
 * Removes the series that fail one censoring rule from the series set, in place. Each rule is a
 * predicate handed to compact, which slides the kept columns of series_values, rows of
 * series_table and identifiers to the front in their order and tracks their year range. The shared
 * walk then writes the new totals row just after the last kept series, clears the vacated columns,
 * reports the new set on the console and lowers nser. The old span must be read from the totals
 * row before anything overwrites it.
 */
#include "fellstrand/censoring.hpp"

#include <algorithm>
#include <functional>

#include "runtime/io.hpp"
#include "fellstrand/limits.hpp"
#include "toolkit/text_routines.hpp"

namespace fellstrand {

namespace {

using runtime::kConsoleOut;

// Moves the series that `keep` accepts to the front, in their order, over the old span's rows.
// Returns the number kept and the smallest first year and largest last year among them.
int compact(const std::function<bool(int)>& keep, runtime::Mat<float>& series_values, int nser,
            runtime::Mat<int>& series_table, runtime::Span1<runtime::Text<8>> series_ids,
            int old_span, int& first, int& last) {
  // k counts the kept series; the extreme start values let the first kept series set both first
  // and last.
  int k = 0;
  first = 9999;
  last = -9999;
  for (int i = 1; i <= nser; ++i) {
    if (!keep(i)) continue;
    ++k;
    // Since k never exceeds i, column k has already been visited or is column i itself, so moving
    // forward never overwrites a series still to be tested.
    if (k != i) {
      for (int c = 1; c <= 3; ++c) series_table(k, c) = series_table(i, c);
      series_ids(k) = series_ids(i);
      // Copying the whole old span covers every ring of any series, whatever its length.
      for (int r = 1; r <= old_span; ++r) series_values(r, k) = series_values(r, i);
    }
    first = std::min(first, series_table(k, 1));
    last = std::max(last, series_table(k, 2));
  }
  return k;
}

// Clears the columns and identifiers left behind by the kept series.
void clear_behind(runtime::Mat<float>& series_values, runtime::Span1<runtime::Text<8>> series_ids,
                  int kept, int old_nser, int old_span) {
  for (int j = kept + 1; j <= old_nser; ++j) {
    // The vacated columns get kMissing over the old span, so no stale values remain beyond the new
    // nser.
    for (int r = 1; r <= old_span; ++r) series_values(r, j) = sigfree::kMissing;
    toolkit::blank(series_ids(j).ref());
  }
}

void report_shortened(int old_span, int new_span) {
  runtime::write(kConsoleOut, "(/,1x,a,i6,a)",
                 "Total chronology length shortened: ", old_span - new_span, "  years");
}

void report_set(const char* label, int kept, int first, int last, int span) {
  runtime::write(kConsoleOut, "(/,t30,a)", "    NS   IFY   ILY   NYR");
  runtime::write(kConsoleOut, "(1x,a,t30,4i6,a)", label, kept, first, last, span,
                 "  Years total time span");
}

// The old span of the set, taken from its totals row.
int old_span_of(const runtime::Mat<int>& series_table, int nser) {
  // Row nser+1 is the totals row, with the first year in column 1 and the last in column 2; for
  // example 1800 and 1999 give 200.
  return series_table(nser + 1, 2) - series_table(nser + 1, 1) + 1;
}

// The common walk of the three single-rule censorings.
void censor(const std::function<bool(int)>& keep, const char* label, bool list_line,
            runtime::Mat<float>& series_values, int& nser, runtime::Mat<int>& series_table,
            runtime::Span1<runtime::Text<8>> series_ids) {
  // Read first, because the new totals row goes to row kept+1, which is the old totals row when
  // every series is kept.
  const int old_span = old_span_of(series_table, nser);
  int first = 0;
  int last = 0;
  const int kept =
      compact(keep, series_values, nser, series_table, series_ids, old_span, first, last);
  const int new_span = last - first + 1;
  if (list_line) runtime::write(kConsoleOut, "(3i12)", last, first, new_span);
  // Example: keeping 3 of 5 series whose years run 1850..1999, in a set spanning 1800..1999, gives
  // 1850, 1999 and 150 here, and a report of 50 years shortened.
  series_table(kept + 1, 1) = first;
  series_table(kept + 1, 2) = last;
  series_table(kept + 1, 3) = new_span;
  if (new_span < old_span) report_shortened(old_span, new_span);
  clear_behind(series_values, series_ids, kept, nser, old_span);
  report_set(label, kept, first, last, new_span);
  // nser changes only now, because clear_behind still needs the old count.
  nser = kept;
}

}  // namespace

void cenbyseg(int min_length, runtime::Mat<float>& series_values, int& nser,
              runtime::Mat<int>& series_table, runtime::Span1<runtime::Text<8>> series_ids,
              int /*mxy*/, int /*MAXNUM*/) {
  censor([&](int i) { return series_table(i, 3) >= min_length; },
         "Min segment length series:", false, series_values, nser, series_table, series_ids);
}

void cenbyify(int& year, runtime::Mat<float>& series_values, int& nser,
              runtime::Mat<int>& series_table, runtime::Span1<runtime::Text<8>> series_ids,
              int /*mxy*/, int /*MAXNUM*/) {
  const int limit = year;
  auto keep = [&](int i) { return series_table(i, 1) <= limit; };
  int count = 0;
  // Counting first means a rule that no series meets changes nothing; the caller sees this as year
  // returned as 0.
  for (int i = 1; i <= nser; ++i) count += keep(i) ? 1 : 0;
  if (nser < 1 || count == 0) {
    year = 0;
    return;
  }
  censor(keep, "Max starting year series:", false, series_values, nser, series_table, series_ids);
}

void cenayify(int& year, runtime::Mat<float>& series_values, int& nser,
              runtime::Mat<int>& series_table, runtime::Span1<runtime::Text<8>> series_ids,
              int /*mxy*/, int /*MAXNUM*/) {
  const int limit = year;
  auto keep = [&](int i) { return series_table(i, 1) >= limit; };
  int count = 0;
  for (int i = 1; i <= nser; ++i) count += keep(i) ? 1 : 0;
  if (nser < 1 || count == 0) {
    year = 0;
    return;
  }
  censor(keep, "Min starting year series:", true, series_values, nser, series_table, series_ids);
}

void cenbycom(int start_year, int end_year, runtime::Mat<float>& series_values, int& nser,
              runtime::Mat<int>& series_table, runtime::Span1<runtime::Text<8>> series_ids,
              int /*mxy*/, int /*MAXNUM*/) {
  const int old_span = old_span_of(series_table, nser);
  const int new_span = end_year - start_year + 1;
  auto keep = [&](int i) {
    return series_table(i, 1) <= start_year && series_table(i, 2) >= end_year;
  };
  int first = 0;
  int last = 0;
  const int kept =
      compact(keep, series_values, nser, series_table, series_ids, old_span, first, last);
  for (int j = 1; j <= kept; ++j) {
    series_table(j, 3) = series_table(j, 2) - series_table(j, 1) + 1;
  }
  // The totals row is the common period itself, since every kept series is cut to it.
  series_table(kept + 1, 1) = start_year;
  series_table(kept + 1, 2) = end_year;
  series_table(kept + 1, 3) = new_span;
  report_shortened(old_span, new_span);
  for (int j = 1; j <= kept; ++j) {
    // Example: a series of 1780..1900 cut to 1800..1850 has shift 20 and new_span 51. Rows 21..71
    // move to rows 1..51, and rows 52..121 become missing.
    const int shift = start_year - series_table(j, 1);
    const int uncut_rings = series_table(j, 2) - series_table(j, 1) + 1;
    for (int r = 1; r <= new_span; ++r) series_values(r, j) = series_values(r + shift, j);
    // Rows past the common period, up to the uncut length, are cleared so that no ring survives
    // beyond the new end year.
    for (int r = new_span + 1; r <= uncut_rings; ++r) series_values(r, j) = sigfree::kMissing;
    series_table(j, 1) = start_year;
    series_table(j, 2) = end_year;
    series_table(j, 3) = new_span;
  }
  clear_behind(series_values, series_ids, kept, nser, old_span);
  report_set("Max starting year series:", kept, start_year, end_year, new_span);
  nser = kept;
}

}  // namespace fellstrand
