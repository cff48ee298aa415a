#include "kalder/driver.hpp"

#include <array>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <utility>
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
#include "toolkit/data_set_files.hpp"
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

// What a place in the file system is to the run being set up, for the check of a list of data
// files: a file the run reads (a data file, a data set's log or batch detail file, the list
// itself) or one it writes (a file of a data set, or a run-wide file).
enum class Role { data_file, log_read, detail_read, list, written, run_wide };

struct Use {
  Role role;
  int line;           // the list line of the data set; 0 for the list and the run-wide files
  std::string name;   // the file's name
  std::string owner;  // the data file name of the data set
  const toolkit::DataSetFile* file = nullptr;  // the data set's file, for a file written
};

// The run's uses of files by place: every use of a place, in the order the uses were added (one
// data set reads its log and batch detail file and writes them back).
using Places = std::multimap<runtime::FilePlace, Use>;

bool is(const toolkit::DataSetFile& file, const toolkit::DataSetFile& kind) {
  return file.suffix == kind.suffix;
}

bool is_read(Role role) { return role != Role::written && role != Role::run_wide; }

// A log file shared by several data sets is read by each of them; whether the run may write it
// is decided once the commands are asked for (shared_log_refusal).
bool shared_log(const Use& a, const Use& b) {
  auto log = [](const Use& u) {
    return u.role == Role::log_read ||
           (u.role == Role::written && is(*u.file, toolkit::files::log));
  };
  return log(a) && log(b);
}

// A data set's own log and batch detail files are read and written back by design.
bool own_settings_file(const Use& read, const Use& written) {
  if (read.line != written.line || written.role != Role::written) return false;
  return (read.role == Role::log_read && is(*written.file, toolkit::files::log)) ||
         (read.role == Role::detail_read && is(*written.file, toolkit::files::detail));
}

// A file read, as the refusals name it.
std::string read_file_text(const Use& use) {
  switch (use.role) {
    case Role::log_read:
      return "the log file " + use.name + " of " + use.owner;
    case Role::detail_read:
      return "the batch detail file " + use.name + " of " + use.owner;
    case Role::list:
      return use.name + ", the list of data files";
    default:
      return use.name;
  }
}

std::string written_text(const Use& use) {
  return "the " + std::string(use.file->what) + " of " + use.owner;
}

constexpr const char* kCopyIt = ": copy it under another name to read it";

