// Reading a data set into the series store: every series of the open data file in one of the four
// input formats, with its gap scan, its raw statistics and a summary over the series; and the
// re-layout of the store onto the data set's calendar rows that every later step works on.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "runtime/array.hpp"
#include "runtime/format.hpp"
#include "runtime/record_checks.hpp"
#include "runtime/text.hpp"

namespace series {

// The range of years a series may cover: what the eight-column year fields of the compact and
// self-describing layouts hold. Checked as each series is read, so that no year, span or age
// computed from a file's years can leave the range of the integers.
constexpr int kEarliestYear = -9999999;
constexpr int kLatestYear = 99999999;

// Reads the whole data set open on unit 10, in the layout of the input format code (text option
// block positions 21-22: "mr", "ir", "cr" or "cd", or the same in upper case), into the series
// store: series i in rows 1 to n of column i of `series_values`, its first and last year in
// columns ify and ily of row i of `series_table`, its identifier in `series_ids`(i); row nser+1
// gets the data set's earliest first and latest last year. Every element of `series_values` is
// set to the missing code first. In batch mode (batch answer "y" or "Y") the k-th series of the
// file is kept only when icu of row k is 1, and its row's columns yfp to ics move up with it. A
// series with no values is reported by identifier and skipped; it still counts as a series of
// the file. Read into the run's store, every series of the file, kept or not, is listed in
// toolkit::tsi1.file_series.
//
// Reports go to the general output file (unit 11): the header lines of a Tucson ring-width file,
// the gap scan of every series, the raw statistics table (printout option above 1), the counts
// and span, and with more than one series the summary. On return `series_stats` holds, per
// series, the number of present values, mean, standard deviation, skewness, kurtosis, mean
// sensitivity and lag-1 autocorrelation in columns 1 to 7, with rows 1 to 8 replaced by the
// summary (mean, deviation, median, interquartile range, minimum, hinges, maximum) when there is
// more than one series; `data_summary_stat` is the largest series mean (the series' own mean for
// one series); `gap_series_count` the number of series with a missing value; `data_title` the
// title met while reading the first kept series (or, when that read met none, the file's first
// title); `chron_name`, `year_work1` and `valid_flags` are scratch.
//
// A series whose years leave kEarliestYear..kLatestYear, a series longer than `year_limit`, more
// than `series_limit` series in the file, a data-set span longer than `year_limit`, no series kept
// and an unknown format code end the program with a message on the console. `year_limit` and
// `series_limit` are the leading dimensions of `series_values` and `series_stats`; `series_table`
// has series_limit + 2 rows.
void trread(runtime::Mat<float>& series_values, runtime::Span1<float> year_work1,
            runtime::Span1<int> valid_flags, int& nser, runtime::Mat<int>& series_table,
            runtime::TextRef chron_name, runtime::Span1<runtime::Text<8>> series_ids,
            int year_limit, int series_limit, runtime::TextRef data_title, float& data_summary_stat,
            runtime::Mat<float>& series_stats, int& gap_series_count);

// Gap scan of one series of n values x from `first_year`: valid_flags(i) becomes 0 for a missing
// value and 1 otherwise, and `n_missing` their number. A value is missing when it is below zero,
// or, when `transform_settings` (the transformation option) is above 0, when it is zero or below,
// since no transformation can take it. With missing values, the series' line (number, identifier,
// counts of missing values and of gaps), every gap as the pair of its first and last year, four to
// a line, and a rule are written to `unit`. The values are not changed.
void mia(runtime::Span1<const float> x, runtime::TextRef id, int series_no,
         runtime::Span1<int> valid_flags, int n, int& n_missing, int first_year,
         int transform_settings, int unit);

// Moves every series of the store from rows 1 to n of its column (as trread leaves it) onto the
// data set's calendar rows: with F the data set's first year (ify of row nser+1), series i moves
// down by ify(i) - F rows and the rows above it become the missing code, so that row r of every
// column holds the year F + r - 1. A series that would not fit its column ends the program.
void align_calendar(runtime::Mat<float>& series_values, int nser, runtime::Mat<int>& series_table);

// ---- records that do not belong to the series being read ----
//
// Every reader of a series file checks each record after a series' first against what its place
// requires (the series' identifier, the year that follows the values read so far, a filled field
// for every value) and refuses one that is not, with the checks and the refusal that both
// programs' readers share (runtime/record_checks).
using runtime::read_traced;
using runtime::refuse_blank_values;
using runtime::refuse_record;
using runtime::series_name;
using runtime::ValueField;

// Ends the data set whose series file could not be read, with `reason`; `note` (from
// runtime::lone_carriage_returns_note) says first where the file's lines end with a carriage
// return alone, and the reason then says so too.
[[noreturn]] void end_unread(const std::string& note, std::string_view reason);

}  // namespace series
