// kalder's shared blocks: the option block `icommands` (its words `icom`), the text option block
// `commands`, the unit table `logunits`, the series store `tsi1` and the chronology store `tsi2`.
// Each is one global object; reset() gives its start-of-run state.
#pragma once

#include <array>
#include <vector>

#include "runtime/array.hpp"
#include "runtime/text.hpp"

namespace toolkit {

// Limits of kalder's data sets.
constexpr int kMaxYears = 5001;
constexpr int kMaxSeries = 1501;
// The code of an absent value inside kalder.
constexpr float kMissing = -9.99f;

// The option block: 151 integer words. Menu option k (1 to 20) keeps its values in the words k,
// k+30, k+60, k+90 and k+120; word 151 is the detrending pass (0 before, 1 first, 2 second).
struct ICommands {
  static constexpr int kWords = 151;
  std::array<int, kWords> words{};

  int& icom(int k) {
    runtime::check_index(k, 1, kWords);
    return words[static_cast<size_t>(k - 1)];
  }
  // Start of run: every word 0 (the plot flags 32 and 140 among them). The option defaults are
  // set by the run time menu.
  void reset();
};
extern ICommands icommands;

// icom(k): word k of the option block.
inline int& icom(int k) { return icommands.icom(k); }

// The text option block: 387 characters in use; the accessors give its named positions.
struct Commands {
  static constexpr int kLength = 387;
  runtime::Text<kLength> text;

  Commands() { reset(); }
  runtime::TextRef at(int first, int last) {
    return runtime::TextRef(text.ref().data() + (first - 1), last - first + 1);
  }
  runtime::TextRef answer() { return at(1, 1); }
  runtime::TextRef saved_mask() { return at(2, 9); }
  runtime::TextRef mask() { return at(10, 17); }  // the site-tree-core mask
  runtime::TextRef plot_code() { return at(18, 18); }
  runtime::TextRef continue_answer() { return at(19, 19); }
  runtime::TextRef batch_answer() { return at(20, 20); }
  runtime::TextRef input_format_code() { return at(21, 22); }
  runtime::TextRef output_format_code() { return at(23, 24); }
  runtime::TextRef saved_input_format_code() { return at(25, 26); }
  runtime::TextRef second_answer() { return at(27, 27); }
  runtime::TextRef file_prefix() { return at(28, 87); }
  // Header line k (1 to 3) of the data file, 100 characters.
  runtime::TextRef header_line(int k) {
    runtime::check_index(k, 1, 3);
    return at(88 + 100 * (k - 1), 187 + 100 * (k - 1));
  }
  // True in batch mode (batch answer "y" or "Y").
  bool batch_mode() { return runtime::same_letter(text(20), 'y'); }

  // Start of run: all blank (the mask among them), plot code "2", second answer "n".
  void reset();
};
extern Commands commands;

// The unit table: entry k (1 to 23) holds the unit number; units 9 to 21 and 30 to 39.
struct LogUnits {
  static constexpr int kEntries = 23;
  std::array<int, kEntries> units{};

  LogUnits() { reset(); }