// Why data set `line` (its data file `name`) cannot be added to the list of the run whose uses
// of files so far are in `places`, or "" when it can; its uses are then added. Every file is
// compared by place, with every use made of it: a file of the data set that another data set or
// the run writes, or that another data set reads, and a file it reads that one of them writes.
// A data set's log and batch detail file count as written whatever the mode, which is asked only
// after the list. Two data sets that only read one place never clash: one data file listed under
// two names is refused only where the two would write one file.
std::string listed_name_refusal(Places& places, int line, const std::string& name) {
  std::vector<Use> reads = {
      {Role::data_file, line, name, name},
      {Role::log_read, line, toolkit::file_of(name, toolkit::files::log), name},
      {Role::detail_read, line, toolkit::file_of(name, toolkit::files::detail), name},
  };
  std::vector<Use> writes;
  for (const toolkit::DataSetFile& file : toolkit::every_data_set_file()) {
    writes.push_back({Role::written, line, toolkit::file_of(name, file), name, &file});
  }
  std::vector<std::pair<runtime::FilePlace, const Use*>> uses;
  for (const Use& use : reads) uses.emplace_back(runtime::file_place(use.name), &use);
  for (const Use& use : writes) uses.emplace_back(runtime::file_place(use.name), &use);

  // The first earlier use of a place that answers `wanted`, or none.
  auto earlier = [&](const runtime::FilePlace& place, auto wanted) -> const Use* {
    if (!place.known) return nullptr;
    for (auto [at, end] = places.equal_range(place); at != end; ++at) {
      if (wanted(at->second)) return &at->second;
    }
    return nullptr;
  };
  auto written_by = [](const Use& use) {
    return
        [&use](const Use& other) { return other.role == Role::written && !shared_log(use, other); };
  };
  auto read_by_other = [](const Use& use) {
    return [&use](const Use& other) { return is_read(other.role) && !shared_log(use, other); };
  };
  const std::string copy_it = kCopyIt;
  // The run-wide files first, in the words of that refusal.
  for (const auto& [place, use] : uses) {
    const Use* other = earlier(place, [](const Use& u) { return u.role == Role::run_wide; });
    if (other == nullptr) continue;
    const std::string run_file = "the run's file " + other->name;
    if (use->role == Role::written) {
      const std::string_view holds = use->file->holds.empty() ? use->file->what : use->file->holds;
      return name + " would save its " + std::string(holds) + " as " + use->name + ", " + run_file +
             copy_it;
    }
    return read_file_text(*use) + " is " + run_file + ", emptied at the start of every run" +
           copy_it;
  }
  // One data file listed under two names that would write one file (./ex1.txt after ex1.txt).
  const runtime::FilePlace& data_place = uses.front().first;
  for (auto [at, end] = places.equal_range(data_place); data_place.known && at != end; ++at) {
    const Use& other = at->second;
    if (other.role != Role::data_file) continue;
    for (const auto& [place, use] : uses) {
      if (use->role != Role::written) continue;
      if (earlier(place, [&](const Use& u) {
            return u.role == Role::written && u.line == other.line;
          }) != nullptr) {
        return name + " is listed at line " + std::to_string(other.line) +
               " too: its files would be written twice";
      }
    }
  }
  // Two data sets that would write one file that no earlier data set reads (where one reads it,
  // the refusal names the file read, below).
  for (const auto& [place, use] : uses) {
    if (use->role != Role::written || earlier(place, read_by_other(*use)) != nullptr) continue;
    const Use* other = earlier(place, written_by(*use));
    if (other == nullptr) continue;
    return name + " would write its " + std::string(use->file->what) + " " + use->name +
           ", which is " + written_text(*other) + " (line " + std::to_string(other->line) +
           ") too: give one of the data files another name";
  }
  // A file this data set reads that a data set writes: an earlier one, or this one. A file it
  // writes back itself (its own log or batch detail file) is left to the check of its writes.
  for (const auto& [place, use] : uses) {
    if (!is_read(use->role)) continue;
    const Use* writer = nullptr;
    bool writes_back = false;
    for (const auto& [own_place, own] : uses) {
      if (own->role != Role::written || !own_place.known || own_place != place) continue;
      if (own_settings_file(*use, *own)) {
        writes_back = true;
      } else if (writer == nullptr) {
        writer = own;
      }
    }
    if (!writes_back) {
      if (const Use* other = earlier(place, written_by(*use)); other != nullptr) writer = other;
    }
    if (writer == nullptr || shared_log(*use, *writer)) continue;
    const std::string where =
        writer->line == line ? "" : " (line " + std::to_string(writer->line) + ")";
    return read_file_text(*use) + " would be written over as " + written_text(*writer) + where +
           copy_it;
  }
  // A file this data set writes that the run reads before it: the list, or a file of an earlier
  // data set.
  for (const auto& [place, use] : uses) {
    if (use->role != Role::written) continue;
    const Use* reader = earlier(place, read_by_other(*use));
    if (reader == nullptr) continue;
    const std::string where =
        reader->role == Role::list ? "" : " (line " + std::to_string(reader->line) + ")";
    return name + " would write its " + std::string(use->file->what) + " over " +
           read_file_text(*reader) + where + copy_it;
  }
  for (const auto& [place, use] : uses) {
    if (place.known) places.emplace(place, *use);
  }
  return "";
}

// The uses of files of a run before its first data set: the run-wide files, and the list of data
// files when it is read (not typed).
Places run_places(const std::string& list_name) {
  Places places;
  for (const char* generic : kGenericNames) {
    const runtime::FilePlace place = runtime::file_place(generic);
    if (place.known) places.emplace(place, Use{Role::run_wide, 0, generic, ""});
  }
  if (!list_name.empty()) {
    const runtime::FilePlace place = runtime::file_place(list_name);
    if (place.known) places.emplace(place, Use{Role::list, 0, list_name, ""});
  }
  return places;
}

