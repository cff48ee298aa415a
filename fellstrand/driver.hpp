// fellstrand's main routine: the storage it owns for the whole run, the start-up and data set
// entry, and the window settings it supplies to the console window in place of a platform layer.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "fellstrand/limits.hpp"
#include "runtime/array.hpp"
#include "runtime/console.hpp"
#include "runtime/text.hpp"
#include "sigfree/engine.hpp"

namespace fellstrand {

// The unit of the summary output file, open from the data file's entry to the end of the run;
// the dialogue, the run loop and the engine append to it.
constexpr int kSummaryUnit = sigfree::kSummaryUnit;
// The unit the data file is read on.
constexpr int kDataUnit = 10;
// The unit of the censored data file.
constexpr int kCensoredUnit = 11;
// The unit of the pith offset file.
constexpr int kPithUnit = 70;
// The units of the result files written after the last engine run.
constexpr int kColumnChronologyUnit = 21;
constexpr int kTucsonChronologyUnit = 22;
constexpr int kSpectraUnit = 23;

// The program's version: shown in the banners and termination lines, part of the summary output
// file's name.
constexpr const char* kVersion = "49d1_Mac";

// ---- window settings of the console window ----
// The console window asks the program for these before it creates its windows. Here main()
// asks for the stack size of the thread that runs the main routine; the other values describe
// the window the program was designed for and have no window to act on.
long AWE_getStackSize();
int AWE_getMdiMode();
int AWE_getShowMaximized();
int AWE_promptSaveOnExit();
int AWE_getMainWindowWidth();
int AWE_getMainWindowHeight();
int AWE_getMdiTextWindowWidth();
int AWE_getMdiTextWindowHeight();
int AWE_defaultFontSize();
// Copies the font family into family, blank-padded to its length.
void AWE_defaultFontFamily(runtime::TextRef family);
int AWE_autoSave();
int AWE_closeOnProgramFinish();
int AWE_showDefaultOutputWindow();

// Length statistics of a series set: truncated minimum, lower hinge, median, upper hinge and
// maximum of the series lengths, and how many series reach each.
struct LengthReport {
  int stats[5] = {0, 0, 0, 0, 0};
  int counts[5] = {0, 0, 0, 0, 0};
};

// Everything the main routine owns for the whole run. The matrices are sized to the limits once;
// only the columns of the data set's series, down to the rows of its span, are ever filled, so a
// data set touches memory by its size, not by the limits.
struct RunStorage {
  RunStorage();

  runtime::Text<8> version = runtime::Text<8>(kVersion);
  runtime::Text<24> date_text;
  runtime::Text<50> data_file_name;
  runtime::Text<80> file_prefix;
  int prefix_length = 0;  // characters of the data file name before its own name's first "."

  runtime::Mat<float> series_values;
  runtime::Mat<float> series_indices;
  runtime::Mat<float> original_values;
  runtime::Mat<int> series_table;  // MAXNUM x 3: ify, ily, nyr; row nser+1 the totals
  runtime::Vec1<runtime::Text<8>> series_ids;
  // The position of each series in the data file (series k of the file is k until censoring drops
  // series); per-series entries of other files, such as pith offsets, follow that order.
  runtime::Vec1<int> series_origin;
  int nser = 0;
  // The number of series in the data file as read, before any selection or censoring: a file of
  // per-series entries holds one for each.
  int series_in_file = 0;
  runtime::Vec1<runtime::Text<100>> header_lines;
  int load_error_flag = 0;

  int chron_first_year = 0;
  int chron_last_year = 0;
  int chron_years = 0;
  int residuals_flag = 0;
  int power_flag = 0;
  int retry_count = 0;
  // The median of the latest length report (curve option 9 uses it).
  int median_length = 0;
  // A file of the run was not written, as its name reached a file the run reads or writes: said
  // where it happened, and the run ends with a failure's status.
  bool file_not_written = false;

  runtime::Vec1<float> year_work1;
  runtime::Vec1<float> year_work2;
  runtime::Vec1<int> year_iwork;
};

// The whole program: ends by stopping in every path (runtime::StopRequest).
void run_fellstrand();

// ---- question helpers of the dialogue ----
// Every prompt ends with "==> " at column 50.

// Writes the question, keeps the cursor on the line and reads the answer line.
std::string ask_line(std::string_view question);
// The characters of an answer that fellstrand's width-as-typed questions read.
constexpr int kTypedAnswerWidth = 10;
// Writes the lines of a question (the last one gets the "==> " at column 50) and reads the answer
// as a text of kTypedAnswerWidth characters: "/" as its first character stops the program; an
// empty answer gives the default; a longer answer is refused with its width said; otherwise the
// answer must read as an integer width as typed (left-justified and read with a field as wide as
// its characters, so "1 23" reads as 12: runtime/console.hpp lists the readings), and any other
// answer is refused and shows the question again. A caller that refuses the number it returns
// says so (answer_refused) before asking again.
int ask_integer_width_as_typed(const std::vector<std::string>& lines, int default_value);
// Says that an answer was refused and its question, or the one the dialogue goes back to, comes
// again: the end of input then ends the run (runtime/console.hpp).
using runtime::console::answer_refused;

// ---- the stretches of start-up and data set entry ----

// The number of characters of a data file name before the first "." of the file's own name
// (after its last "/"), the whole trimmed length when that has none.
int prefix_length_of(std::string_view data_file_name);
// The summary output file's name: the prefix, "_out_", the version and ".txt", blanks removed
// from the file's own name (a folder keeps its blanks).
std::string summary_file_name(std::string_view data_file_name, std::string_view version);
// The identifier of the Tucson chronology file's lines: the first six characters of the data
// file's own name (after its folder), as the output file names are.
runtime::Text<8> chronology_title(std::string_view data_file_name);
// The folder the output files are written to, as the data file name gives it (without the final
// "/", but "/" itself); empty for a name without a folder, whose files go to the working folder.
std::string output_folder(std::string_view data_file_name);
// The console banner and the summary output file's header (which names the data file and, for a
// name with a folder, the folder the output files are written to).
void show_banner(const RunStorage& run);
void write_summary_header(RunStorage& run);
// Asks for the data file until one exists, opens the summary output file for it and, for a name
// with a folder, says the folder the output files are written to; "/" stops.
void enter_data_file(RunStorage& run);
// Opens the data file and reads the set through the input menu, then presets every cell of the
// series columns that holds no value (and the index columns) to the missing value. False, with
// the data file closed, when the reader reported a failure or read no series.
bool read_data_set(RunStorage& run);
// Stops the run (with the advice and the abnormal termination) when any series holds a negative
// value; otherwise says so.
void check_negative_values(RunStorage& run);
// Right after reading: leaves out the series of a single ring (naming them), then tells whether
// the set can give a chronology: false, after saying why (what was read, and that the layout may
// be the wrong one), when no series is left or no year is covered by two or more series.
bool usable_data_set(RunStorage& run);
// Totals of the set and the index type question (ratios or residuals, power transformation).
void totals_and_index_type(RunStorage& run);
// The length statistics of the current series set.
LengthReport length_report(RunStorage& run);
// Writes a length report under its title ("ORIGINAL DATA SET" or "CENSORED DATA SET") to the
// console and the summary output file, and keeps its median for curve option 9.
void write_length_report(RunStorage& run, std::string_view title);

}  // namespace fellstrand
