// The state that kalder's driver holds for a whole run: run-level settings from the start-up
// dialogue, and the arrays it lends to the steps of every data set.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "analyses/rbar.hpp"
#include "runtime/array.hpp"
#include "runtime/text.hpp"
#include "standardize/detrend.hpp"
#include "toolkit/blocks.hpp"

namespace kalder {

// The driver's copy of 36 option values, taken once per data set after its log file (and in
// batch mode its batch detail file) is read; every decision of the data set is taken on it.
struct RunOptionCopy {
  static constexpr int kWords = 36;
  // The option-block word behind each member, in order; the last is a second copy of option 19,
  // the summary plots' own flag for further plots.
  static constexpr std::array<int, kWords> kSource = {
      2,  32, 3,   33, 4,  64, 5,  35, 65, 6,  7,  8,  9,  39, 69, 10,  40,  12,
      42, 72, 102, 13, 14, 44, 16, 46, 76, 17, 18, 19, 20, 50, 80, 110, 140, 19};
  std::array<int, kWords> values{};

  // The copied value of option-block word k (the first member taken from it).
  int word(int k) const;
  int& word_ref(int k);
  // The second copy of option 19: the summary plots' own flag for further plots.
  int& more_plots() { return values[kWords - 1]; }
  void take();
};

// One row of the batch detail file as read: its number, its identifier and its ten columns.
struct DetailRow {
  int num = 0;
  runtime::Text<8> id;
  std::array<int, 10> columns{};
};

// The stages at which the series are analysed (rbar, common period, running rbar).
enum class Stage { raw = 1, transformed = 2, index = 3, residual = 4 };

struct RunState {
  // Run level.
  char tab_char = '\t';
  runtime::Text<8> version_tag{"49d1_Mac"};
  runtime::Text<60> list_file_name;
  runtime::Text<100> run_title;
  int data_set_count = 0;
  // The data sets of the list that the run did not process, each as "name: reason", for the
  // closing lines (a run that leaves one out ends with a non-zero status).
  std::vector<std::string> not_processed;
  // The messages of run files that could not be cut back or completed, said after the closing
  // list.
  std::vector<std::string> file_failures;
  // A data set's batch detail file was kept as it was, not written, as the input had ended or as
  // the file could not be read: the run's record of that data set is missing, and its status says
  // so.
  bool detail_file_kept = false;

  // One data set.
  RunOptionCopy options;
  int prefix_length = 0;
  std::array<runtime::Text<100>, 3> saved_header_lines;
  runtime::Vec1<int> pith_offsets{toolkit::kMaxSeries, 0};
  runtime::Vec1<int> in_pool{toolkit::kMaxSeries, 0};

  // Arrays lent to the steps.
  runtime::Vec1<float> year_work1{toolkit::kMaxYears}, year_work2{toolkit::kMaxYears},
      year_work3{toolkit::kMaxYears}, year_work4{toolkit::kMaxYears},
      year_work5{toolkit::kMaxYears}, year_work6{toolkit::kMaxYears};
  runtime::Vec1<int> valid_flags{toolkit::kMaxYears, 0};
  runtime::Vec1<int> sample_depth{toolkit::kMaxYears, 0};
  runtime::Vec1<float> detrend_work{toolkit::kMaxYears}, chron_error{toolkit::kMaxYears},
      boot_lower{toolkit::kMaxYears}, boot_upper{toolkit::kMaxYears};
  // 1 for a year of the chronology built last that has bootstrap limits, 0 for one without (a
  // lower limit of 0 may be a genuine limit).
  runtime::Vec1<int> boot_flags{toolkit::kMaxYears, 0};
  runtime::Mat<float> series_stats{toolkit::kMaxSeries, 12, 0.0f};
  runtime::Mat<float> series_ar_stats{12, toolkit::kMaxSeries, 0.0f};
  runtime::Text<8> chron_name;
  runtime::Text<100> data_title;
  float data_summary_stat = 0.0f;
  int gap_series_count = 0;
  runtime::Vec1<int> series_marks{toolkit::kMaxSeries, 0};
  runtime::Vec1<float> params{7, 0.0f};
  // The common-period analysis's correlation matrices and the identifiers it takes (storage
  // sized to the limits once; its pages stay untouched until an analysis fills them).
  std::array<runtime::Mat<float>, 4> corr_matrices{
      runtime::Mat<float>::raw(toolkit::kMaxSeries, toolkit::kMaxSeries),
      runtime::Mat<float>::raw(toolkit::kMaxSeries, toolkit::kMaxSeries),
      runtime::Mat<float>::raw(toolkit::kMaxSeries, toolkit::kMaxSeries),
      runtime::Mat<float>::raw(toolkit::kMaxSeries, toolkit::kMaxSeries)};
  std::vector<runtime::Text<8>> common_ids =
      std::vector<runtime::Text<8>>(static_cast<size_t>(toolkit::kMaxSeries));