// Why a file named as the list of data files cannot be read in this run: it is one of the
// run-wide files of the working folder, emptied before the first data set. Empty when it can be.
std::string run_wide_clash(const std::string& name) {
  for (const char* generic : kGenericNames) {
    if (runtime::same_file_place(name, generic)) {
      return name + " is the run's file " + generic +
             ", emptied at the start of every run: copy it under another name to read it";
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
    line();
    line(runtime::create_failure(name));
    return ListOutcome::ask_again;
  }
  line(" okay, so enter your data file name(s)");
  line(" which will be stored in the new file: " + padded(name, kNameField));
  line(" when done, hit <ret> to process the data file(s).");
  line();
  count = 0;
  // The names kept so far: each new one is checked against them (the typed list itself is
  // written and then read by design).
  std::vector<std::string> names;
  // A name asked for again after a refused one: the end of input stops the run there, as the list
  // would end without the name the user meant. A list still without a name is not left behind.
  for (;;) {
    runtime::console::put(runtime::write_text("(1x,a,i2,a)", "file name #", count + 1, ": "));
    std::string line_typed;
    try {
      line_typed = runtime::console::read_line();
    } catch (const runtime::StopRequest&) {
      if (count == 0) runtime::close_unit(kListUnit, runtime::CloseStatus::remove);
      throw;
    }
    if (!name_fits(line_typed)) {
      refuse_long_name(line_typed);
      runtime::console::answer_refused();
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
      names.pop_back();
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
    Places places = run_places("");
    for (size_t k = 0; k < names.size(); ++k) {
      listed_name_refusal(places, static_cast<int>(k) + 1, names[k]);
    }
    const std::string name_typed = runtime::trim_right(typed);
    if (const std::string clash = listed_name_refusal(places, count + 1, name_typed);
        !clash.empty()) {
      line();
      line(" *** " + clash + " ***");
      runtime::console::answer_refused();
      continue;
    }
    names.push_back(name_typed);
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
  // are blank) must fit its field, and no file that one data set or the run reads or writes may be
  // one that another writes; a list with such a name is refused as a whole.
  Places places = run_places(runtime::trim_right(name));
  std::string record;
  for (int number = 1;
       runtime::read_record(kListUnit, record) == runtime::IoStatus::ok && !blank_start(record, 10);
       ++number) {
    const std::string where = "line " + std::to_string(number) + " of " + runtime::trim_right(name);
    if (!name_fits(record)) {
      refuse_long_name(record);
      line(" *** " + where + " is refused ***");
    } else if (const std::string clash = listed_name_refusal(
                   places, number, runtime::trim_right(padded(record, kNameField)));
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

// The list prompt, until a complete list is open on unit 9; false to go back to the start. The end
// of input stops the run there in its own words, whether the list is asked for the first time or
// again after one not found or refused: its empty answer would replace kalder_files.txt, the list
// an earlier run typed in, to take names that cannot come.
bool list_prompt(RunState& run) {
  for (;;) {
    line();
    line(" open the file listing the data file names");
    runtime::console::put(runtime::console::prompt_text(" type h for help or <ret> to enter them"));
    const std::string typed =
        runtime::console::read_line(runtime::console::EmptyAnswer::asks_for_more,
                                    " *** input ended: no file of data file names ***");
    if (toolkit::exit_answer(typed)) runtime::stop(kBailout, 0);
    if (!name_fits(typed)) {
      refuse_long_name(typed);
      runtime::console::answer_refused();
      continue;
    }
    std::string answer = padded(typed, kNameField);
    commands.file_prefix().assign(answer);
    if (five_is(answer, 'b')) return false;
    if (five_is(answer, 'h')) {
      runtime::console::not_an_answer();
      helpm(2);
      continue;
    }
    int count = 0;
    ListOutcome outcome = blank_start(answer, 5) ? type_names(count) : list_names(answer, count);
    if (outcome == ListOutcome::ask_again) {
      // A list file not found or refused; the names typed into a new list say their own refusals.
      if (!blank_start(answer, 5)) runtime::console::answer_refused();
      continue;
    }
    runtime::rewind_unit(kListUnit);
    run.data_set_count = count;
    return true;
  }
}

// Once a list is accepted: every file it has the run read (each data file with its data set's
// log and batch detail files) is noted with the list itself, and every file its data sets and the
// run can write, so that no plot is saved over one and no result is read as pith offsets; the
// run-wide chronology files are emptied for this run's data sets. A run left before then keeps
// the run-wide files it found.
void accept_list() {
  runtime::forget_files_read();
  runtime::forget_files_written();
  runtime::note_file_read(runtime::unit_file_name(kListUnit), "the file of data file names");
  for (const char* generic : kGenericNames) {
    runtime::note_file_written(generic, "a run-wide chronology file");
  }
  std::string name;
  while (next_listed_name(name)) {
    const std::string file = runtime::trim_right(name);
    runtime::note_file_read(file, "a data file");
    runtime::note_file_read(toolkit::file_of(file, toolkit::files::log), "a log file");
    runtime::note_file_read(toolkit::file_of(file, toolkit::files::detail), "a batch detail file");
    for (const toolkit::DataSetFile& written : toolkit::every_data_set_file()) {
      runtime::note_file_written(toolkit::file_of(file, written),
                                 "the " + std::string(written.what) + " of " + file);
    }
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
      runtime::console::not_an_answer();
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
      runtime::console::not_an_answer();
      helpm(help_topic);
      continue;
    }
    if (runtime::same_letter(c, 'y')) return 'y';
    if (runtime::same_letter(c, 'n')) return 'n';
    runtime::console::answer_refused();
  }
}

// A default taken at the end of the input that sends the run on to write these files of the
// listed data sets: the run stops if one of them exists already. The file of data file names is
// read through and rewound.
void keep_run_files_at_end_of_input(std::initializer_list<toolkit::DataSetFile> kept) {
  if (!runtime::console::input_ended()) return;
  runtime::rewind_unit(kListUnit);
  std::string name;
  while (next_listed_name(name)) {
    for (const toolkit::DataSetFile& file : kept)
      keep_file_at_end_of_input(toolkit::file_of(name, file));
  }
  runtime::rewind_unit(kListUnit);
}

// Why the interactive dialogue cannot write one log file for each data set of the list: two of
// them share one log file, which would be written once for each ("line 2 of files.txt: ..."),
// or "". The file of data file names is read through and rewound.
std::string shared_log_refusal(const RunState& run) {
  runtime::rewind_unit(kListUnit);
  std::map<runtime::FilePlace, std::pair<int, std::string>> logs;
  std::string refusal;
  std::string name;
  for (int number = 1; refusal.empty() && next_listed_name(name); ++number) {
    const std::string file = runtime::trim_right(name);
    const std::string log = toolkit::file_of(file, toolkit::files::log);
    const runtime::FilePlace place = runtime::file_place(log);
    if (!place.known) continue;
    const auto [found, added] = logs.emplace(place, std::make_pair(number, file));
    if (added) continue;
    refusal = "line " + std::to_string(number) + " of " +
              runtime::trim_right(run.list_file_name.view()) + ": the log file " + log + " of " +
              file + " is the log file of " + found->second.second + " (line " +
              std::to_string(found->second.first) +
              ") too: answer y to write the same commands for all runs into it";
  }
  runtime::rewind_unit(kListUnit);
  return refusal;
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
    keep_run_files_at_end_of_input({toolkit::files::log, toolkit::files::detail});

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
      if (same == 'n') {
        if (const std::string refusal = shared_log_refusal(run); !refusal.empty()) {
          line();
          line(" *** " + refusal + " ***");
          runtime::console::answer_refused();
          continue;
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
      keep_run_files_at_end_of_input({toolkit::files::detail});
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
