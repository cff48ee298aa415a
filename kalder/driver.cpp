#include "kalder/driver.hpp"

#include <array>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "kalder/data_set.hpp"
#include "kalder/help_pages.hpp"
#include "kalder/log_files.hpp"
#include "runtime/console.hpp"
#include "runtime/io.hpp"
#include "runtime/plot.hpp"
#include "runtime/run_files.hpp"
#include "runtime/stop.hpp"
#include "runtime/text.hpp"
#include "toolkit/blocks.hpp"
#include "toolkit/plot_library_folder.hpp"
#include "toolkit/text_routines.hpp"

namespace kalder {

namespace {

using runtime::console::line;
using toolkit::commands;

constexpr int kListUnit = 9;
constexpr const char* kGenericNames[10] = {
    "crns_raw.txt",     "crns_std.txt",     "crns_res.txt",     "crns_kal.txt",
    "crns_rcs.txt",     "crns_raw_err.txt", "crns_std_err.txt", "crns_res_err.txt",
    "crns_kal_err.txt", "crns_rcs_err.txt"};
constexpr const char* kBailout = " <=== bailout ===>";

// A text of the first n characters of an answer, blank-padded (the answer as a fixed-length
// variable of n characters holds it).
std::string padded(const std::string& answer, size_t n) {
  std::string text = answer.substr(0, std::min(answer.size(), n));
  text.resize(n, ' ');
  return text;
}

// The first five characters of an answer are exactly this letter followed by blanks.
bool five_is(const std::string& answer, char letter) {
  std::string five = padded(answer, 5);
  return runtime::same_letter(five[0], letter) && five.substr(1) == "    ";
}

bool blank_start(const std::string& text, size_t n) {
  return padded(text, n) == std::string(n, ' ');
}

// Names of data files and of the file of data file names are held in the 60 characters of the
// file prefix field, and each list line is one such field: a longer name is never cut (it would
// name another file), it is refused.
constexpr size_t kNameField = 60;

bool name_fits(const std::string& answer) {
  return runtime::trim_right(answer).size() <= kNameField;
}

void refuse_long_name(const std::string& answer) {
  line();
  line(" *** the name has " + std::to_string(runtime::trim_right(answer).size()) +
       " characters; a file name can have at most " + std::to_string(kNameField) + " ***");
}

// The next data file name of the list, padded to the name field; false at the end of the list
// (the end of the file, or a name whose first ten characters are blank).
bool next_listed_name(std::string& name) {
  std::string record;
  if (runtime::read_record(kListUnit, record) != runtime::IoStatus::ok) return false;
  name = padded(record, kNameField);
  return !blank_start(name, 10);
}

// The data set's own files whose names can be those of run-wide files (every run-wide file is
// "crns_" with a stage and ".txt"), with what they hold: a data file "crns.txt" would save its
// series into crns_raw.txt and crns_res.txt.
struct OwnFile {
  const char* suffix;
  const char* holds;
};
constexpr OwnFile kOwnFilesLikeRunWide[] = {{"_raw.txt", "raw series"},
                                            {"_res.txt", "residual series"}};

// Why a file named in the list cannot be read in this run: it is one of the run-wide files of
// the working folder, which are emptied before the first data set and take every data set's
// chronologies, or one of its data set's own files would be one of them. Empty when it can be.
std::string run_wide_clash(const std::string& name) {
  for (const char* generic : kGenericNames) {
    if (runtime::same_file_place(name, generic)) {
      return name + " is the run's file " + generic +
             ", emptied at the start of every run: copy it under another name to read it";
    }
  }
  for (const OwnFile& own : kOwnFilesLikeRunWide) {
    const std::string file = data_set_file_name(name, own.suffix);
    for (const char* generic : kGenericNames) {
      if (runtime::same_file_place(file, generic)) {
        return name + " would save its " + own.holds + " as " + file + ", the run's file " +
               generic + ": copy it under another name to read it";
      }
    }
  }
  return "";
}

void open_generic_files() {
  for (int k = 0; k < 10; ++k) {
    int unit = toolkit::unit::kFirstGeneric + k;
    runtime::create_file(unit, kGenericNames[k]);
  }
}

std::string box_line(std::string_view inside) {
  std::string text(inside);
  text.resize(28, ' ');
  return "***" + text + "***";
}

// A box line with its text centred in the 28 inner columns.
std::string centred_box_line(std::string_view inside) {
  size_t left = (28 - std::min<size_t>(inside.size(), 28)) / 2;
  return box_line(std::string(left, ' ') + std::string(inside));
}

void show_banner(const RunState& run) {
  const std::string stars(34, '*');
  const std::string indent(25, ' ');  // the box starts in column 26
  line();
  const std::string box[18] = {
      stars,
      box_line(""),
      "***      Program KALDER        ***",
      box_line(""),
      "***       Creation Date:       ***",
      "***          12/02/19          ***",
      box_line(""),
      centred_box_line("tree-ring chronologies"),
      centred_box_line("from many data sets:"),
      centred_box_line("detrending, regional"),
      centred_box_line("curves, robust means,"),
      centred_box_line("autoregressive models,"),
      centred_box_line("common-period statistics,"),
      centred_box_line("spectra and stand"),
      centred_box_line("dynamics, in batch or"),
      centred_box_line("interactive runs"),
      box_line(""),
      stars,
  };
  for (const std::string& text : box) line(indent + text);

  const std::string tag = run.version_tag.str();
  const std::string notice[12] = {
      "KALDER Version: " + tag + " adds the Reruzu age-dependent",
      "spline to the detrending options (curve fit opt. -6) with",
      "non-increasing end fitting similar to the neg exp curve",
      "and is set now as the default method of detrending. You can",
      "still change the detrending method to whatever option you",
      "prefer, but the age-dependent spline works well in general.",
      "KALDER " + tag + " also adds three user-selected thresholds",
      "for detecting and optionally removing autoregressive (AR)",
      "outliers to make the method more useful for chronology",
      "building and disturbance detection applications. The ring",
      "width series minus the AR outlier effects can also be",
      "saved now. But as always we suggest CAVEAT UTILITOR.",
  };
  line();
  runtime::write(runtime::kConsoleOut, "(8x,a)", std::string(67, '*'));
  for (const std::string& text : notice) {
    runtime::write(runtime::kConsoleOut, "(8x,a,a,t73,a)", "*** ", text, "***");
  }
  runtime::write(runtime::kConsoleOut, "(8x,a)", std::string(67, '*'));
  line();
  runtime::write(runtime::kConsoleOut, "(t18,a,t65,i5)",
                 "MAXIMUM tree-ring chronology length: ", toolkit::kMaxYears);
  runtime::write(runtime::kConsoleOut, "(t18,a,t65,i5)",
                 "MAXIMUM number of tree-ring series:  ", toolkit::kMaxSeries);
}

// Reads one answer after a prompt written with the cursor kept on its line.
std::string prompt(std::string_view text) {
  runtime::console::put(text);
  return runtime::console::read_line();
}

// The start prompts: returns when the list prompt is to be shown.
void start_prompts() {
  const std::string question = std::string(20, ' ') + "<ret> to run, / to exit, h for more info: ";
  line();
  std::string answer = padded(prompt(question), 1);
  if (answer == " ") return;
  if (answer == "/") {
    close_generic_files(false);
    runtime::stop(kBailout, 0);
  }
  if (runtime::same_letter(answer[0], 'h')) info(1);
  for (int page = 2; page <= 3; ++page) {
    line();
    answer = padded(prompt(question), 1);
    if (answer == " ") return;
    if (answer == "/") runtime::stop(kBailout, 0);
    info(page);
  }
}

enum class ListOutcome { complete, back_to_start, ask_again };

// Typing the names into a new "kalder_files.txt".
ListOutcome type_names(int& count) {
  const std::string name = "kalder_files.txt";
  commands.file_prefix().assign(name);
  if (runtime::open_unit(kListUnit, name, runtime::FileStatus::replace) != 0) {
    return ListOutcome::ask_again;
  }
  line(" okay, so enter your data file name(s)");
  line(" which will be stored in the new file: " + padded(name, kNameField));
  line(" when done, hit <ret> to process the data file(s).");
  line();
  count = 0;
  for (;;) {
    runtime::console::put(runtime::write_text("(1x,a,i2,a)", "file name #", count + 1, ": "));
    const std::string line_typed = runtime::console::read_line();
    if (!name_fits(line_typed)) {
      refuse_long_name(line_typed);
      continue;
    }
    std::string typed = padded(line_typed, kNameField);
    if (five_is(typed, 'b')) {
      if (count == 0) {
        runtime::close_unit(kListUnit, runtime::CloseStatus::remove);
        return ListOutcome::ask_again;
      }
      runtime::backspace_unit(kListUnit);
      --count;
      continue;
    }
    if (blank_start(typed, 5)) {
      if (count > 0) {
        runtime::flush_unit(kListUnit);
        return ListOutcome::complete;
      }
      line();
      line(" *** no data file names entered ***");
      runtime::close_unit(kListUnit, runtime::CloseStatus::remove);
      if (runtime::console::input_ended()) {
        runtime::stop(" *** input ended before any data file name was given ***", 1);
      }
      return ListOutcome::ask_again;
    }
    if (const std::string clash = run_wide_clash(runtime::trim_right(typed)); !clash.empty()) {
      line();
      line(" *** " + clash + " ***");
      continue;
    }
    runtime::write_record(kListUnit, typed);
    ++count;
  }
}

// Listing an existing file of data file names.
ListOutcome list_names(const std::string& name, int& count) {
  if (runtime::open_unit(kListUnit, name, runtime::FileStatus::old_file) != 0) {
    return ListOutcome::ask_again;
  }
  if (const std::string clash = run_wide_clash(runtime::trim_right(name)); !clash.empty()) {
    line();
    line(" *** " + clash + " ***");
    runtime::close_unit(kListUnit);
    return ListOutcome::ask_again;
  }
  // Every name the run will read (up to the end of the file or a line whose first ten characters
  // are blank) must fit its field, and none may be a run-wide file or write into one; a list with
  // such a name is refused as a whole.
  std::string record;
  for (int number = 1;
       runtime::read_record(kListUnit, record) == runtime::IoStatus::ok && !blank_start(record, 10);
       ++number) {
    const std::string where = "line " + std::to_string(number) + " of " + runtime::trim_right(name);
    if (!name_fits(record)) {
      refuse_long_name(record);
      line(" *** " + where + " is refused ***");
    } else if (const std::string clash =
                   run_wide_clash(runtime::trim_right(padded(record, kNameField)));
               !clash.empty()) {
      line();
      line(" *** " + where + ": " + clash + " ***");
    } else {
      continue;
    }
    runtime::close_unit(kListUnit);
    return ListOutcome::ask_again;
  }
  runtime::rewind_unit(kListUnit);
  line();
  line(" " + padded(name, kNameField) + " opened");
  count = 0;
  while (count < toolkit::kMaxYears &&
         runtime::read_record(kListUnit, record) == runtime::IoStatus::ok) {
    std::string entry = padded(record, kNameField);
    if (blank_start(entry, 5)) {
      if (count > 0) break;
      line();
      line(" *** no data file names found ***");
      runtime::close_unit(kListUnit);
      return ListOutcome::ask_again;
    }
    ++count;
    line(runtime::write_text("(1x,i5,2x,a)", count, entry));
  }
  return ListOutcome::complete;
}

// The list prompt, until a complete list is open on unit 9; false to go back to the start.
bool list_prompt(RunState& run) {
  for (;;) {
    line();
    line(" open the file listing the data file names");
    const std::string typed = runtime::console::ask(" type h for help or <ret> to enter them");
    if (toolkit::exit_answer(typed)) runtime::stop(kBailout, 0);
    if (!name_fits(typed)) {
      refuse_long_name(typed);
      continue;
    }
    std::string answer = padded(typed, kNameField);
    commands.file_prefix().assign(answer);
    if (five_is(answer, 'b')) return false;
    if (five_is(answer, 'h')) {
      helpm(2);
      continue;
    }
    int count = 0;
    ListOutcome outcome = blank_start(answer, 5) ? type_names(count) : list_names(answer, count);
    if (outcome == ListOutcome::ask_again) {
      if (runtime::console::input_ended() && !blank_start(answer, 5)) {
        runtime::stop(" *** input ended: no file of data file names ***", 1);
      }
      continue;
    }
    runtime::rewind_unit(kListUnit);
    run.data_set_count = count;
    return true;
  }
}

// Once a list is accepted: every file it has the run read (each data file with its data set's
// log and batch detail files) is noted with the list itself, so that no plot is saved over one,
// and the run-wide chronology files are emptied for this run's data sets. A run left before
// then keeps the run-wide files it found.
void accept_list() {
  runtime::forget_files_read();
  runtime::note_file_read(runtime::unit_file_name(kListUnit), "the file of data file names");
  std::string name;
  while (next_listed_name(name)) {
    const std::string file = runtime::trim_right(name);
    runtime::note_file_read(file, "a data file");
    runtime::note_file_read(log_file_name(file), "a log file");
    runtime::note_file_read(data_set_file_name(file, "_detail.txt"), "a batch detail file");
  }
  runtime::rewind_unit(kListUnit);
  if (!runtime::unit_is_open(toolkit::unit::kFirstGeneric)) open_generic_files();
}

enum class TitleOutcome { accepted, back_to_list };

TitleOutcome count_and_title(RunState& run) {
  for (;;) {
    line();
    line(runtime::write_text("(1x,a,i5)", "number of files to be processed: ", run.data_set_count));
    line();
    line(" okay, enter your overall run title:");
    std::string title = padded(prompt(" ==> "), 100);
    run.run_title = title;
    if (five_is(title, 'b')) {
      runtime::close_unit(kListUnit);
      return TitleOutcome::back_to_list;
    }
    if (five_is(title, 'h')) {
      helpm(3);
      runtime::rewind_unit(kListUnit);
      continue;
    }
    run.list_file_name = commands.file_prefix().view();
    return TitleOutcome::accepted;
  }
}

// Asks a one-letter question until it gets y, n (or the default on an empty answer), "/" ends the
// program, "h" shows the help topic, "b" goes back. Returns the letter in lower case or 'b'.
char one_letter(std::string_view question, char default_letter, int help_topic) {
  for (;;) {
    std::string answer = padded(runtime::console::ask(question), 1);
    char c = answer[0];
    if (c == '/') runtime::stop("", 0);
    if (c == ' ') {
      if (runtime::console::input_ended() && default_letter == ' ') {
        runtime::stop(" *** input ended without an answer ***", 1);
      }
      return default_letter;
    }
    if (runtime::same_letter(c, 'b')) return 'b';
    if (runtime::same_letter(c, 'h')) {
      helpm(help_topic);
      continue;
    }
    if (runtime::same_letter(c, 'y')) return 'y';
    if (runtime::same_letter(c, 'n')) return 'n';
  }
}

// A default taken at the end of the input that sends the run on to write the files of the listed
// data sets with these suffixes: the run stops if one of them exists already. The file of data
// file names is read through and rewound.
void keep_run_files_at_end_of_input(std::initializer_list<std::string_view> suffixes) {
  if (!runtime::console::input_ended()) return;
  runtime::rewind_unit(kListUnit);
  std::string name;
  while (next_listed_name(name)) {
    for (std::string_view suffix : suffixes) {
      keep_file_at_end_of_input(data_set_file_name(name, suffix));
    }
  }
  runtime::rewind_unit(kListUnit);
}

enum class ModeOutcome { process, back_to_title };

ModeOutcome mode_questions(RunState& run) {
  for (;;) {
    line();
    char batch_answer = one_letter(" run in batch mode from log file? y/<n>/h", 'n', 4);
    if (batch_answer == 'b') {
      runtime::rewind_unit(kListUnit);
      return ModeOutcome::back_to_title;
    }
    commands.batch_answer().assign(std::string(1, batch_answer));
    if (batch_answer == 'y') return ModeOutcome::process;
    // Interactive mode writes every data set's log file and, when processing, its batch detail
    // file.
    keep_run_files_at_end_of_input({"_log.txt", "_detail.txt"});

    bool back_to_batch_question = false;
    while (!back_to_batch_question) {
      char same = 'y';
      if (run.data_set_count > 1) {
        same = one_letter(" use same commands for all runs? <y>/n/h ", 'y', 5);
        if (same == 'b') {
          back_to_batch_question = true;
          break;
        }
      }
      commands.answer().assign(std::string(1, same));
      mlf();
      runtime::rewind_unit(kListUnit);
      line();
      line(" the log files have been created now.");
      char go_on = one_letter(" continue with run? <y>/n/h", 'y', 6);
      commands.continue_answer().assign(std::string(1, go_on));
      if (go_on == 'b') continue;
      if (go_on == 'n') {
        close_generic_files(false);
        runtime::stop("", 0);
      }
      keep_run_files_at_end_of_input({"_detail.txt"});
      return ModeOutcome::process;
    }
  }
}

// After a data set whose set-up ends the run: the names left in the list, for the closing lines.
void list_names_not_reached(RunState& run) {
  std::string name;
  while (next_listed_name(name)) {
    run.not_processed.push_back(runtime::trim_right(name) + ": not reached");
  }
}

// The closing list of the data sets that the run did not process, when there are any.
void say_not_processed(const RunState& run) {
  if (run.not_processed.empty()) return;
  line();
  line(" *** data sets not processed:");
  for (const std::string& entry : run.not_processed) line(" ***   " + entry);
}

// While a data set is processed, a file of it that cannot be made or written ends the data set on
// its one early-end path, not the run; the end itself and the run's end are outside.
struct DataSetScope {
  DataSetScope() { runtime::set_failures_end_data_set(true); }
  ~DataSetScope() { runtime::set_failures_end_data_set(false); }
  DataSetScope(const DataSetScope&) = delete;
  DataSetScope& operator=(const DataSetScope&) = delete;
};

using GenericMarks = std::array<runtime::UnitMark, 10>;

// Where each generic chronology file stands before a data set appends its chronologies.
GenericMarks mark_generic_files() {
  GenericMarks marks;
  for (int k = 0; k < 10; ++k) marks[k] = runtime::mark_unit(toolkit::unit::kFirstGeneric + k);
  return marks;
}

// The message lines of an early end, each as one record (they are separated by '\n').
void write_lines(int unit, const std::string& text) {
  size_t from = 0;
  for (;;) {
    const size_t end = text.find('\n', from);
    runtime::write_record(unit, text.substr(from, end == std::string::npos ? end : end - from));
    if (end == std::string::npos) return;
    from = end + 1;
  }
}

// The one end of a data set that cannot be finished, whatever stopped it (a record of its series
// file refused, a value of its log file, a pith offset file, a growth curve the user will not
// change, "/" at a question, a stop in a routine): its message on the console and in the data
// set's general output file, which is kept and says the data set was not processed. Once the
// data set had passed its set-up, its table, chronology and error files are deleted, as they
// would hold a part of its results. The run's generic chronology files are cut back to where
// they stood before the data set, so that they keep the data sets already processed and nothing
// of this one. Then the run ends: the data set with its reason and every later one as not
// reached in the closing list, with the stop's status.
[[noreturn]] void end_at_data_set_end(RunState& run, const std::string& name,
                                      const runtime::DataSetEnd& end, bool set_up,
                                      const GenericMarks& marks) {
  if (!end.message.empty()) write_lines(runtime::kConsoleOut, end.message);
  constexpr int kOut = toolkit::unit::kGeneralOutput;
  if (runtime::unit_is_open(kOut)) {
    if (!end.message.empty()) write_lines(kOut, end.message);
    runtime::write_record(kOut, "");
    runtime::write_record(kOut, " *** data set not processed: " + end.reason);
  }
  if (set_up) {
    for (int unit :
         {toolkit::unit::kTabTable, toolkit::unit::kChronology, toolkit::unit::kErrorFile}) {
      runtime::close_unit(unit, runtime::CloseStatus::remove);
    }
  }
  for (int k = 0; k < 10; ++k) {
    const std::string failure = runtime::cut_unit(toolkit::unit::kFirstGeneric + k, marks[k]);
    if (!failure.empty()) run.file_failures.push_back(failure);
  }
  run.not_processed.push_back(runtime::trim_right(name) + ": " + end.reason);
  list_names_not_reached(run);
  end_of_run(run, end.status);
}

}  // namespace

std::vector<std::string> close_generic_files(bool keep) {
  std::vector<std::string> failures;
  for (int k = 0; k < 10; ++k) {
    std::string failure =
        runtime::try_close_unit(toolkit::unit::kFirstGeneric + k,
                                keep ? runtime::CloseStatus::keep : runtime::CloseStatus::remove);
    if (!failure.empty()) failures.push_back(std::move(failure));
  }
  return failures;
}

void end_of_run(RunState& run, int status) {
  // The closing list comes first, so that no file that fails to close can hide it; the files that
  // could not be cut back or completed are said after it.
  say_not_processed(run);
  std::vector<std::string>& failures = run.file_failures;
  if (std::string failure = runtime::try_close_unit(kListUnit); !failure.empty()) {
    failures.push_back(failure);
  }
  for (std::string& failure : close_data_set_files()) failures.push_back(std::move(failure));
  for (std::string& failure : close_generic_files(run.data_set_count > 1)) {
    failures.push_back(std::move(failure));
  }
  if (!failures.empty()) {
    line();
    for (const std::string& failure : failures) line(failure);
    status = 1;
  }
  if (run.detail_file_kept) status = 1;
  line();
  line(std::string(" |====== as Zef Ormandly would say, \"THIS IS THE END.\" ======|"));
  line();
  runtime::console::pause(" hit return to quit");
  runtime::stop("", status);
}

void run_kalder() {
  toolkit::set_plplot_libvar(runtime::plot::data_folder());
  toolkit::reset_blocks();
  RunState run;
  commands.second_answer().assign("n");
  commands.mask().fill(' ');
  commands.plot_code().assign("2");
  // Files that cannot be made or written are reported in the data set's general output too.
  runtime::set_report_unit(toolkit::unit::kGeneralOutput);
  show_banner(run);

  enum class Step { start, list, title, mode, process };
  Step step = Step::start;
  while (step != Step::process) {
    switch (step) {
      case Step::start:
        start_prompts();
        step = Step::list;
        break;
      case Step::list:
        if (list_prompt(run)) {
          accept_list();
          step = Step::title;
        } else {
          step = Step::start;
        }
        break;
      case Step::title:
        step = count_and_title(run) == TitleOutcome::accepted ? Step::mode : Step::list;
        break;
      case Step::mode:
        step = mode_questions(run) == ModeOutcome::process ? Step::process : Step::title;
        break;
      case Step::process:
        break;
    }
  }

  // The run loop over the data file names.
  run.data_set_count = 0;
  std::string name;
  while (next_listed_name(name)) {
    commands.file_prefix().assign(name);
    const GenericMarks marks = mark_generic_files();
    bool set_up = false;
    try {
      const DataSetScope scope;
      set_up = set_up_data_set(run);
      if (!set_up) {
        list_names_not_reached(run);
        break;
      }
      process_data_set(run);
    } catch (const runtime::DataSetEnd& end) {
      end_at_data_set_end(run, name, end, set_up, marks);
    }
  }
  end_of_run(run, run.not_processed.empty() ? 0 : 1);
}

}  // namespace kalder