  // The chronology span of the data set: row 1 of the chronology store is chron_first_year.
  int chron_first_year = 0;
  int chron_last_year = 0;
  int chron_years = 0;
  // The mean inter-series correlation of the latest stage, handed to the mean chronology, and the
  // work space of its correlations (grown to the largest data set of the run, once).
  float rbar_result = analyses::kNoRbar;
  analyses::OverlapCorrelations rbar_correlations;
  // The running rbar table of each stage (raw, transformed, index, residual; 5001 by 7), the
  // number of rows each holds, and rbar_count, the row count of the last one computed.
  std::array<runtime::Mat<float>, 4> running_rbar{runtime::Mat<float>(toolkit::kMaxYears, 7, 0.0f),
                                                  runtime::Mat<float>(toolkit::kMaxYears, 7, 0.0f),
                                                  runtime::Mat<float>(toolkit::kMaxYears, 7, 0.0f),
                                                  runtime::Mat<float>(toolkit::kMaxYears, 7, 0.0f)};
  std::array<int, 4> stage_rbar_count{};
  int rbar_count = 0;
  // The bootstrap window, from the raw chronology's limits: the leading years without limits,
  // the first year with limits and the number of years from there to the last year with limits.
  int boot_lead = 0;
  int boot_first_year = 0;
  int boot_years = 0;

  // The series refitted in the data set's second detrending, said at its end: the batch detail
  // file keeps only the first detrending's own curves.
  std::vector<standardize::SecondPassRefit> second_pass_refits;
  // The settings the set-up gives every series before a batch detail file is read, the tree
  // number aside (the row number): used, saved, the log file's transformation and, in batch mode,
  // its series AR order.
  std::array<int, 10> set_up_settings{};
  // The rows of the batch detail file as the set-up read them (batch mode), in file order: the
  // settings of the series of the data file by position.
  std::vector<DetailRow> detail_rows;
  // The batch detail file was read (batch mode): a series beyond its rows has none.
  bool detail_read = false;
  // The batch detail file exists but could not be read: it is kept as it was, not written over.
  bool detail_unreadable = false;
  // The curve code that every row of the batch detail file held and that the first detrending
  // was kept from following (0 for none): the rows get it back once that detrending is done.
  int set_aside_code = 0;
  // Per series of the store, the years by which the first detrending moved its first year (1
  // under first differences).
  std::vector<int> first_pass_shift;

  // The output file name built last; the chronology identifier is taken from it.
  mutable std::string last_output_name;

  // The file prefix of the data set: the first prefix_length characters of the file prefix field.
  std::string prefix() const;
  // An output file name of the data set: the prefix followed by the suffix, at full length.
  std::string output_name(std::string_view suffix) const;

  // The running rbar table of a stage and its row count.
  runtime::Mat<float>& stage_table(Stage stage) { return running_rbar[stage_index(stage)]; }
  int& stage_count(Stage stage) { return stage_rbar_count[stage_index(stage)]; }
  static size_t stage_index(Stage stage) { return static_cast<size_t>(stage) - 1; }
};

}  // namespace kalder
