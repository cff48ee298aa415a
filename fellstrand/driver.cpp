#include "fellstrand/driver.hpp"

#include <algorithm>
#include <initializer_list>
#include <string>

#include "fellstrand/input_menu.hpp"
#include "fellstrand/result_files.hpp"
#include "fellstrand/runs.hpp"
#include "fellstrand/selection.hpp"
#include "fellstrand/settings_dialogue.hpp"
#include "runtime/clock.hpp"
#include "runtime/console.hpp"
#include "runtime/io.hpp"
#include "runtime/plot.hpp"
#include "runtime/run_files.hpp"
#include "runtime/stop.hpp"
#include "sigfree/series_files.hpp"
#include "toolkit/plot_library_folder.hpp"
#include "toolkit/statistics.hpp"
#include "toolkit/text_routines.hpp"

namespace fellstrand {

using runtime::kConsoleOut;
using sigfree::kMissing;
using sigfree::MAXNUM;
using sigfree::mxy;

// ---- window settings ----

long AWE_getStackSize() { return 33554432L; }
int AWE_getMdiMode() { return 0; }
int AWE_getShowMaximized() { return 0; }
int AWE_promptSaveOnExit() { return 1; }
int AWE_getMainWindowWidth() { return 800; }
int AWE_getMainWindowHeight() { return 800; }
int AWE_getMdiTextWindowWidth() {
  return static_cast<int>(static_cast<float>(AWE_getMainWindowWidth()) * 0.75f);
}
int AWE_getMdiTextWindowHeight() {
  return static_cast<int>(static_cast<float>(AWE_getMainWindowHeight()) * 0.75f);
}
int AWE_defaultFontSize() { return 14; }
void AWE_defaultFontFamily(runtime::TextRef family) { family.assign("Monaco"); }
int AWE_autoSave() { return 1; }
int AWE_closeOnProgramFinish() { return 0; }
int AWE_showDefaultOutputWindow() { return 1; }

RunStorage::RunStorage()
    : series_values(runtime::Mat<float>::raw(mxy, MAXNUM)),
      series_indices(runtime::Mat<float>::raw(mxy, MAXNUM)),
      original_values(runtime::Mat<float>::raw(mxy, MAXNUM)),
      series_table(MAXNUM, 3, 0),
      series_ids(MAXNUM),
      series_origin(MAXNUM, 0),
      header_lines(3),
      year_work1(mxy, 0.0f),
      year_work2(mxy, 0.0f),
      year_iwork(mxy, 0) {
  for (int k = 1; k <= MAXNUM; ++k) series_origin(k) = k;
}

namespace {

// Writes the same record to the console and to the summary output file.
template <class... Args>
void both(std::string_view format, const Args&... args) {
  runtime::write(kConsoleOut, format, args...);
  runtime::write(kSummaryUnit, format, args...);
}

// The credits block of both banners.
const char* const kCredits[4] = {
    "***   Signal-free detrending    ***",
    "***    of tree-ring series,     ***",
    "***    one data set per run     ***",
    "***   by the Fellstrand team    ***",
};

const char* const kStars35 = "***********************************";
const char* const kEmptyBoxLine = "***                             ***";

// The box of both banners: the date line (or the fixed date of the output file) and the version
// line differ.
void write_box(int unit, std::string_view date_line, std::string_view version_line) {
  auto box = [unit](std::string_view text) { runtime::write(unit, "(16x,a)", text); };
  box(kStars35);
  box(kEmptyBoxLine);
  box("***    Fellstrand_Single_MWRE   ***");
  box(kEmptyBoxLine);
  box("***        Creation Date:       ***");
  box(date_line);
  box(kEmptyBoxLine);
  for (const char* credit : kCredits) box(credit);
  box(kEmptyBoxLine);
  runtime::write(unit, "(16x,a,i4,a)", "***     Max Series:  ", MAXNUM, "       ***");
  runtime::write(unit, "(16x,a,i4,a)", "***     Max Years :  ", mxy, "       ***");
  box(kEmptyBoxLine);
  box(version_line);
  box(kStars35);
}

// Numbers in fields of six positions (I6) where they leave a blank ahead, otherwise one blank and
// the number: a year of six or more digits does not run into its neighbours.
std::string apart_fields(std::initializer_list<int> values) {
  std::string text;
  for (const int value : values) text += " " + toolkit::full_integer(value, 5);
  return text;
}

// Presets the cells of the series columns that the reader did not fill, and the index columns,
// over the data set's span: every later stage works within it (series rows up to a series' length,
// calendar rows up to the span), so the rows beyond it are never read and need not be touched.
void preset_missing(RunStorage& run) {
  const int span =
      std::clamp(run.series_table(run.nser + 1, 2) - run.series_table(run.nser + 1, 1) + 1, 0, mxy);
  for (int i = 1; i <= run.nser; ++i) {
    const int n = std::max(0, std::min(run.series_table(i, 3), mxy));
    for (int r = n + 1; r <= span; ++r) run.series_values(r, i) = kMissing;
    for (int r = 1; r <= span; ++r) run.series_indices(r, i) = kMissing;
  }
}

}  // namespace

std::string ask_line(std::string_view question) { return runtime::console::ask(question, 50); }

int ask_integer_width_as_typed(const std::vector<std::string>& lines, int default_value) {
  for (;;) {
    for (size_t k = 0; k + 1 < lines.size(); ++k) runtime::console::line(lines[k]);
    const std::string typed = ask_line(lines.empty() ? std::string(" ") : lines.back());
    runtime::Text<kTypedAnswerWidth> answer(typed);
    if (answer(1) == '/') runtime::stop("", 0);
    if (answer.trimmed().empty()) return default_value;
    int value = 0;
    if (runtime::console::answer_fits(typed, kTypedAnswerWidth) &&
        toolkit::read_integer_width_as_typed(answer, value)) {
      return value;
    }
    runtime::console::answer_refused();
  }
}

int prefix_length_of(std::string_view data_file_name) {
  return static_cast<int>(sigfree::fellstrand_file_prefix(data_file_name).size());
}

std::string summary_file_name(std::string_view data_file_name, std::string_view version) {
  const std::string prefix = sigfree::fellstrand_file_prefix(data_file_name);
  // Blanks leave the file's own name only: the folder is the one the data file is in.
  const std::string_view folder = sigfree::fellstrand_file_folder(prefix);
  // The name is squeezed over a text one longer than itself, so that its last position is blank.
  std::string own = prefix.substr(folder.size()) + "_out_" + std::string(version) + ".txt ";
  runtime::TextRef text(own.data(), static_cast<int>(own.size()));
  toolkit::stringclean(text, text.len());
  return std::string(folder) + text.trimmed();
}

runtime::Text<8> chronology_title(std::string_view data_file_name) {
  const std::string_view own =
      data_file_name.substr(sigfree::fellstrand_file_folder(data_file_name).size());
  runtime::Text<8> title;
  title = own.substr(0, std::min<size_t>(own.size(), 6));
  return title;
}

std::string output_folder(std::string_view data_file_name) {
  std::string folder(sigfree::fellstrand_file_folder(runtime::trim_right(data_file_name)));
  if (folder.size() > 1) folder.pop_back();
  return folder;
}

void show_banner(const RunStorage& run) {
  write_box(kConsoleOut, "***   " + run.date_text.str() + "  ***",
            "***      Version " + run.version.str() + "       ***");
  runtime::console::line();
  const std::string stars67(67, '*');
  runtime::console::line(" " + stars67);
  runtime::console::line(" *** WARNING: THERE IS NO GAP FILLING CAPACITY IN THIS PROGRAM.  ***");
  runtime::console::line(" *** SO IF YOU HAVE GAPS INDICATED BY NEGATIVE VALUES (NO -9999) ***");
  runtime::console::line(" *** RUN THE DATA THROUGH KALDER FIRST AND USE THE SAVE SERIES   ***");
  runtime::console::line(" *** OPTION 18 AND THE TUCSON RWL FORMAT SAVE OPTION TO PROVIDE  ***");
  runtime::console::line(" *** THE GAP-FILLED DATA FOR USING IN THIS PROGRAM. CLEVER, HUH? ***");
  runtime::console::line(" " + stars67);
}

void write_summary_header(RunStorage& run) {
  runtime::write(kSummaryUnit, "(a)", "");
  write_box(kSummaryUnit, "***          08/19/2019         ***",
            "****  Version " + run.version.str() + "  ****");
  runtime::write(kSummaryUnit, "(/,1x,a)", "THE OFFICIAL SIGNAL FREE PROGRAM OUTPUT FILE");
  runtime::write(kSummaryUnit, "(/,1x,a,a)", "DATA FILE TO PROCESS: ", run.data_file_name.str());
  const std::string folder = output_folder(run.data_file_name.view());
  if (!folder.empty()) {
    runtime::write(kSummaryUnit, "(1x,a,a)", "OUTPUT FILES ARE WRITTEN TO THE FOLDER ", folder);
  }
  run.retry_count = 0;
}

namespace {

// A data file that a result named by it would replace (a link or another name under a result's
// name) is refused before anything is written: the run would lose its own data. Says so and
// returns true when it is.
bool refuse_data_file_as_result(const RunStorage& run) {
  const std::string data_file = run.data_file_name.trimmed();
  for (const ResultFile& result : results_named_by(data_file, run.version.str())) {
    if (!runtime::same_file_place(result.name, data_file)) continue;
    runtime::console::line();
    runtime::console::line(" File > " + data_file + " < would be written over by " + result.name +
                           ", " + result.what + " of this run.");
    runtime::console::line(" Copy the data file under another name to process it.");
    runtime::console::line();
    runtime::console::answer_refused();
    runtime::console::pause(" Hit return to enter a new file name or / exit program.");
    return true;
  }
  return false;
}

}  // namespace

void enter_data_file(RunStorage& run) {
  for (;;) {
    toolkit::blank(run.data_file_name);
    runtime::console::line();
    const std::string answer =
        runtime::console::ask(" Enter data file name to process (/ to exit)", 50);
    if (toolkit::exit_answer(answer)) runtime::stop("", 0);
    const std::string whole = runtime::trim_right(answer);
    if (static_cast<int>(whole.size()) > run.data_file_name.len()) {
      // Never cut: a cut name would be looked for, and name the output files, as another file.
      runtime::write(
          kConsoleOut, "(/,1x,a,i6,a,i3,a)", "The file name has", static_cast<int>(whole.size()),
          " characters; a data file name can have at most", run.data_file_name.len(), ".");
      runtime::console::line(" Enter a shorter name, for example a path from the working folder.");
      runtime::console::answer_refused();
      runtime::console::pause(" Hit return to enter a new file name or / to exit program.");
      continue;
    }
    run.data_file_name = answer;
    if (run.data_file_name(1) == ' ' && run.data_file_name(2) == ' ') {
      runtime::console::answer_refused();
      runtime::console::line();
      runtime::console::line(" There was an error reading your entry.");
      runtime::console::pause(" Hit return to enter a new file name or / to exit program.");
      continue;
    }
    if (!runtime::file_exists(run.data_file_name.trimmed())) {
      runtime::console::line();
      runtime::console::line(" File > " + std::string(run.data_file_name.sub(1, 25)) +
                             " < not found");
      runtime::console::line();
      runtime::console::answer_refused();
      runtime::console::pause(" Hit return to enter a new file name or / exit program.");
      continue;
    }
    if (refuse_data_file_as_result(run)) continue;
    break;
  }
  // The file read now is the run's data file; one named before it and not read is not.
  runtime::forget_files_read();
  runtime::note_file_read(run.data_file_name.trimmed(), "the data file");
  // So are the results named by it; the files a run writes later are noted as it learns them.
  runtime::forget_files_written();
  note_results(data_set_result_files(run.data_file_name, run.version.str()));
  run.prefix_length = prefix_length_of(run.data_file_name);
  run.file_prefix = summary_file_name(run.data_file_name, run.version.str());
  runtime::create_file(kSummaryUnit, run.file_prefix.trimmed());
  // Files that cannot be made or written are reported in the summary output file too.
  runtime::set_report_unit(kSummaryUnit);
  write_summary_header(run);
  const std::string folder = output_folder(run.data_file_name.view());
  if (!folder.empty()) {
    runtime::console::line();
    runtime::console::line(" The output files are written to the folder " + folder);
  }
}

bool read_data_set(RunStorage& run) {
  if (runtime::open_unit(kDataUnit, run.data_file_name.trimmed(), runtime::FileStatus::old_file) !=
      0) {
    runtime::console::line(" *** the data file cannot be read: " + run.data_file_name.trimmed());
    runtime::console::answer_refused();
    return false;
  }
  run.nser = 0;
  run.load_error_flag = 0;
  for (int k = 1; k <= MAXNUM; ++k) run.series_origin(k) = k;
  // A read through the input menu shown again starts as the first did: the header lines of an
  // earlier read (of a layout that failed or was not the file's own) are not this read's.
  for (int k = 1; k <= run.header_lines.size(); ++k) toolkit::blank(run.header_lines(k));
  loaddat(mxy, MAXNUM, run.series_values, run.series_table, run.series_ids, kDataUnit, run.nser,
          run.header_lines, run.load_error_flag);
  // A failed read leaves no data set to test; an empty one (which the reader has reported) none
  // to process.
  if (run.load_error_flag == 0 && (run.nser < 1 || run.nser > MAXNUM - 1)) {
    run.load_error_flag = 1;
    runtime::console::answer_refused();
  }
  if (run.load_error_flag != 0) {
    runtime::close_unit(kDataUnit);
    run.nser = 0;
    return false;
  }
  run.series_in_file = run.nser;
  preset_missing(run);
  return true;
}

void check_negative_values(RunStorage& run) {
  runtime::console::line();
  runtime::console::line(" Regardless of the warning, test for missing data flags:");
  long total = 0;
  for (int i = 1; i <= run.nser; ++i) {
    const int n = run.series_table(i, 2) - run.series_table(i, 1) + 1;
    int count = 0;
    for (int r = 1; r <= n; ++r) {
      if (run.series_values(r, i) < 0.0f) ++count;
    }
    if (count >= 1) {
      runtime::write(kConsoleOut, "(1x,a,a8,a,i4,a)", "Series ", run.series_ids(i).str(), " has",
                     count, " missing (negative) values");
    }
    total += count;
  }
  if (total >= 1) {
    runtime::write(kConsoleOut, "(/,1x,a,i9)", "Missing (negative) values encountered: ", total);
    runtime::console::line(" Run the data set through KALDER to fill the gaps and save the data.");
    runtime::write(kConsoleOut, "(1x,a,a8)", "Abnormal termination of Fellstrand_Version ",
                   run.version.str());
    runtime::console::line();
    runtime::console::put(" Hit RETURN to Quit");
    runtime::console::pause();
    runtime::stop("", 1);
  }
  runtime::console::line();
  runtime::console::line(" No missing data flags (negative numbers) encountered. Proceed!");
  runtime::close_unit(kDataUnit);
}

bool usable_data_set(RunStorage& run) {
  const int read = run.nser;
  const int kept = leave_out_single_rings(run);
  if (kept >= 1 && !years_of_single_series(run)) return true;
  if (kept == 0) {
    say_in_both(" As read, none of the " + std::to_string(read) +
                " series of the data set has more than one ring.");
  } else {
    report_single_series_years(run, " As read,");
  }
  runtime::console::line(
      " If the file was read in a layout not its own (a Tucson file through the column layouts,");
  runtime::console::line(
      " or identifiers that read as numbers in the single-column layout), choose another.");
  return false;
}

void totals_and_index_type(RunStorage& run) {
  run.chron_first_year = run.series_table(run.nser + 1, 1);
  run.chron_last_year = run.series_table(run.nser + 1, 2);
  run.chron_years = run.chron_last_year - run.chron_first_year + 1;
  const std::string totals =
      apart_fields({run.nser, run.chron_first_year, run.chron_last_year, run.chron_years});
  runtime::write(kConsoleOut, "(/,t30,a)", "    NS   IFY   ILY   NYR");
  runtime::write(kConsoleOut, "(1x,a,t30,a)", "Total series read in:", totals);
  runtime::write(kSummaryUnit, "(/,t30,a)", "    NS   IFY   ILY   NYR");
  runtime::write(kSummaryUnit, "(1x,a,t30,a,a)", "TOTAL SERIES READ IN:", totals,
                 "  SERIES, FIRST YEAR, LAST YEAR, TOTAL YEARS");
  run.residuals_flag = 0;
  run.power_flag = 0;
  for (;;) {
    const std::string typed =
        runtime::console::ask(" Compute Indices by [R]atios or residual[S]", 50);
    // The letter alone: a word is not read by its first letter, since "residuals" begins with
    // the letter of ratios.
    const std::string letter = runtime::trim_right(typed);
    const char answer = letter.size() == 1                  ? letter[0]
                        : runtime::first_char(typed) == '/' ? '/'
                                                            : ' ';
    if (answer == 'R' || answer == 'r') {
      run.residuals_flag = 0;
      runtime::write(kSummaryUnit, "(/,1x,a)",
                     "TREE-RING INDICES ARE CALCULATED AS RATIOS OF EXPECTED GROWTH");
      return;
    }
    if (answer == 'S' || answer == 's') {
      run.residuals_flag = 1;
      runtime::write(kSummaryUnit, "(1x,a)",
                     "TREE-RING INDICES ARE CALCULATED AS RESIDUALS FROM EXPECTED GROWTH");
      if (runtime::console::ask_letter(" Power transform data? [T]rue or [F]alse", "TF", 'F', 50) ==
          'T') {
        run.power_flag = 1;
      }
      return;
    }
    if (answer == '/') runtime::stop(" Program Terminating", 0);
    runtime::console::answer_refused();
    runtime::console::line();
    runtime::console::line(" Error reading input [R] or [S]. Try again or enter / to exit");
  }
}

LengthReport length_report(RunStorage& run) {
  LengthReport report;
  for (int i = 1; i <= run.nser; ++i) {
    run.year_work2(i) = static_cast<float>(run.series_table(i, 3));
  }
  float median = 0.0f;
  float upper = 0.0f;
  float lower = 0.0f;
  float spread = 0.0f;
  float smallest = 0.0f;
  float largest = 0.0f;
  toolkit::mfs(run.year_work2, run.nser, median, upper, lower, spread, smallest, largest);
  const float values[5] = {smallest, lower, median, upper, largest};
  for (int k = 0; k < 5; ++k) report.stats[k] = static_cast<int>(values[k]);
  for (int i = 1; i <= run.nser; ++i) {
    const int length = run.series_table(i, 3);
    if (length == report.stats[0]) ++report.counts[0];
    for (int k = 1; k <= 3; ++k) {
      if (length >= report.stats[k]) ++report.counts[k];
    }
    if (length == report.stats[4]) ++report.counts[4];
  }
  return report;
}

void write_length_report(RunStorage& run, std::string_view title) {
  const LengthReport report = length_report(run);
  run.median_length = report.stats[2];
  const auto& s = report.stats;
  const auto& c = report.counts;
  both("(/,1x,a,t30,a)", title, "   MIN   25%   MED   75%   MAX");
  runtime::write(kConsoleOut, "(1x,a,t30,5i6)", "Segment length statistics:", s[0], s[1], s[2],
                 s[3], s[4]);
  runtime::write(kConsoleOut, "(1x,a,t30,5i6)", "Series .ge. segment length:", c[0], c[1], c[2],
                 c[3], c[4]);
  runtime::write(kSummaryUnit, "(1x,a,t30,5i6)", "SEGMENT LENGTH STATISTICS:", s[0], s[1], s[2],
                 s[3], s[4]);
  runtime::write(kSummaryUnit, "(1x,a,t30,5i6)", "SERIES .GE. SEGMENT LENGTH:", c[0], c[1], c[2],
                 c[3], c[4]);
}

void run_fellstrand() {
  toolkit::set_plplot_libvar(runtime::plot::data_folder());
  RunStorage run;
  run.date_text = runtime::run_date_text();
  show_banner(run);

  bool new_name = true;
  for (;;) {
    if (new_name) enter_data_file(run);
    new_name = true;
    if (!read_data_set(run)) {
      const char answer =
          runtime::first_char(runtime::console::ask(" [T]ry again or [Q]uit the program now?", 50));
      if (answer != 'T' && answer != 't') runtime::stop(" Program Terminating", 1);
      continue;
    }
    check_negative_values(run);
    if (usable_data_set(run)) break;
    // The same file through the input menu again: most often it was read in a layout not its own,
    // which is refused.
    runtime::console::answer_refused();
    new_name = false;
  }
  totals_and_index_type(run);
  note_results(series_result_files(run.data_file_name, run.residuals_flag, run.power_flag));
  write_length_report(run, "ORIGINAL DATA SET");

  const bool censored = select_usable_series(run);
  keep_prepared_data(run);
  if (censored) write_length_report(run, "CENSORED DATA SET");
  radial_growth(run);

  EngineSettings settings;
  settings_dialogue(settings, run, false);
  EngineResults results;
  engine_runs(run, settings, results);
  final_chronologies(run, settings, results);
  const int spectrum_years = write_column_chronology(run, results);
  write_tucson_chronology(run, results);
  write_spectra(run, results, spectrum_years);

  runtime::console::line();
  runtime::write(kConsoleOut, "(1x,a,a8)", "Normal termination of Fellstrand_Version ",
                 run.version.str());
  runtime::console::line();
  runtime::console::put(" Hit RETURN to Quit");
  runtime::console::pause();
  runtime::stop("", run.file_not_written ? 1 : 0);
}

}  // namespace fellstrand
