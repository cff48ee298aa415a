#include "sigfree/time_span.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "runtime/console.hpp"
#include "runtime/format.hpp"
#include "runtime/io.hpp"

namespace sigfree {

namespace {

using runtime::Span1;

void console_write_stars() { runtime::console::line(std::string(20, ' ') + std::string(42, '*')); }

}  // namespace

void comint([[maybe_unused]] int maxnum, Span1<const int> first_years,
            Span1<const runtime::Text<8>> series_ids, Span1<const int> lengths, int n) {
  // Time span of the set.
  int span_first = 32000;
  int span_last = -32000;
  for (int i = 1; i <= n; ++i) {
    span_first = std::min(span_first, first_years(i));
    span_last = std::max(span_last, first_years(i) + lengths(i) - 1);
  }

  // Sort records (last year, 9001 - first year, length, first year, n, identifier), in descending
  // order of their text by selection sort: for equal years this puts the latest last year first,
  // then the earliest first year.
  std::vector<std::string> records(static_cast<size_t>(std::max(n, 0)));
  for (int i = 1; i <= n; ++i) {
    const int last = first_years(i) + lengths(i) - 1;
    records[i - 1] = runtime::write_text("(5i5,2x,a8,5x)", last, 9001 - first_years(i), lengths(i),
                                         first_years(i), n, series_ids(i));
  }
  for (int j = 0; j < n; ++j) {
    int best = j;
    for (int k = j + 1; k < n; ++k) {
      if (records[k] > records[best]) best = k;
    }
    std::swap(records[j], records[best]);
  }

  // Read back each record's last and first year; a year that did not fit its five positions
  // reads as an error and ends the report.
  std::vector<int> first(static_cast<size_t>(n) + 1), last(static_cast<size_t>(n) + 1);
  for (int j = 1; j <= n; ++j) {
    const std::string& record = records[j - 1];
    if (runtime::read_text(record, "(i5,10x,i5)", last[j], first[j]) != runtime::IoStatus::ok) {
      runtime::console::line(" " + record);
      runtime::console::line(" error reading sqc)");
      return;
    }
  }
  std::vector<int> ends;
  for (int j = 1; j <= n; ++j) {
    if (ends.empty() || last[j] != ends.back()) ends.push_back(last[j]);
  }

  // Optimum common interval: the interval from a series' first year to a distinct last year that
  // holds the most rings of the series covering all of it; the first found wins a tie.
  int best_start = 0, best_end = 0, best_years = 0, best_series = 0;
  long long best_rings = 0;
  for (const int e : ends) {
    for (int j = 1; j <= n; ++j) {
      const int s = first[j];
      const int w = e - s + 1;
      int c = 0;
      for (int k = 1; k <= n; ++k) {
        if (first[k] <= s && last[k] >= e) ++c;
      }
      const long long rings = static_cast<long long>(c) * w;
      if (rings > best_rings) {
        best_start = s, best_end = e, best_years = w, best_series = c, best_rings = rings;
      }
    }
  }

  constexpr int out = runtime::kConsoleOut;
  runtime::console::line();
  console_write_stars();
  runtime::write(out, "(19x,a,i5,a,i5)", " **  Time span of chronology: ", span_first, " to",
                 span_last);
  runtime::write(out, "(19x,a,i13)", " **  length =               : ", span_last - span_first + 1);
  runtime::write(out, "(19x,a,i6)", " **  Number of series in chronology: ", n);
  runtime::write(out, "(19x,a,i5,a,i5)", " **  Optimum common interval: ", best_start, " to",
                 best_end);
  runtime::write(out, "(19x,a,i12)", " **  Number of years included: ", best_years);
  runtime::write(out, "(19x,a,i7/19x,a,i7)", " **  Number of Series included:     ", best_series,
                 " **  Number of rings:               ", best_rings);
  runtime::write(out, "(19x,a,i12)", " **  Length of longest Series: ", maximum(lengths, n));
  runtime::write(out, "(19x,a,i11)", " **  Length of shortest Series: ", minimum(lengths, n));
  console_write_stars();
}

int minimum(Span1<const int> v, int n) {
  int result = v(1);
  for (int i = 2; i <= n; ++i) result = std::min(result, v(i));
  return result;
}

int maximum(Span1<const int> v, int n) {
  int result = v(1);
  for (int i = 2; i <= n; ++i) result = std::max(result, v(i));
  return result;
}

}  // namespace sigfree
