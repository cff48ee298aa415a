/*
 * Builds the name of each result file of a run from the data file name and the settings, each
 * paired with the text that says what the file is to the run. The group builders share prefixed,
 * which joins the data file's prefix to a suffix, and series_file, which takes its suffix from the
 * engine's own series-file naming. results_named_by joins every group under every setting into one
 * list. note_results records a list as written by the run, and what_becomes_of later turns a
 * recorded text back into what happens to that file.
 */
#include "fellstrand/result_files.hpp"

#include <utility>

#include "fellstrand/driver.hpp"
#include "runtime/run_files.hpp"
#include "runtime/text.hpp"
#include "sigfree/regional_curve.hpp"
#include "sigfree/running_rbar.hpp"
#include "sigfree/series_files.hpp"

namespace fellstrand {

namespace {

// The same text is recorded for the summary file and compared in what_becomes_of: that file's fate
// is found only while the two stay equal.
constexpr std::string_view kSummaryWhat = "the summary output file";

std::string prefixed(std::string_view data_file_name, std::string_view suffix) {
  return runtime::file_name(sigfree::fellstrand_file_prefix(data_file_name), suffix);
}

ResultFile series_file(std::string_view data_file_name, sigfree::SeriesPass pass,
                       sigfree::SeriesFile file, int residuals_flag, int power_flag) {
  const bool standard = pass == sigfree::SeriesPass::standard;
  // Indexed by the value of `file`, so this order must match the order of the SeriesFile
  // enumerators.
  const char* const kinds[] = {"measurements", "curves", "indices"};
  return {
      prefixed(data_file_name, sigfree::series_file_suffix(pass, file, residuals_flag, power_flag)),
      std::string(standard ? "the file of the standard " : "the file of the signal-free ") +
          kinds[static_cast<int>(file)]};
}

}  // namespace

std::string column_chronology_file_name(std::string_view data_file_name) {
  return prefixed(data_file_name, "_crns_col.txt");
}

std::string tucson_chronology_file_name(std::string_view data_file_name) {
  return prefixed(data_file_name, "_crns_tuc.txt");
}

std::string spectra_file_name(std::string_view data_file_name) {
  // This name ends at a blank of the file's own name too.
  return runtime::file_name(sigfree::fellstrand_file_prefix(data_file_name, " ."), "_spectra.txt");
}

std::vector<ResultFile> data_set_result_files(std::string_view data_file_name,
                                              std::string_view version) {
  return {{summary_file_name(data_file_name, version), std::string(kSummaryWhat)},
          {column_chronology_file_name(data_file_name), "the column chronology file"},
          {tucson_chronology_file_name(data_file_name), "the Tucson chronology file"},
          {spectra_file_name(data_file_name), "the spectra file"}};
}

std::vector<ResultFile> series_result_files(std::string_view data_file_name, int residuals_flag,
                                            int power_flag) {
  using sigfree::SeriesFile;
  using sigfree::SeriesPass;
  std::vector<ResultFile> files;
  for (const SeriesPass pass : {SeriesPass::standard, SeriesPass::signal_free}) {
    for (const SeriesFile file : {SeriesFile::data, SeriesFile::curves, SeriesFile::index}) {
      // The standard indices are left to curve_result_files because curve option 0 writes none, so
      // each call gives five files.
      if (pass == SeriesPass::standard && file == SeriesFile::index) continue;
      files.push_back(series_file(data_file_name, pass, file, residuals_flag, power_flag));
    }
  }
  return files;
}

std::vector<ResultFile> curve_result_files(std::string_view data_file_name, int curve_option,
                                           int residuals_flag, int power_flag) {
  std::vector<ResultFile> files;
  // Option 0 gives no file, option -2 gives two, and any other option gives one.
  if (curve_option != 0) {
    files.push_back(series_file(data_file_name, sigfree::SeriesPass::standard,
                                sigfree::SeriesFile::index, residuals_flag, power_flag));
  }
  if (curve_option == -2) {
    files.push_back(
        {prefixed(data_file_name, sigfree::kRegionalCurvesSuffix), "the regional curves file"});
  }
  return files;
}

std::vector<ResultFile> rbar_result_files(std::string_view data_file_name, int curve_option) {
  using sigfree::RbarPass;
  // The residual and power flags play no part here: each curve option names one pair.
  return {{prefixed(data_file_name, sigfree::rbar_file_suffix(RbarPass::standard, curve_option)),
           curve_option == 0 ? "the running RBAR table of the raw data indices"
                             : "the running RBAR table of the standard indices"},
          {prefixed(data_file_name, sigfree::rbar_file_suffix(RbarPass::signal_free, curve_option)),
           "the running RBAR table of the signal-free indices"}};
}

std::vector<ResultFile> results_named_by(std::string_view data_file_name,
                                         std::string_view version) {
  std::vector<ResultFile> files = data_set_result_files(data_file_name, version);
  const auto add = [&files](const std::vector<ResultFile>& more) {
    files.insert(files.end(), more.begin(), more.end());
  };
  // Ratios, residuals, and residuals power transformed.
  for (const auto& [residuals_flag, power_flag] : {std::pair{0, 0}, {1, 0}, {1, 1}}) {
    add(series_result_files(data_file_name, residuals_flag, power_flag));
    // Option -2 names both the standard indices and the regional curves file, the most files any
    // option writes.
    add(curve_result_files(data_file_name, -2, residuals_flag, power_flag));
  }
  // The first RBAR table is named apart for the raw data (option 0) and for every other option.
  for (const int curve_option : {0, -2}) add(rbar_result_files(data_file_name, curve_option));
  // 4 data-set files, 3 × (5 + 2) series and curve files and 2 × 2 RBAR tables make 29 entries.
  return files;
}

void note_results(const std::vector<ResultFile>& files) {
  for (const ResultFile& file : files) runtime::note_file_written(file.name, file.what);
}

std::string what_becomes_of(std::string_view what) {
  // Matched on the whole recorded text: a file recorded with any other text gets the last answer.
  if (what == kSummaryWhat) {
    return "it was emptied when the run began: what it held before is lost.";
  }
  if (what == kCensoredFileWhat) {
    return "the censored data set was saved in it: what it held before is lost.";
  }
  return "the run writes it anew: copy it under another name to read it.";
}

}  // namespace fellstrand
