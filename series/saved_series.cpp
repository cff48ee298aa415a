/*
 * Writes the saved series of the store to the scratch unit in the layout that option 18 picks.
 * open_saved_series creates the file and, for the Tucson and CRU layouts, copies the header lines.
 * sis then reads the same option again and hands the work to one of two helpers. save_one_by_one
 * passes each flagged series, starting at its calendar row, to a format writer. save_columns
 * builds one year-by-series table instead. The header lines and the body match only when option 18
 * is the same at both calls.
 */
#include "series/saved_series.hpp"

#include <algorithm>
#include <vector>

#include "runtime/format.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "series/compact.hpp"
#include "series/tucson.hpp"
#include "toolkit/blocks.hpp"

namespace series {

namespace {

// Layouts of option 18.
constexpr int kTucsonRings = 1;
constexpr int kTucsonIndex = 2;
constexpr int kCru = 3;
constexpr int kCompact = 4;
constexpr int kSpaceColumns = 5;
constexpr int kTabColumns = 6;
constexpr int kCommaColumns = 7;

// A missing value as f8.4 writes it, and what the blank-separated table shows in its place.
constexpr std::string_view kMissingField = " -9.9900";
// Both strings are eight characters long, so the replacement keeps every column of the table in
// place.
constexpr std::string_view kMissingShown = "   .    ";

// Layouts 1 to 4: one series after another through the format writers.
void save_one_by_one(int layout, runtime::Mat<float>& series_values,
                     runtime::Span1<float> year_work1, int nser, runtime::Mat<int>& series_table,
                     runtime::Span1<const runtime::Text<8>> series_ids,
                     runtime::Span1<int> valid_flags, int year_dimension,
                     std::string_view kind_text) {
  using toolkit::col::ify;
  using toolkit::col::ily;
  const int unit = toolkit::logunits(6);
  const int first = series_table(nser + 1, ify);
  const runtime::Text<3> tag(kind_text);
  for (int i = 1; i <= nser; ++i) {
    if (series_table(i, toolkit::col::ics) != 1) continue;
    int first_year = series_table(i, ify);
    int n = series_table(i, ily) - first_year + 1;
    // This is the series' first row in the calendar layout that align_calendar leaves. For
    // example, if the data set starts in 1900 and the series in 1905, r0 = 1905 - 1900 + 1 = 6, so
    // values(1) is row 6.
    const int r0 = first_year - first + 1;
    const runtime::Span1<float> values = series_values.col(i, r0);
    int counter = 0;
    runtime::Text<8> id = series_ids(i);
    runtime::Text<100> title;
    switch (layout) {
      case kTucsonRings:
        trrw(id, first_year, n, values, valid_flags, counter, unit, 0, "mw", title, tag.view(),
             year_dimension, toolkit::commands.at(88, 387));
        break;
      case kTucsonIndex:
      case kCru:
        for (int k = 1; k <= n; ++k) {
          // The series is copied into year_work1, and negatives are clamped to zero with every
          // flag set to 1. The index and CRU writers therefore see every year as present, and the
          // store itself stays unchanged.
          year_work1(k) = values(k) < 0.0f ? 0.0f : values(k);
          valid_flags(k) = 1;
        }
        trrw(id, first_year, n, year_work1, valid_flags, counter, unit, 0,
             layout == kCru ? "cr" : "iw", title, tag.view(), year_dimension,
             toolkit::commands.at(88, 387));
        break;
      case kCompact:
        datw(series_ids(i).view(), values, valid_flags, n, first_year, unit, tag.view(),
             year_dimension);
        break;
      default:
        break;
    }
  }
}

// Layouts 5 to 7: one table, a column per saved series.
void save_columns(int layout, runtime::Mat<float>& series_values, int nser,
                  runtime::Mat<int>& series_table,
                  runtime::Span1<const runtime::Text<8>> series_ids,
                  runtime::Span1<int> series_marks) {
  using toolkit::col::ify;
  using toolkit::col::ily;
  // The refusal comes before the file gets any line from this call, so a store that is too large
  // leaves only what open_saved_series wrote.
  if (nser > kMaxColumnSeries) {
    runtime::write(runtime::kConsoleOut, "(/1x,a)",
                   "*** too many series to store in column mode ***");
    return;
  }
  const int unit = toolkit::logunits(6);
  const std::string_view separator = layout == kSpaceColumns ? " "
                                     : layout == kTabColumns ? "\t"
                                                             : ",";
  int k = 0;
  int earliest = 0;
  int latest = 0;
  // k counts the saved series, and series_marks(j) records the store column of table column j. The
  // span covers only the saved series, not the whole data set.
  for (int i = 1; i <= nser; ++i) {
    if (series_table(i, toolkit::col::ics) != 1) continue;
    ++k;
    series_marks(k) = i;
    earliest = k == 1 ? series_table(i, ify) : std::min(earliest, series_table(i, ify));
    latest = k == 1 ? series_table(i, ily) : std::max(latest, series_table(i, ily));
  }
  // With no series flagged for saving, not even the header line is written.
  if (k == 0) return;

  std::vector<runtime::OutItem> items;
  if (layout == kSpaceColumns) {
    for (int j = 1; j <= k; ++j) items.emplace_back(series_ids(series_marks(j)).view());
    // The repeat count of 5001 is above kMaxColumnSeries, so every identifier fits on the single
    // header record.
    runtime::write_items(unit, runtime::cached_format("('  year',5001(1x,a8))"), items);
  } else {
    for (int j = 1; j <= k; ++j) {
      items.emplace_back(separator);
      items.emplace_back(series_ids(series_marks(j)).view());
    }
    runtime::write_items(unit, runtime::cached_format("(' year',5001(a,a8))"), items);
  }

  const int first = series_table(nser + 1, ify);
  const runtime::Format& row_format = runtime::cached_format("(i6,5001(a,f8.4))");
  for (int year = earliest; year <= latest; ++year) {
    items.clear();
    items.emplace_back(static_cast<long long>(year));
    // Rows are counted from the data set's first year. For example, if the data set starts in
    // 1900, the year 1950 is row 51 of every column.
    const int row = year - first + 1;
    for (int j = 1; j <= k; ++j) {
      items.emplace_back(separator);
      items.emplace_back(static_cast<double>(series_values(row, series_marks(j))));
    }
    // The row is formatted as a single record first so that, in the blank-separated layout, every
    // missing-code field can be found as text and overwritten in place.
    std::string line = runtime::format_write(row_format, items).records.front();
    if (layout == kSpaceColumns) {
      for (size_t p = 0; p + kMissingField.size() <= line.size(); ++p) {
        if (line.compare(p, kMissingField.size(), kMissingField) == 0) {
          line.replace(p, kMissingShown.size(), kMissingShown);
        }
      }
    }
    runtime::write(unit, "(a)", line);
  }
}

}  // namespace

void sis(runtime::Mat<float>& series_values, runtime::Span1<float> year_work1, int nser,
         runtime::Mat<int>& series_table, runtime::Span1<const runtime::Text<8>> series_ids,
         runtime::Span1<int> valid_flags, runtime::Span1<int> series_marks,
         runtime::TextRef /*data_title*/, int year_dimension, int /*series_dimension*/,
         std::string_view kind_text) {
  const int layout = toolkit::icom(18);
  if (layout >= kTucsonRings && layout <= kCompact) {
    save_one_by_one(layout, series_values, year_work1, nser, series_table, series_ids, valid_flags,
                    year_dimension, kind_text);
  } else if (layout >= kSpaceColumns && layout <= kCommaColumns) {
    save_columns(layout, series_values, nser, series_table, series_ids, series_marks);
  }
}

std::string open_saved_series(std::string_view prefix, std::string_view suffix,
                              runtime::TextRef header_lines) {
  const std::string name = runtime::file_name(prefix, suffix);
  const int unit = toolkit::logunits(6);
  runtime::create_file(unit, name);
  const int layout = toolkit::icom(18);
  // Only the Tucson and CRU layouts begin with header lines; each line is taken as a fixed slice
  // of kHeaderLineLength characters from header_lines.
  if (layout >= kTucsonRings && layout <= kCru) {
    for (int k = 1; k <= 3; ++k) {
      runtime::write(unit, "(a)",
                     header_lines.sub((k - 1) * kHeaderLineLength + 1, k * kHeaderLineLength));
    }
  }
  return name;
}

}  // namespace series
