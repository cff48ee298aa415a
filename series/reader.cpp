#include "series/reader.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "runtime/console.hpp"
#include "runtime/format.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "series/compact.hpp"
#include "series/cru.hpp"
#include "series/tucson.hpp"
#include "toolkit/blocks.hpp"
#include "toolkit/statistics.hpp"
#include "toolkit/text_routines.hpp"

namespace series {

namespace {

constexpr int kEndOfFile = -999;  // the readers' series counter after the end of the file
constexpr int kStatsColumns = 7;  // columns of series_stats that the reader fills
constexpr int kSummaryRows = 8;
constexpr int kTableHeadingEvery = 20;

enum class InputFormat { tucson_rings, tucson_index, cru, compact };

// The input format code as the driver sets it, in lower or upper case (mixed case is no code).
bool input_format(std::string_view code, InputFormat& format) {
  if (code == "mr" || code == "MR") {
    format = InputFormat::tucson_rings;
  } else if (code == "ir" || code == "IR") {
    format = InputFormat::tucson_index;
  } else if (code == "cr" || code == "CR") {
    format = InputFormat::cru;
  } else if (code == "cd" || code == "CD") {
    format = InputFormat::compact;
  } else {
    return false;
  }
  return true;
}

// The limit messages: console only, and the end of the data set.
[[noreturn]] void limit_stop(const std::string& message) {
  runtime::write(runtime::kConsoleOut, "(/1x,a)", message);
  runtime::end_data_set("", "beyond the program's limits");
}

// The header lines of a Tucson ring-width file, as the first series' read left them.
void write_header_lines(int out) {
  runtime::write(out, "(/2x,a)", "data header lines:");
  for (int k = 1; k <= 3; ++k) {
    const runtime::TextRef line = toolkit::commands.header_line(k);
    if (line.sub(1, 6) != "      ") runtime::write(out, "(2x,a)", line.trimmed());
  }
}

void write_gap_heading(int out, int transformation_option) {
  runtime::write(
      out, "(/1x,a)",
      "|------------ series gaps found based on any negative number found ------------|");
  if (transformation_option > 0) {
    runtime::write(out, "(1x,a)",
                   "      *** when data are transformed, zeros are also treated as missing ***");
  }
  runtime::write(out, "(/1x,a)",
                 "       series      ident      results of scans for gaps or missing values");
}

void write_raw_statistics(int out, int nser, runtime::Mat<int>& series_table,
                          runtime::Span1<runtime::Text<8>> series_ids,
                          runtime::Mat<float>& series_stats) {
  runtime::write(
      out, "(/1x,a)",
      "|------------------ statistics of raw tree-ring measurements ------------------|");
  for (int i = 1; i <= nser; ++i) {
    if (i == 1 || i % kTableHeadingEvery == 0) {
      runtime::write(out, "(/1x,a)",
                     "series   ident   frst   last   year    mean   stdev   skew   kurt   sens   "
                     "ac(1)");
    }
    const int first = series_table(i, toolkit::col::ify);
    const int last = series_table(i, toolkit::col::ily);
    runtime::write(out, "(t2,i5,3x,a7,i6,2i7,2f8.3,3f7.3,f8.3)", i, series_ids(i).sub(1, 7), first,
                   last, last - first + 1, series_stats(i, 2), series_stats(i, 3),
                   series_stats(i, 4), series_stats(i, 5), series_stats(i, 6), series_stats(i, 7));
  }
}

// Rows 1 to 8 of columns 1 to 7 of series_stats become the summary over the nser series.
void summarise(int nser, runtime::Span1<float> year_work1, runtime::Span1<int> valid_flags,
               runtime::Mat<float>& series_stats) {
  for (int i = 1; i <= nser; ++i) valid_flags(i) = 1;
  for (int c = 1; c <= kStatsColumns; ++c) {
    const runtime::Span1<float> column = series_stats.col(c);
    float mean, adev, sdev, var, skew, kurt, msens, ac1;
    toolkit::moment1(column, valid_flags, nser, mean, adev, sdev, var, skew, kurt, msens, ac1);
    float median, upper_hinge, lower_hinge, hspread, xmin, xmax;
    toolkit::mfs1(column, year_work1, valid_flags, nser, median, upper_hinge, lower_hinge, hspread,
                  xmin, xmax);
    const float summary[kSummaryRows] = {mean, sdev,        median,      hspread,
                                         xmin, lower_hinge, upper_hinge, xmax};
    for (int r = 1; r <= kSummaryRows; ++r) column(r) = summary[r - 1];
  }
}

void write_summary(int out, runtime::Mat<float>& series_stats) {
  runtime::write(out, "(t33,a)", "year    mean   stdev   skew   kurt   sens   ac(1)");
  for (int r = 1; r <= kSummaryRows; ++r) {
    // The mean number of present values is rounded, the other rows truncated.
    const float count = series_stats(r, 1);
    const int shown = static_cast<int>(r == 1 ? count + 0.5f : count);
    runtime::write(out, "(t2,a,t33,i4,2f8.3,3f7.3,f8.3)",
                   toolkit::kSummaryLabels[static_cast<size_t>(r - 1)], shown, series_stats(r, 2),
                   series_stats(r, 3), series_stats(r, 4), series_stats(r, 5), series_stats(r, 6),
                   series_stats(r, 7));
  }
}

}  // namespace

void trread(runtime::Mat<float>& series_values, runtime::Span1<float> year_work1,
            runtime::Span1<int> valid_flags, int& nser, runtime::Mat<int>& series_table,
            runtime::TextRef chron_name, runtime::Span1<runtime::Text<8>> series_ids,
            int year_limit, int series_limit, runtime::TextRef data_title, float& data_summary_stat,
            runtime::Mat<float>& series_stats, int& gap_series_count) {
  using toolkit::col::ify;
  using toolkit::col::ily;
  const int transformation_option = toolkit::icom(3);
  const int printout_option = toolkit::icom(17);
  const int data = toolkit::logunits(2);
  const int out = toolkit::logunits(3);
  const bool batch = toolkit::commands.batch_mode();

  InputFormat format = InputFormat::tucson_rings;
  const std::string code(toolkit::commands.input_format_code().view());
  if (!input_format(code, format)) {
    runtime::fatal(" *** unknown input format code \"" + code +
                   "\": expected mr, ir, cr or cd ***");
  }

  // The run's series store is cleared only in the columns the previous data set used.
  const bool run_store = &series_values == &toolkit::tsi1.series_values;
  if (run_store) {
    toolkit::tsi1.clear_values();
    toolkit::tsi1.file_series.clear();
  } else {
    series_values.fill(toolkit::kMissing);
  }
  nser = 0;
  gap_series_count = 0;
  int counter = 0;
  int earliest = 9999;
  int latest = -9999;
  runtime::Text<100> title;       // the title met by the last reader call
  runtime::Text<100> file_title;  // the first title met in the file
  runtime::write(
      out, "(/1x,a)",
      "|------------------- tree-ring series read in for processing ------------------|");

  for (;;) {
    toolkit::blank(chron_name);
    int first_year = 0;
    int n = 0;
    switch (format) {
      case InputFormat::tucson_rings:
        trrw(chron_name, first_year, n, year_work1, valid_flags, counter, data, 0, "mr", title,
             "   ", year_limit, toolkit::commands.at(88, 387));
        if (counter == 1) write_header_lines(out);
        break;
      case InputFormat::tucson_index:
        // An identifier of asterisks keeps the index reader from storing sample depths.
        chron_name.assign("********");
        trrw(chron_name, first_year, n, year_work1, valid_flags, counter, data, 0, "ir", title,
             "   ", year_limit, toolkit::commands.at(88, 387));
        break;
      case InputFormat::cru:
        rinfrn(chron_name, first_year, n, year_work1, valid_flags, counter, data, title,
               year_limit);
        break;
      case InputFormat::compact:
        cdf(chron_name, year_work1, first_year, n, counter, data, year_limit, title);
        break;
    }
    if (counter == kEndOfFile) break;
    if (runtime::trim(file_title.view()).empty()) file_title = title.view();

    if (n >= 1 &&
        (first_year < kEarliestYear || static_cast<long long>(first_year) + n - 1 > kLatestYear)) {
      limit_stop(runtime::write_text(
          "('*** series ',a8,' runs from',i11,' to',i11,': years must lie within',i9,' and',i9,"
          "' ***')",
          chron_name.view(), first_year, static_cast<long long>(first_year) + n - 1, kEarliestYear,
          kLatestYear));
    }
    if (n > year_limit) {
      limit_stop(runtime::write_text(
          "('*** series read in exceeds maximum allowable length: ',a8,2x,a,' > ',a,' max ***')",
          chron_name.view(), toolkit::full_integer(n, 5), toolkit::full_integer(year_limit, 5)));
    }
    if (counter > series_limit) {
      limit_stop("*** number of series exceeds maximum allowed: " + std::to_string(series_limit) +
                 " max ***");
    }
    if (run_store) {
      toolkit::tsi1.file_series.push_back({chron_name.view(), first_year, first_year + n - 1, 0});
    }
    // A series without values has no place in the store; it keeps its place in the file's
    // numbering, by which batch mode matches series to rows of the batch detail file.
    if (n < 1) {
      const std::string message = runtime::write_text(
          "('*** series ',a8,' has no values and is skipped ***')", chron_name.view());
      runtime::write(runtime::kConsoleOut, "(/1x,a)", message);
      runtime::write(out, "(/1x,a)", message);
      continue;
    }

    if (batch) {
      const int k = counter;
      if (series_table(k, toolkit::col::icu) != 1) continue;
      ++nser;
      for (int c = toolkit::col::yfp; c <= toolkit::col::ics; ++c) {
        series_table(nser, c) = series_table(k, c);
      }
    } else {
      ++nser;
    }
    if (run_store) toolkit::tsi1.file_series.back().column = nser;
    series_ids(nser) = chron_name.view();
    series_table(nser, ify) = first_year;
    series_table(nser, ily) = first_year + n - 1;

    // The data set's title: the one met while reading its first kept series, or, when that
    // read met none (series before it were skipped or dropped), the file's first title.
    if (nser == 1) {
      toolkit::blank(data_title);
      const bool met_title = !runtime::trim(title.view()).empty();
      data_title.assign(met_title ? title.view() : file_title.view());
    }
    // The span starts from the first kept series, not from fixed years, so that a data set
    // wholly before -9999 or after 9999 keeps its own first and last year.
    earliest = nser == 1 ? first_year : std::min(earliest, first_year);
    latest = nser == 1 ? first_year + n - 1 : std::max(latest, first_year + n - 1);
    if (nser == 1) write_gap_heading(out, transformation_option);

    int n_missing = 0;
    mia(year_work1, series_ids(nser), nser, valid_flags, n, n_missing, first_year,
        transformation_option, out);
    if (n_missing > 0) ++gap_series_count;

    if (run_store) toolkit::tsi1.use_columns(nser);
    const runtime::Span1<float> column = series_values.col(nser);
    for (int r = 1; r <= n; ++r) column(r) = year_work1(r);

    float mean, adev, sdev, var, skew, kurt, msens, ac1;
    toolkit::moment1(year_work1, valid_flags, n, mean, adev, sdev, var, skew, kurt, msens, ac1);
    const float stats[kStatsColumns] = {
        static_cast<float>(n - n_missing), mean, sdev, skew, kurt, msens, ac1};
    for (int c = 1; c <= kStatsColumns; ++c) series_stats(nser, c) = stats[c - 1];
  }

  if (nser < 1) {
    runtime::console::line(" *** nc .le. 0 after reading tree-ring data");
    // A file whose lines end with a carriage return alone reads as one line: said, as the reason.
    end_unread(runtime::lone_carriage_returns_note(data), "no series read");
  }
  if (gap_series_count == 0) runtime::write(out, "(/t28,a)", "--- no gaps in data found ---");

  const int span = latest - earliest + 1;
  series_table(nser + 1, ify) = earliest;
  series_table(nser + 1, ily) = latest;

  if (printout_option > 1) {
    write_raw_statistics(out, nser, series_table, series_ids, series_stats);
  }
  runtime::write(runtime::kConsoleOut, "(/1x,i6,' series from',a,' to',a,a,' years')", nser,
                 toolkit::full_integer(earliest, 7), toolkit::full_integer(latest, 7),
                 toolkit::full_integer(static_cast<long long>(latest) - earliest + 1, 8));
  runtime::write(out, "(/t8,'number of series read in: ',i4,'   from',a,'  to',a,a,' years')", nser,
                 toolkit::full_integer(earliest, 7), toolkit::full_integer(latest, 7),
                 toolkit::full_integer(static_cast<long long>(latest) - earliest + 1, 8));

  if (nser == 1) {
    // The later steps scale their plots of raw values by the largest series mean: with one
    // series, its own.
    data_summary_stat = series_stats(1, 2);
    return;
  }

  runtime::write(
      out, "(/1x,a/)",
      "|---------------- summary of raw tree-ring series statistics ------------------|");
  if (span > year_limit) {
    limit_stop(runtime::write_text(
        "('*** total series length exceeds maximum allowable length: ',a,' > ',a,' max ***')",
        toolkit::full_integer(span, 6), toolkit::full_integer(year_limit, 6)));
  }
  summarise(nser, year_work1, valid_flags, series_stats);
  data_summary_stat = series_stats(8, 2);
  write_summary(out, series_stats);
}

void mia(runtime::Span1<const float> x, runtime::TextRef id, int series_no,
         runtime::Span1<int> valid_flags, int n, int& n_missing, int first_year,
         int transform_settings, int unit) {
  n_missing = 0;
  for (int i = 1; i <= n; ++i) {
    const bool missing = transform_settings > 0 ? x(i) <= 0.0f : x(i) < 0.0f;
    valid_flags(i) = missing ? 0 : 1;
    if (missing) ++n_missing;
  }
  if (n_missing == 0) return;

  // Every gap, a maximal run of missing years, as the pair of its first and last year; a series
  // can have up to (n + 1) / 2 of them and every one is listed.
  std::vector<int> gaps;
  for (int i = 1; i <= n; ++i) {
    if (valid_flags(i) != 0) continue;
    if (i == 1 || valid_flags(i - 1) != 0) gaps.push_back(first_year + i - 1);
    if (i == n || valid_flags(i + 1) != 0) gaps.push_back(first_year + i - 1);
  }
  runtime::write(unit, "(i12,7x,a8,7x,'missing values found:',i4,' in',i4,' gaps')", series_no,
                 id.view(), n_missing, static_cast<int>(gaps.size() / 2));
  runtime::write(unit, "((13x,'/',4(i5,1x,i5,' /')))", gaps);
  runtime::write(unit, "(7x,68('-'))");
}

void align_calendar(runtime::Mat<float>& series_values, int nser, runtime::Mat<int>& series_table) {
  using toolkit::col::ify;
  using toolkit::col::ily;
  const int first = series_table(nser + 1, ify);
  for (int i = 1; i <= nser; ++i) {
    const int n = series_table(i, ily) - series_table(i, ify) + 1;
    const int d = series_table(i, ify) - first;
    if (d < 0 || n < 0 || d + n > series_values.rows()) {
      runtime::fatal(runtime::write_text(
          "(1x,'*** series',i5,' (',a,' to',a,') does not fit the data set from',a,' ***')", i,
          toolkit::full_integer(series_table(i, ify), 6),
          toolkit::full_integer(series_table(i, ily), 6), toolkit::full_integer(first, 6)));
    }
    const runtime::Span1<float> column = series_values.col(i);
    for (int r = n; r >= 1; --r) column(d + r) = column(r);
    for (int r = 1; r <= d; ++r) column(r) = toolkit::kMissing;
  }
}

void end_unread(const std::string& note, std::string_view reason) {
  if (note.empty()) runtime::end_data_set("", reason);
  runtime::console::line(note);
  runtime::end_data_set("", std::string(reason) + ": its lines end with a carriage return alone");
}

}  // namespace series
