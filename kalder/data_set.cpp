#include "kalder/data_set.hpp"

#include <string>
#include <utility>
#include <vector>

#include "kalder/ar_phase.hpp"
#include "kalder/batch_detail.hpp"
#include "kalder/chronology_phase.hpp"
#include "kalder/closing_section.hpp"
#include "kalder/log_files.hpp"
#include "kalder/option_labels.hpp"
#include "kalder/raw_phase.hpp"
#include "runtime/console.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "toolkit/blocks.hpp"
#include "toolkit/data_set_files.hpp"
#include "toolkit/text_routines.hpp"

namespace kalder {

namespace {

using runtime::console::line;
using toolkit::commands;
using toolkit::icom;
namespace unit = toolkit::unit;

// Every line of the head and the option table goes to the general output unit.
constexpr int kOut = unit::kGeneralOutput;

// Opens a file of the data set as a new, empty file (an existing one is replaced).
void create(int unit_number, const std::string& name) { runtime::create_file(unit_number, name); }

std::string box_line(std::string_view inside) {
  std::string text(inside);
  // Padding or cutting to 28 characters keeps each boxed line at 34, the width of the star rows.
  text.resize(28, ' ');
  return "***" + text + "***";
}

std::string centred_box_line(std::string_view inside) {
  // Centring puts the odd space on the right. A 15-character text gets 6 spaces on the left and 7
  // on the right, and a text over 28 characters is cut by box_line.
  size_t left = (28 - std::min<size_t>(inside.size(), 28)) / 2;
  return box_line(std::string(left, ' ') + std::string(inside));
}

void write_output_head(const RunState& run) {
  const std::string stars(34, '*');
  const std::string box[20] = {
      stars,
      stars,
      box_line(""),
      "***     Program KALDER_v48     ***",
      box_line(""),
      "***       Creation Date:       ***",
      "***          03/17/16          ***",
      box_line(""),
      "***       Programmed by:       ***",
      centred_box_line("the developers of the"),
      centred_box_line("kalder tree-ring suite"),
      centred_box_line("with contributions from"),
      centred_box_line("its users in the"),
      centred_box_line("tree-ring community;"),
      centred_box_line("questions and reports"),
      centred_box_line("go to the maintainers"),
      centred_box_line("of this program"),
      box_line(""),
      stars,
      stars,
  };
  runtime::write(kOut, "(a)", "");
  // The 24-column indent places the 34-character box near the middle of an 80-column page.
  for (const std::string& text : box) runtime::write(kOut, "(24x,a)", text);
  runtime::write(kOut, "(a)", "");
  runtime::write(kOut, "(1x,a)", "|" + std::string(78, '=') + "|");
  runtime::write(kOut, "(a)", "");
  runtime::write(kOut, "(1x,a,a)", "overall run title: ", run.run_title);
  runtime::write(kOut, "(a)", "");
  runtime::write(kOut, "(1x,a,t35,a)", "file names file processed: ", run.list_file_name);
}

// Writes one line of the option table: its text from column 2, the integer fields, and the
// label from column 42.
struct TableField {
  int value;
  int first;
  int last;
};

void table_line(std::string_view text, std::initializer_list<TableField> fields,
                std::string_view label) {
  // The record starts as 41 blanks, so the label always begins in column 42.
  std::string record(41, ' ');
  record.replace(1, text.size(), text);
  for (const TableField& f : fields) {
    // Each field is written right-justified in a width of last-first+1 columns, starting at
    // 1-based column first. A field from 21 to 25 is five wide.
    std::string number =
        runtime::write_text("(i" + std::to_string(f.last - f.first + 1) + ")", f.value);
    record.replace(static_cast<size_t>(f.first - 1), number.size(), number);
  }
  // Resizing cuts anything that ran past column 41 before the label is added. Trimming then drops
  // trailing blanks from lines with a short or empty label.
  record.resize(41, ' ');
  record += std::string(label);
  runtime::write_record(kOut, runtime::trim_right(record));
}

}  // namespace

void write_option_table(const RunState& run) {
  auto w = [](int k) { return icom(k); };
  auto label = [](int option) {
    runtime::Text<50> text;
    gmh(option, label_key(option, toolkit::icommands), text);
    return text.str();
  };
  runtime::write(kOut, "(23x,a,10x,a)", "opt", "plt");
  table_line("tree-ring data type", {{w(1), 21, 25}}, label(1));
  table_line("missing data in gaps", {{w(2), 21, 25}, {w(32), 26, 38}}, label(2));
  table_line("data transformation", {{w(3), 21, 25}, {w(33), 26, 38}}, label(3));
  std::string first = label(4);
  // The label's characters 2 to 5 are overwritten with the pass prefix. The second line says
  // "rcs-" when the first detrending option is -2.
  first.replace(1, 4, "1st-");
  table_line("first detrending", {{w(4), 21, 25}, {w(34), 26, 32}, {w(64), 33, 38}}, first);
  std::string second = label(5);
  second.replace(1, 4, w(4) == -2 ? "rcs-" : "2nd-");
  table_line("second detrending", {{w(5), 21, 25}, {w(35), 26, 32}, {w(65), 33, 38}}, second);
  table_line("robust detrending", {{w(6), 21, 25}}, label(6));
  table_line("interactive detrend", {{w(7), 21, 25}}, label(7));
  table_line("index calculation", {{w(8), 21, 25}}, label(8));
  table_line("ar modeling method", {{w(9), 21, 25}, {w(39), 26, 32}, {w(69), 33, 38}}, label(9));
  // The label is cut to 39 characters before it is placed.
  table_line("pooled ar order", {{w(10), 21, 25}, {w(40), 26, 38}}, label(10).substr(0, 39));
  table_line("series ar order", {{w(11), 21, 25}}, label(11));
  table_line("mean chronology",
             {{w(12), 22, 25}, {w(72), 26, 29}, {w(102), 30, 34}, {w(42), 35, 38}}, label(12));
  table_line("stabilize variance", {{w(13), 21, 25}}, label(13));
  table_line("common period years", {{w(14), 25, 29}, {w(44), 30, 34}}, label(14));
  {
    // The mask is text, not an integer, so this line is built by hand. The saved mask replaces
    // columns 28 to 35, and the label is appended at once.
    std::string record(41, ' ');
    record.replace(1, 19, "site-tree-core mask");
    record.replace(27, 8, commands.saved_mask().view());
    record += label(15);
    runtime::write_record(kOut, runtime::trim_right(record));
  }
  table_line("running rbar", {{w(16), 25, 29}, {w(46), 30, 34}, {w(76), 35, 38}}, label(16));
  table_line("printout option", {{w(17), 21, 25}}, label(17));
  table_line("core series save", {{w(18), 21, 25}}, label(18));
  table_line("summary plot displays", {{w(19), 24, 25}}, label(19));
  runtime::write(kOut, "(a)", "");
  table_line("stand dynamics stuff", {{w(20), 21, 25}, {w(140), 26, 38}}, label(20));
  table_line("running mean window", {{w(50), 21, 25}}, label(21));
  table_line("percent growth change", {{w(80), 24, 25}}, label(22));
  table_line("std error threshold", {{w(110), 21, 25}}, label(23));
  (void)run;
}

bool set_up_data_set(RunState& run) {
  const std::string field = commands.file_prefix().str();
  // The prefix length is kept in the run for building every output name below.
  run.prefix_length = static_cast<int>(toolkit::kalder_file_prefix(field).size());

  // The general output, table, chronology and error files are created before the data file is
  // checked.
  create(kOut, run.output_name(toolkit::files::general_output.suffix));
  write_output_head(run);
  create(unit::kTabTable, run.output_name(toolkit::files::tab_table.suffix));
  create(unit::kChronology, run.output_name(toolkit::files::chronology.suffix));
  create(unit::kErrorFile, run.output_name(toolkit::files::errors.suffix));

  if (runtime::open_unit(unit::kDataFile, field, runtime::FileStatus::old_file) != 0) {
    line();
    line(" data file not found:  " + field);
    line();
    line(" check file names in:  " + run.list_file_name.str());
    run.not_processed.push_back(runtime::trim_right(field) + ": data file not found");
    return false;
  }
  runtime::write(kOut, "(1x,a,t35,a)", "data file processed: ", field);

  const std::string log_name = run.output_name(toolkit::files::log.suffix);
  // A missing log file removes the four files just created before the data set is recorded as not
  // processed.
  if (runtime::open_unit(kLogUnit, log_name, runtime::FileStatus::old_file) != 0) {
    line();
    line(" *** log file not found:  " + log_name);
    line(" *** re-run program in interactive mode");
    line(" *** to create the proper log file.");
    runtime::close_unit(kOut, runtime::CloseStatus::remove);
    runtime::close_unit(unit::kTabTable, runtime::CloseStatus::remove);
    runtime::close_unit(unit::kChronology, runtime::CloseStatus::remove);
    runtime::close_unit(unit::kErrorFile, runtime::CloseStatus::remove);
    run.not_processed.push_back(runtime::trim_right(field) + ": log file not found");
    return false;
  }
  runtime::write(kOut, "(1x,a,t35,a)", "log file processed: ", log_name);
  runtime::write(kOut, "(a)", "");

  int batch_status = 0;
  batch(batch_status, run.data_set_count, field);
  // Only a positive status counts as a failure; the data set count is not advanced for a data set
  // that fails.
  if (batch_status > 0) {
    run.not_processed.push_back(runtime::trim_right(field) + ": log file cannot be read");
    return false;
  }

  // The mask is saved before the series settings are reset, and the option table later prints this
  // saved copy.
  commands.saved_mask().assign(commands.mask().view());
  ++run.data_set_count;

  reset_series_settings(run);
  if (commands.batch_mode()) read_batch_detail(run);

  static constexpr const char* kInput[4] = {"mr", "cr", "ir", "cd"};
  // A data type outside 1 to 4 falls back to 1. Type 2 writes in the "cr" format and every other
  // type in "iw", which decides whether write_chronology puts the header lines first.
  const int type = icom(1) >= 1 && icom(1) <= 4 ? icom(1) : 1;
  commands.input_format_code().assign(kInput[type - 1]);
  commands.output_format_code().assign(type == 2 ? "cr" : "iw");
  commands.saved_input_format_code().assign(commands.input_format_code().view());

  // The option copy is taken after the batch detail is read, so the table and every later phase
  // see the batch settings.
  run.options.take();
  write_option_table(run);
  return true;
}

void process_data_set(RunState& run) {
  // The phases share the run state and the series store, each reading what the one before left, so
  // their order is fixed.
  raw_phase(run);
  chronology_phase(run);
  ar_phase(run);
  closing_section(run);
  say_second_pass_refits(run);
  write_batch_detail(run);
  // Every file of the run holds all its records once a data set ends.
  runtime::flush_all_units();
  // A refused answer of this data set is no concern of the next one's questions.
  runtime::console::work_done();
}

std::vector<std::string> close_data_set_files() {
  std::vector<std::string> failures;
  // Each unit is tried even after an earlier close fails. A non-empty string from try_close_unit
  // is kept as that unit's failure message.
  for (int unit_number :
       {unit::kDataFile, kOut, unit::kTabTable, unit::kChronology, unit::kErrorFile, kLogUnit,
        unit::kScratch, unit::kPithCopy, unit::kTemp}) {
    std::string failure = runtime::try_close_unit(unit_number);
    if (!failure.empty()) failures.push_back(std::move(failure));
  }
  return failures;
}

}  // namespace kalder