  int operator()(int k) const {
    runtime::check_index(k, 1, kEntries);
    return units[static_cast<size_t>(k - 1)];
  }
  void reset();
};
extern LogUnits logunits;

// Named entries of the unit table.
namespace unit {
constexpr int kDataFile = 10;       // entry 2: the data file
constexpr int kGeneralOutput = 11;  // entry 3: the general output file
constexpr int kTabTable = 12;       // entry 4: the tab-delimited table
constexpr int kChronology = 13;     // entry 5: the chronology file
constexpr int kScratch = 14;        // entry 6: one saved, curve, weights or scratch file at a time
constexpr int kPithCopy = 15;       // entry 7: copy of the pith offset file
constexpr int kTemp = 16;           // entry 8: "index.tmp", "rob.tmp", "res.tmp"
constexpr int kErrorFile = 17;      // entry 9: the error file
constexpr int kFirstGeneric = 30;   // entries 14 to 23: units 30 to 39, the run's generic files
constexpr int kLastGeneric = 39;
}  // namespace unit

// Columns of the series table.
namespace col {
constexpr int ify = 1;   // first year
constexpr int ily = 2;   // last year
constexpr int yfp = 3;   // years from pith
constexpr int itn = 4;   // transformation
constexpr int idt = 5;   // detrending option
constexpr int ips = 6;   // autoregressive order option
constexpr int isb = 7;   // stabilisation option
constexpr int icu = 8;   // use flag
constexpr int ics = 9;   // save flag
constexpr int cpa = 10;  // common-period tree number
}  // namespace col

// A series of the data file as the last read met it, in file order: its identifier, its first
// and last year, and the store column it went to (0 when it was left out or had no values).
struct FileSeries {
  runtime::Text<8> id;
  int first_year = 0;
  int last_year = 0;
  int column = 0;
};

// The series store. series_values(r, i) is row r of series i: from row 1 of its column as read,
// on calendar rows after the driver's re-layout (row r = first year of the data set + r - 1).
// Row nser+1 of series_table holds the data set's first and last year, row nser+2 the first and
// last biological age of regional curve standardization.
struct Tsi1 {
  runtime::Mat<float> series_values;
  runtime::Vec1<float> work_series;
  runtime::Mat<int> series_table;
  std::vector<runtime::Text<8>> series_id_store;
  int nser = 0;
  // Every series of the data file read last, the ones not kept included.
  std::vector<FileSeries> file_series;

  Tsi1();
  // The identifier of series i (1-based).
  runtime::Text<8>& series_ids(int i) {
    runtime::check_index(i, 1, kMaxSeries);
    return series_id_store[static_cast<size_t>(i - 1)];
  }
  // Start of run: values missing, table and identifiers cleared, no series.
  void reset();
  // Every value missing again, as at the start of the run: a data set writes only the columns of
  // its series, so only the columns used since the last clearing are cleared.
  void clear_values();
  // Columns 1..n are about to receive values.
  void use_columns(int n) { used_columns = n > used_columns ? n : used_columns; }

 private:
  int used_columns = 0;  // the columns that may hold a value other than -9.99
};
extern Tsi1 tsi1;

// The chronology store: 5001 rows by 16 columns, row 1 at the chronology's first year.
namespace chron {
constexpr int work = 1;         // work column; later the sample depth as a real number
constexpr int aux1 = 2;         // mean segment length
constexpr int aux2 = 3;         // mean ring age
constexpr int raw = 4;          // raw chronology
constexpr int standard = 5;     // standard chronology
constexpr int residual = 6;     // residual chronology
constexpr int kal = 7;          // kal chronology
constexpr int rcs_age = 8;      // regional curve: age index
constexpr int rcs_depth = 9;    //   sample depth
constexpr int rcs_mean = 10;    //   age-aligned mean
constexpr int rcs_spread = 11;  //   its spread
constexpr int rcs_curve = 12;   //   the regional curve
constexpr int out_neg = 13;     // series with a negative autoregressive outlier
constexpr int out_pos = 14;     // series with a positive one
constexpr int out_neg_frac = 15;
constexpr int out_pos_frac = 16;
}  // namespace chron

struct Tsi2 {
  static constexpr int kColumns = 16;
  runtime::Mat<float> values;

  Tsi2();
  float& operator()(int row, int column) { return values(row, column); }
  runtime::Span1<float> col(int column, int r0 = 1) { return values.col(column, r0); }
  // Start of run: every value missing (-9.99).
  void reset();
};
extern Tsi2 tsi2;

// The seed block of the generator: three seeds, zero at the start of a run. A caller sets them
// to positive values below their moduli (30269, 30307, 30323) before it draws, so that its
// draws repeat from run to run.
struct RandBlock {
  int x = 0;
  int y = 0;
  int z = 0;

  // Start of run: all three seeds 0 (every draw is then 0).
  void reset();
};
extern RandBlock rand;

// Resets every block of kalder to its start-of-run state.
void reset_blocks();

}  // namespace toolkit
