// The series selection of fellstrand's run: one censoring or truncation of the set (saved as a
// censored data file), the untouched copy of the prepared measurements, and the removal of the
// radial-growth differences between trees.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "fellstrand/driver.hpp"
#include "runtime/array.hpp"

namespace fellstrand {

// The mean of x(1..n), summed in single precision in index order. n <= 0 ends the program after
// "error in xmean2: n=0" and a wait for one line.
void xmean2(runtime::Span1<const float> x, int n, float& xbar);

// The series processing options menu and the chosen rule: censoring, truncation before a
// minimum start year or after a maximum end year, the summary line, the new totals and the
// censored data file. Returns the menu answer ('1' when nothing changed).
char select_series(RunStorage& run);
// Truncates every series that starts before year so that it starts there. Stops the program
// when a series is left with fewer than 20 values.
void truncate_before(RunStorage& run, int year);
// Truncates every series that ends after year so that it ends there; the same stop.
void truncate_after(RunStorage& run, int year);
// The selection menu until the series set can be processed: after each answer, the series whose
// rings are all zero are left out (naming them): a ratio has no mean to divide by, and residual
// indices of 0 would lower the chronology in every year such a series covers; then years of the
// data set that no series covers are named and the menu is shown again. Each choice made there
// starts from the set as the menu first found it; keeping that set (answer 1) stops the run with
// a message, as does a set left without series. Only the choice whose set is kept is recorded (its
// summary line and censored data file): a refused one leaves no file and no line of its rule.
// Returns true when the last choice censored or truncated the set.
bool select_usable_series(RunStorage& run);
// Which series a question about the years of the set counts: i is counted when it gives true.
// Empty, every series is counted.
using SeriesFilter = std::function<bool(int)>;
// The years from the data set's first to its last year that no series covers. With a filter, the
// counted series alone, over the span the set would keep once the others were left out.
std::vector<int> uncovered_years(const RunStorage& run, const SeriesFilter& counted = {});
// Writes text to the console and, in capitals, to the summary output file, each after a blank
// line.
void say_in_both(const std::string& text);
// Leaves out of the set the series for which reason(i) is not empty, naming each with its reason
// on the console and in the summary output file, and sets the totals of the series kept (their
// file positions follow them). Returns the number kept; with none kept the set is left as it was.
int leave_out_series(RunStorage& run, const std::function<std::string(int)>& reason);
// Leaves out the series whose rings are all zero; stops the run when none is left.
void leave_out_zero_series(RunStorage& run);
// Leaves out the series of a single ring, to which no curve can be fitted. Returns the number
// kept (0: the set is left as it was).
int leave_out_single_rings(RunStorage& run);
// Whether no year of the data set is covered by two or more series: no chronology can be built.
// A filter counts some series alone, as uncovered_years does.
bool years_of_single_series(const RunStorage& run, const SeriesFilter& counted = {});
// Says so, after `when`, with the number of series and the span of the set, on the console and in
// the summary output file.
void report_single_series_years(const RunStorage& run, std::string_view when);
// Years or ages as a list of ranges: 3, 4, 5, 9 gives "3-5, 9".
std::string year_ranges(const std::vector<int>& years);
// Copies the prepared measurements into original_values.
void keep_prepared_data(RunStorage& run);
// The radial-growth question; with 1 every series (of both copies) is divided by its own mean.
void radial_growth(RunStorage& run);

}  // namespace fellstrand
