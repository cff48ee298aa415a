#include "fellstrand/selection.hpp"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "fellstrand/censored_files.hpp"
#include "fellstrand/censoring.hpp"
#include "runtime/console.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "toolkit/text_routines.hpp"

namespace fellstrand {

using runtime::kConsoleOut;
using runtime::console::line;
using sigfree::kMissing;
using sigfree::MAXNUM;
using sigfree::mxy;

namespace {

constexpr int kPromptColumn = 50;
// The values that the summary output file's five- and six-column fields (I5, I6) hold: a length
// or year of a censoring or truncation rule is written there, so one beyond is refused.
constexpr int kLeastFive = -9999;
constexpr int kGreatestFive = 99999;
constexpr int kLeastSix = -99999;
constexpr int kGreatestSix = 999999;

// A length or year read free-form ("1 23" reads as 1), asked again with its limits said until
// the summary file's field of that width holds it.
int ask_rule_value(std::string_view question, int low, int high) {
  return runtime::console::ask_free_integer(
      question, [low, high](int v) { return runtime::console::value_fits(v, low, high); }, "",
      kPromptColumn);
}
// Fewest values a truncated series may keep.
constexpr int kMinTruncatedLength = 20;

void show_menu() {
  line();
  line(" Series processing options (/ to exit):");
  runtime::write(kConsoleOut, "(1x,a,t45,a)", "All series processed as read in", "<1>");
  const char* const texts[6] = {
      "Keep series with MINIMUM SEGMENT length", "Keep series BEFORE a MAXIMUM start year",
      "Keep series AFTER a MINIMUM start year",  "Truncate BEFORE a MINIMUM start year",
      "Truncate AFTER a MAXIMUM end year",       "Keep series over a COMMON PERIOD only"};
  for (int k = 0; k < 6; ++k) runtime::write(kConsoleOut, "(1x,a,t46,i1)", texts[k], k + 2);
}

// The warning after a rule that no series meets, a selection refused; the menu is shown again
// after it.
void no_series_warning(const std::string& text, int value) {
  answer_refused();
  runtime::write(kConsoleOut, "(/,1x,a,a)", text, toolkit::full_integer(value, 5));
  line("    Try again or quit the program.");
  line();
  runtime::console::pause(" Hit Return to continue");
}

// The messages and the stop when a truncation leaves a series too short, or (a series lying
// wholly beyond the cut) without any value.
[[noreturn]] void too_short(const RunStorage& run, int i, bool before, int year, long long length) {
  if (length >= 1) {
    runtime::write(kConsoleOut, "(/,1x,a,a8,a,a,a,a,a)", "Series  ", run.series_ids(i).str(),
                   before ? "  truncation before " : "  truncation after ",
                   toolkit::full_integer(year, 4), " only leaves ",
                   toolkit::full_integer(length, 4), "  values for analysis.");
  } else {
    runtime::write(kConsoleOut, "(/,1x,a,a8,a,a)", "Series  ", run.series_ids(i).str(),
                   before ? "  lies wholly before " : "  lies wholly after ",
                   std::to_string(year) + ": the truncation leaves it no values.");
  }
  line();
  line(" Please evaluate your truncation choice and see if it is");
  line(" appropriate for your data. You might want to consider deleting");
  line(" these series from further analysis if you want to truncate.");
  runtime::stop(" Review your truncation choice!", 1);
}

int count_series(const RunStorage& run, const std::function<bool(int)>& rule) {
  int count = 0;
  for (int i = 1; i <= run.nser; ++i) count += rule(i) ? 1 : 0;
  return count;
}

// Censoring keeps the series that meet its rule in their order: their file positions follow them.
void keep_origins(RunStorage& run, const std::function<bool(int)>& rule) {
  int k = 0;
  for (int i = 1; i <= run.nser; ++i) {
    if (rule(i)) run.series_origin(++k) = run.series_origin(i);
  }
}

// The series set as the selection menu first finds it. Each choice made at the menu shown again
// starts from it, so that its censored data file, its summary line and the set it leaves describe
// that choice alone, not what an earlier choice left; "1" there keeps every series as read.
struct SetAtMenu {
  int nser = 0;
  int span = 0;
  std::vector<int> table;  // rows 1 to nser + 1 (the totals), three columns each
  std::vector<runtime::Text<8>> ids;
  std::vector<int> origins;
  std::vector<float> values;                       // each series' rings in turn
  runtime::Vec1<runtime::Text<100>> header_lines;  // a censored data file marks its rule in them
  int chron_first_year = 0;
  int chron_last_year = 0;
  int chron_years = 0;
};

int rings_of(const RunStorage& run, int i) {
  return run.series_table(i, 2) - run.series_table(i, 1) + 1;
}

SetAtMenu keep_set(const RunStorage& run) {
  SetAtMenu set;
  set.nser = run.nser;
  set.span = run.series_table(run.nser + 1, 2) - run.series_table(run.nser + 1, 1) + 1;
  for (int i = 1; i <= run.nser + 1; ++i) {
    for (int c = 1; c <= 3; ++c) set.table.push_back(run.series_table(i, c));
  }
  for (int i = 1; i <= run.nser; ++i) {
    set.ids.push_back(run.series_ids(i));
    set.origins.push_back(run.series_origin(i));
    for (int r = 1; r <= rings_of(run, i); ++r) set.values.push_back(run.series_values(r, i));
  }
  set.header_lines = run.header_lines;
  set.chron_first_year = run.chron_first_year;
  set.chron_last_year = run.chron_last_year;
  set.chron_years = run.chron_years;
  return set;
}

// Puts the kept set back: every series' rings, the rows after them over the set's span missing as
// they were, the table with its totals, the identifiers, file positions and header lines.
void restore_set(RunStorage& run, const SetAtMenu& set) {
  run.nser = set.nser;
  size_t t = 0;
  for (int i = 1; i <= set.nser + 1; ++i) {
    for (int c = 1; c <= 3; ++c) run.series_table(i, c) = set.table[t++];
  }
  size_t v = 0;
  for (int i = 1; i <= set.nser; ++i) {
    run.series_ids(i) = set.ids[static_cast<size_t>(i - 1)];
    run.series_origin(i) = set.origins[static_cast<size_t>(i - 1)];
    const int n = rings_of(run, i);
    for (int r = 1; r <= n; ++r) run.series_values(r, i) = set.values[v++];
    for (int r = n + 1; r <= set.span; ++r) run.series_values(r, i) = kMissing;
  }
  run.header_lines = set.header_lines;
  run.chron_first_year = set.chron_first_year;
  run.chron_last_year = set.chron_last_year;
  run.chron_years = set.chron_years;
}

}  // namespace

void xmean2(runtime::Span1<const float> x, int n, float& xbar) {
  if (n <= 0) {
    line();
    line(" error in xmean2: n=0");
    runtime::console::pause();
    runtime::stop("", 1);
  }
  float sum = 0.0f;
  for (int i = 1; i <= n; ++i) sum += x(i);
  xbar = sum / static_cast<float>(n);
}

// The year is any integer typed: the length it leaves is taken in 64 bits, so that a year far
// outside the data leaves a series too short (or no values) instead of a wrapped length.
void truncate_before(RunStorage& run, int year) {
  for (int i = 1; i <= run.nser; ++i) {
    const int first = run.series_table(i, 1);
    if (first >= year) continue;
    const int last = run.series_table(i, 2);
    const int old_length = last - first + 1;
    const long long kept = static_cast<long long>(last) - year + 1;
    if (kept < kMinTruncatedLength) too_short(run, i, true, year, kept);
    const int length = static_cast<int>(kept);
    const int shift = year - first;
    for (int r = 1; r <= length; ++r) run.series_values(r, i) = run.series_values(r + shift, i);
    for (int r = length + 1; r <= old_length; ++r) run.series_values(r, i) = kMissing;
    run.series_table(i, 1) = year;
    run.series_table(i, 3) = length;
    run.series_table(run.nser + 1, 1) = year;
  }
}

void truncate_after(RunStorage& run, int year) {
  for (int i = 1; i <= run.nser; ++i) {
    const int last = run.series_table(i, 2);
    if (last <= year) continue;
    const int first = run.series_table(i, 1);
    const int old_length = last - first + 1;
    const long long kept = static_cast<long long>(year) - first + 1;
    if (kept < kMinTruncatedLength) too_short(run, i, false, year, kept);
    const int length = static_cast<int>(kept);
    for (int r = length + 1; r <= old_length; ++r) run.series_values(r, i) = kMissing;
    run.series_table(i, 2) = year;
    run.series_table(i, 3) = length;
    run.series_table(run.nser + 1, 2) = year;
  }
}

namespace {

// A rule chosen at the selection menu and its values (a length or year; the common period's end
// year in value2).
struct Choice {
  char answer = '1';
  int value1 = 0;
  int value2 = 0;
};

// The menu until an answer is made and, for a rule, the rule made on the set with its new totals.
// Nothing is recorded yet: the set it leaves may still be refused.
Choice apply_choice(RunStorage& run) {
  for (;;) {
    show_menu();
    const std::string answer = ask_line(" ");
    const char choice = answer.empty() ? '1' : answer[0];
    if (choice == '/') runtime::stop("", 0);
    if (choice < '1' || choice > '7') {
      answer_refused();
      continue;
    }
    if (choice == '1') return Choice{choice, 0, 0};

    int value1 = 0;
    int value2 = 0;
    switch (choice) {
      case '2': {
        const int length =
            ask_rule_value(" Enter the MINIMUM segment length", kLeastFive, kGreatestFive);
        // A length that no series reaches would leave no series to process.
        const auto long_enough = [&](int i) { return run.series_table(i, 3) >= length; };
        if (count_series(run, long_enough) == 0) {
          no_series_warning("*** Warning: No series were found with a segment length of ", length);
          continue;
        }
        keep_origins(run, long_enough);
        cenbyseg(length, run.series_values, run.nser, run.series_table, run.series_ids, mxy,
                 MAXNUM);
        value1 = length;
        break;
      }
      case '3': {
        const int typed =
            ask_rule_value(" Enter the MAXIMUM starting year", kLeastFive, kGreatestFive);
        int year = typed;
        const auto early = [&](int i) { return run.series_table(i, 1) <= typed; };
        if (count_series(run, early) > 0) keep_origins(run, early);
        cenbyify(year, run.series_values, run.nser, run.series_table, run.series_ids, mxy, MAXNUM);
        if (year == 0) {
          no_series_warning("*** Warning: No series were found that start ON or BEFORE ", typed);
          continue;
        }
        value1 = year;
        break;
      }
      case '4': {
        const int typed =
            ask_rule_value(" Enter the MINIMUM start year", kLeastFive, kGreatestFive);
        int year = typed;
        const auto late = [&](int i) { return run.series_table(i, 1) >= typed; };
        if (count_series(run, late) > 0) keep_origins(run, late);
        cenayify(year, run.series_values, run.nser, run.series_table, run.series_ids, mxy, MAXNUM);
        if (year == 0) {
          no_series_warning("*** Warning: No series were found that start ON or AFTER ", typed);
          continue;
        }
        value1 = year;
        break;
      }
      case '5': {
        const int year = ask_rule_value(" Truncate series BEFORE a MINIMUM start year", kLeastFive,
                                        kGreatestFive);
        truncate_before(run, year);
        value1 = year;
        break;
      }
      case '6': {
        const int year =
            ask_rule_value(" Truncate series AFTER a MAXIMUM end year", kLeastFive, kGreatestFive);
        truncate_after(run, year);
        value1 = year;
        break;
      }
      default: {  // '7'
        int start = 0;
        int end = 0;
        for (;;) {
          start = ask_rule_value(" Enter the common start year", kLeastFive, kGreatestFive);
          if (!runtime::console::read_free_integer(ask_line(" Enter the common end year"), end) ||
              !runtime::console::value_fits(end, kLeastSix, kGreatestSix)) {
            answer_refused();
            continue;
          }
          if (start <= end) break;
          line(" The common start year must not be after the common end year.");
          answer_refused();
        }
        const auto covering = [&](int i) {
          return run.series_table(i, 1) <= start && run.series_table(i, 2) >= end;
        };
        if (count_series(run, covering) == 0) {
          no_series_warning("*** Warning: No series were found that cover the years from ", start);
          continue;
        }
        keep_origins(run, covering);
        cenbycom(start, end, run.series_values, run.nser, run.series_table, run.series_ids, mxy,
                 MAXNUM);
        value1 = start;
        value2 = end;
        break;
      }
    }
    run.chron_first_year = run.series_table(run.nser + 1, 1);
    run.chron_last_year = run.series_table(run.nser + 1, 2);
    run.chron_years = run.chron_last_year - run.chron_first_year + 1;
    if (choice == '5' || choice == '6') run.series_table(run.nser + 1, 3) = run.chron_years;
    return Choice{choice, value1, value2};
  }
}

// Records a rule that was run: its line in the summary output file and its censored data file.
// Answer 1 ran no rule and leaves no record.
void record_choice(RunStorage& run, const Choice& choice) {
  static const char* const kSummaryLines[] = {
      "DATA ARE CENSORED BY MINIMUM SEGMENT LENGTH: ",      // 2
      "DATA ARE CENSORED BY MAXIMUM START YEAR: ",          // 3
      "DATA ARE CENSORED BY MINIMUM START YEAR: ",          // 4
      "DATA ARE TRUNCATED BEFORE MINIMUM START YEAR: ",     // 5
      "DATA ARE TRUNCATED AFTER MAXIMUM END YEAR: ",        // 6
      "DATA ARE CENSORED BY COMMON START AND END YEARS: ",  // 7
  };
  if (choice.answer < '2' || choice.answer > '7') return;
  const char* const text = kSummaryLines[choice.answer - '2'];
  if (choice.answer == '7') {
    runtime::write(kSummaryUnit, "(1x,a,i5,i6)", text, choice.value1, choice.value2);
  } else {
    runtime::write(kSummaryUnit, "(1x,a,i5)", text, choice.value1);
  }
  const std::string not_written =
      savcen(choice.answer, choice.value1, choice.value2, run.series_values, run.year_work1,
             run.nser, run.series_table, run.series_ids, run.header_lines, run.data_file_name,
             kCensoredUnit, mxy, MAXNUM);
  if (!not_written.empty()) {
    runtime::write(kSummaryUnit, "(a)", not_written);
    run.file_not_written = true;
  }
}

}  // namespace

char select_series(RunStorage& run) {
  const Choice choice = apply_choice(run);
  record_choice(run, choice);
  return choice.answer;
}

std::string year_ranges(const std::vector<int>& years) {
  std::string text;
  for (size_t k = 0; k < years.size();) {
    size_t last = k;
    while (last + 1 < years.size() && years[last + 1] == years[last] + 1) ++last;
    if (!text.empty()) text += ", ";
    text += std::to_string(years[k]);
    if (last > k) text += "-" + std::to_string(years[last]);
    k = last + 1;
  }
  return text;
}

namespace {

bool every_series(int) { return true; }

// The first and last years of the series that `counted` admits (first after last when it admits
// none).
struct YearSpan {
  int first = 0;
  int last = -1;
};

YearSpan span_of_series(const RunStorage& run, const SeriesFilter& counted) {
  YearSpan span;
  bool any = false;
  for (int i = 1; i <= run.nser; ++i) {
    if (!counted(i)) continue;
    span.first = any ? std::min(span.first, run.series_table(i, 1)) : run.series_table(i, 1);
    span.last = any ? std::max(span.last, run.series_table(i, 2)) : run.series_table(i, 2);
    any = true;
  }
  return span;
}

// How many of the counted series cover each year of a span: depth[k] is the year first + k.
struct YearDepth {
  int first = 0;
  std::vector<int> depth;
};

// The depth of the series that `counted` admits (every series when it is empty) over the span the
// set would have once the others are left out: the data set's own span when every series is
// counted, else the years of the counted series.
YearDepth depth_of_years(const RunStorage& run, const SeriesFilter& counted) {
  const SeriesFilter rule = counted ? counted : SeriesFilter(every_series);
  YearSpan span{run.series_table(run.nser + 1, 1), run.series_table(run.nser + 1, 2)};
  if (count_series(run, rule) < run.nser) span = span_of_series(run, rule);
  YearDepth years{span.first, std::vector<int>(
                                  static_cast<size_t>(std::max(span.last - span.first + 1, 0)), 0)};
  for (int i = 1; i <= run.nser; ++i) {
    if (!rule(i)) continue;
    for (int y = std::max(run.series_table(i, 1), span.first);
         y <= std::min(run.series_table(i, 2), span.last); ++y) {
      ++years.depth[static_cast<size_t>(y - span.first)];
    }
  }
  return years;
}

bool only_zero_rings(const RunStorage& run, int i) {
  const int n = run.series_table(i, 2) - run.series_table(i, 1) + 1;
  for (int r = 1; r <= n; ++r) {
    if (run.series_values(r, i) != 0.0f) return false;
  }
  return true;
}

// Whether the set, once its series of zero rings are left out, covers every year of its span and
// some year with two or more series: what the selection asks of a set before it is kept, told
// before anything of the choice that made the set is recorded. A set of zero rings alone passes:
// leaving them out ends the run.
bool kept_after_zero_series(const RunStorage& run) {
  const SeriesFilter with_rings = [&run](int i) { return !only_zero_rings(run, i); };
  return count_series(run, with_rings) == 0 ||
         (uncovered_years(run, with_rings).empty() && !years_of_single_series(run, with_rings));
}

}  // namespace

std::vector<int> uncovered_years(const RunStorage& run, const SeriesFilter& counted) {
  const YearDepth covered = depth_of_years(run, counted);
  std::vector<int> years;
  for (size_t k = 0; k < covered.depth.size(); ++k) {
    if (covered.depth[k] == 0) years.push_back(covered.first + static_cast<int>(k));
  }
  return years;
}

void say_in_both(const std::string& text) {
  line();
  line(text);
  std::string upper = text;
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  runtime::write(kSummaryUnit, "(/,a)", upper);
}

int leave_out_series(RunStorage& run, const std::function<std::string(int)>& reason) {
  int kept = 0;
  for (int i = 1; i <= run.nser; ++i) {
    const int n = run.series_table(i, 2) - run.series_table(i, 1) + 1;
    const std::string why = reason(i);
    if (!why.empty()) {
      say_in_both(" Series " + run.series_ids(i).trimmed() + why + ": it is left out of the run.");
      continue;
    }
    ++kept;
    if (kept != i) {
      for (int c = 1; c <= 3; ++c) run.series_table(kept, c) = run.series_table(i, c);
      run.series_ids(kept) = run.series_ids(i);
      run.series_origin(kept) = run.series_origin(i);
      for (int r = 1; r <= n; ++r) run.series_values(r, kept) = run.series_values(r, i);
      for (int r = n + 1; r <= mxy; ++r) run.series_values(r, kept) = kMissing;
    }
  }
  if (kept == run.nser || kept == 0) return kept;
  for (int j = kept + 1; j <= run.nser; ++j) run.series_values.col(j).fill(kMissing);
  run.nser = kept;
  const auto [first, last] = span_of_series(run, every_series);
  run.series_table(kept + 1, 1) = first;
  run.series_table(kept + 1, 2) = last;
  run.series_table(kept + 1, 3) = last - first + 1;
  run.chron_first_year = first;
  run.chron_last_year = last;
  run.chron_years = last - first + 1;
  return kept;
}

void leave_out_zero_series(RunStorage& run) {
  const int kept = leave_out_series(run, [&run](int i) {
    return only_zero_rings(run, i) ? std::string(" has only zero rings (mean 0)") : std::string();
  });
  if (kept == 0) runtime::stop(" *** fellstrand: no series with a ring above zero is left ***", 1);
}

int leave_out_single_rings(RunStorage& run) {
  return leave_out_series(run, [&run](int i) {
    if (run.series_table(i, 2) > run.series_table(i, 1)) return std::string();
    return " has a single ring (" + std::to_string(run.series_table(i, 1)) +
           "), too few for any curve";
  });
}

bool years_of_single_series(const RunStorage& run, const SeriesFilter& counted) {
  const std::vector<int> depth = depth_of_years(run, counted).depth;
  return std::none_of(depth.begin(), depth.end(), [](int d) { return d >= 2; });
}

void report_single_series_years(const RunStorage& run, std::string_view when) {
  const int first = run.series_table(run.nser + 1, 1);
  const int last = run.series_table(run.nser + 1, 2);
  say_in_both(std::string(when) + " the data set holds " + std::to_string(run.nser) +
              " series over " + std::to_string(last - first + 1) + " years (" +
              std::to_string(first) + " to " + std::to_string(last) +
              "): no year is covered by two or more series, and a chronology needs them.");
}

bool select_usable_series(RunStorage& run) {
  const SetAtMenu as_read = keep_set(run);
  Choice choice = apply_choice(run);
  bool shown_again = false;
  for (;;) {
    // A choice whose set is refused leaves no record: the menu is shown again for another.
    const bool kept = kept_after_zero_series(run);
    if (kept) record_choice(run, choice);
    leave_out_zero_series(run);
    if (kept) return choice.answer != '1';
    const std::vector<int> years = uncovered_years(run);
    if (!years.empty()) {
      const std::string list = year_ranges(years);
      runtime::write(kConsoleOut, "(/,1x,a)",
                     "No series covers the years " + list + " of the data set.");
      runtime::write(kSummaryUnit, "(/,1x,a)",
                     "NO SERIES COVERS THE YEARS " + list + " OF THE DATA SET.");
      if (shown_again && choice.answer == '1') {
        runtime::stop(" *** fellstrand: no chronology can be built for the years " + list +
                          ": no series covers them ***",
                      1);
      }
      line(" Select the series so that every year is covered, or leave with /.");
    } else {
      // Every year is covered: the set was refused for having no year of two or more series.
      report_single_series_years(run, " After the selection");
      if (shown_again && choice.answer == '1') {
        runtime::stop(
            " *** fellstrand: no chronology can be built: no year is covered by two or more "
            "series ***",
            1);
      }
      line(" Select the series so that some years are covered by two or more, or leave with /.");
    }
    // The set the choice leaves is refused: the menu shown again must not take its first choice
    // for the user at the end of input. The first choice taken there at a first asking was no
    // answer of the user's: the menu's first choice taken again says why the run cannot go on.
    if (!runtime::console::input_ended()) answer_refused();
    restore_set(run, as_read);
    choice = apply_choice(run);
    shown_again = true;
  }
}

void keep_prepared_data(RunStorage& run) {
  for (int i = 1; i <= run.nser; ++i) {
    const int n = run.series_table(i, 2) - run.series_table(i, 1) + 1;
    for (int r = 1; r <= n; ++r) run.original_values(r, i) = run.series_values(r, i);
  }
}

void radial_growth(RunStorage& run) {
  static const char* const kReasons[20] = {
      " Trees that live long tend to grow more slowly than trees that",
      " die young. Back in time, the sample is made up more and more of",
      " the long-lived trees, so the mean ring width of the sample can",
      " decline back in time for that reason alone. Signal-free",
      " detrending tends to preserve such a decline in the chronology,",
      " where it looks like a change of growth over time.",
      " ",
      " Dividing each series by its own mean removes these differences",
      " in the level of growth between trees before any curve is fitted,",
      " so that every tree enters the chronology with the same mean.",
      " ",
      " The differences may however also carry a signal worth keeping:",
      " trees growing at one time may have grown faster or slower than",
      " trees growing at another time because the climate differed.",
      " Removing the differences removes that part of the signal too.",
      " ",
      " Leaving them in keeps the signal and the bias together; taking",
      " them out removes both. Which matters more depends on the data",
      " set and on the question it is to answer, and comparing the two",
      " chronologies shows how much the choice matters for this one.",
  };
  std::vector<std::string> lines;
  lines.emplace_back(" Remove radial growth differences between trees?");
  for (const char* reason : kReasons) lines.emplace_back(reason);
  lines.emplace_back("");
  lines.emplace_back(" So what now? If in doubt try both and compare!");
  lines.emplace_back("    Leave in radial growth differences  <0>");
  lines.emplace_back("    Take out radial growth differences   1 ");
  lines.emplace_back(" ");
  for (;;) {
    line();
    const int answer = ask_integer_width_as_typed(lines, 0);
    if (answer == 0) {
      runtime::write(kConsoleOut, "(/,1x,a)",
                     "Radial grwoth differences have been left in the data.");
      runtime::write(kSummaryUnit, "(/,1x,a)",
                     "RADIAL GRWOTH DIFFERENCES HAVE BEEN LEFT IN THE DATA.");
      return;
    }
    if (answer == 1) {
      for (int i = 1; i <= run.nser; ++i) {
        const int n = run.series_table(i, 2) - run.series_table(i, 1) + 1;
        for (int r = 1; r <= n; ++r) run.series_values(r, i) = run.original_values(r, i);
        float mean = 0.0f;
        xmean2(run.series_values.col(i), n, mean);
        // A series of zeros has no level to divide by; it is left as it is.
        if (mean == 0.0f) continue;
        for (int r = 1; r <= n; ++r) {
          run.series_values(r, i) = run.series_values(r, i) / mean;
          run.original_values(r, i) = run.series_values(r, i);
        }
      }
      runtime::write(kConsoleOut, "(/,1x,a)",
                     "Radial grwoth differences have been removed from the data.");
      runtime::write(kSummaryUnit, "(/,1x,a)",
                     "RADIAL GRWOTH DIFFERENCES HAVE BEEN REMOVED FROM THE DATA.");
      return;
    }
    runtime::write(kConsoleOut, "(/,1x,a)", "Zero or One, FOOL!");
    answer_refused();
  }
}

}  // namespace fellstrand
