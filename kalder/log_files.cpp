#include "kalder/log_files.hpp"

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "kalder/option_labels.hpp"
#include "kalder/options_menu.hpp"
#include "kalder/options_query.hpp"
#include "runtime/console.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "toolkit/blocks.hpp"
#include "toolkit/data_set_files.hpp"
#include "toolkit/text_routines.hpp"

namespace kalder {

namespace {

using runtime::console::line;

constexpr int kListUnit = 9;

// The values an option word admits in a batch run's log file. A release-only lower bound holds
// only when release detection is asked for (option 20 at 2 or 3).
constexpr int kAny = std::numeric_limits<int>::min();
constexpr int kNoLimit = std::numeric_limits<int>::max();

// One value of an option line: the option-block word, the field's first column and width, and
// the values it admits.
struct Field {
  int word;
  int column;
  int width;
  int low = kAny;
  int high = kNoLimit;
  bool low_needs_release = false;
};

// One option line of the log file. `adjust` brings a smoother width read from a log file into
// the range its option admits (or stops the run where it cannot); `admits` holds the rules that
// tie one value of the line to another, as the option's questions do.
struct LogLine {
  int option;  // option number given to the label routine
  std::vector<Field> fields;
  void (*adjust)(std::vector<int>& values) = nullptr;
  bool (*admits)(const std::vector<int>& values) = nullptr;
};

// A median-filter width must be odd and above 2, a lowess width above 2; negative widths are
// percentages of the series length, at most 100.
void adjust_smoother_width(std::vector<int>& values) {
  int& width = values[1];
  const bool inadmissible = width >= 0 && width <= 2;
  if (values[0] == -3) {
    if (inadmissible) {
      runtime::end_data_set(" *** median filter width inadmissable", "log file cannot be read");
    }
    if (width > 2 && width % 2 == 0) width -= 1;
    if (width < -100) width = -100;
  } else if (values[0] == -4) {
    if (inadmissible) {
      runtime::end_data_set(" *** lowess smoother width inadmissable", "log file cannot be read");
    }
    if (width < -100) width = -100;
  }
}

// The curve code of a detrending line and its parameter as the option's questions take them: the
// starting stiffness of the age-dependent spline no stiffer than the store's years (and, in the
// second detrending, at least kLeastSecondStiffness), the super smoother's sensitivity 0 to 9
// (first detrending only), a smoother width no longer than the store's years.
bool curve_parameter_admissible(const std::vector<int>& values, bool second) {
  const int code = values[0];
  const int parameter = values[1];
  if (!curve_code_admissible(code, second)) return false;
  switch (code) {
    case -6:
      return (!second || parameter >= kLeastSecondStiffness) && parameter <= kGreatestStiffness;
    case -5:
      return second || (parameter >= 0 && parameter <= 9);
    case -4:
    case -3:
      return parameter <= kGreatestStiffness;
    default:
      return true;
  }
}

bool first_detrending_admissible(const std::vector<int>& values) {
  return curve_parameter_admissible(values, false);
}

bool second_detrending_admissible(const std::vector<int>& values) {
  return curve_parameter_admissible(values, true);
}

// With bootstrap limits asked for, the stiffness of the spline that smooths them.
bool mean_chronology_admissible(const std::vector<int>& values) {
  if (values[1] != 1) return true;
  return values[2] >= kLeastBootstrapStiffness && values[2] <= kGreatestStiffness;
}

bool stabilization_line_admissible(const std::vector<int>& values) {
  return stabilization_admissible(values[0]);
}

bool common_period_admissible(const std::vector<int>& values) {
  return common_period_year_admissible(values[0]) && common_period_year_admissible(values[1]);
}

const std::vector<LogLine>& log_lines() {
  static const std::vector<LogLine> lines = {
      {1, {{1, 1, 10, 1, 4}}},
      {2, {{2, 1, 6}, {32, 14, 6}}},
      {3, {{3, 1, 6, 0, 5}, {33, 14, 6}}},
      {4, {{4, 1, 6}, {34, 8, 6}, {64, 14, 6}}, adjust_smoother_width, first_detrending_admissible},
      {5,
       {{5, 1, 6}, {35, 8, 6}, {65, 14, 6}},
       adjust_smoother_width,
       second_detrending_admissible},
      {6, {{6, 1, 10, 0, 2}}},
      {7, {{7, 1, 10, 0, 3}}},
      {8, {{8, 1, 10, 0, 2}}},
      {9, {{9, 1, 6, 0, 3}, {39, 8, 6, 0, 3}, {69, 14, 6}}},
      {10, {{10, 1, 6, 0, 10}, {40, 14, 6}}},
      {11, {{11, 1, 10, -1, 10}}},
      {12,
       {{12, 1, 4, -100, 2}, {72, 5, 4, 0, 1}, {102, 9, 5}, {42, 14, 1, 0, 1}},
       nullptr,
       mean_chronology_admissible},
      {13, {{13, 1, 10}}, nullptr, stabilization_line_admissible},
      {14, {{14, 1, 6}, {44, 7, 6}}, nullptr, common_period_admissible},
      {15, {}},  // the mask
      {16, {{16, 1, 6}, {46, 7, 6}, {76, 14, 6}}},
      {17, {{17, 1, 10, 1, 4}}},
      {18, {{18, 1, 10, 0, 7}}},
      {19, {{19, 1, 10, 0, 3}}},
      {20, {{20, 1, 6, 0, 3}, {140, 14, 6}}},
      {21, {{50, 1, 10, 5, 50, true}}},
      {22, {{80, 1, 10, 5, 200, true}}},
      {23, {{110, 1, 10, 0, 5, true}}},
  };
  return lines;
}

// Whether the values read for a line are admissible; release tells whether release detection
// is asked for.
bool admissible(const LogLine& entry, const std::vector<int>& values, bool release) {
  for (size_t k = 0; k < entry.fields.size(); ++k) {
    const Field& f = entry.fields[k];
    const int low = f.low_needs_release && !release ? kAny : f.low;
    if (values[k] < low || values[k] > f.high) return false;
  }
  return entry.admits == nullptr || entry.admits(values);
}

// The label key of an option line from option-block words.
int key_of(int option, const std::array<int, 151>& words) {
  toolkit::ICommands block;
  block.words = words;
  return label_key(option, block);
}

std::string label_of(int option, int key) {
  runtime::Text<50> label;
  gmh(option, key, label);
  return label.str();
}

// Places text into the record from the 1-based column on, widening the record as needed.
void place(std::string& record, int column, std::string_view text) {
  size_t at = static_cast<size_t>(column - 1);
  if (record.size() < at + text.size()) record.resize(at + text.size(), ' ');
  record.replace(at, text.size(), text);
}

void report_error() {
  line();
  line(" *** error reading batch commands. re-run the");
  line(" *** program in interactive mode to create the");
  line(" *** correct log files for batch mode runs.");
}

// After the error lines, the log file line that holds a value out of its option's range, by its
// number in the file and its values, so that the value can be found and mended.
void report_out_of_range(int line_number, const runtime::Text<80>& text) {
  const std::string record = text.trimmed();
  const size_t label = record.find('!');
  std::string values = runtime::trim_right(record.substr(0, label));
  line(" *** value out of range on line " + std::to_string(line_number) +
       " of the log file: " + values);
}

void report_end_of_file() {
  line();
  line(" *** end-of-file reading batch commands. re-run");
  line(" *** the program in interactive mode to create");
  line(" *** the correct log files for batch mode runs.");
}

}  // namespace

std::string log_file_name(std::string_view data_file_name) {
  return toolkit::file_of(data_file_name, toolkit::files::log);
}

std::string kept_at_end_of_input(const std::string& name) {
  if (!runtime::console::input_ended() || !runtime::file_exists(name)) return "";
  return " *** input ended: " + name + " is kept as it was, not written over ***";
}

void keep_file_at_end_of_input(const std::string& name) {
  const std::string kept = kept_at_end_of_input(name);
  if (kept.empty()) return;
  line();
  runtime::stop(kept, 1);
}

void wlf(const std::array<int, 151>& icom_words, std::string_view mask, int unit) {
  for (const LogLine& entry : log_lines()) {
    std::string record;
    if (entry.option == 15) {
      place(record, 1, runtime::Text<8>(mask).view());
    }
    // Each value in its shortest form, left-justified in its field. A value never runs into the
    // next one: when it fills its field, the next value moves right by the overlap and a blank.
    int next_free = 1;
    for (const Field& field : entry.fields) {
      std::string text = std::to_string(icom_words[static_cast<size_t>(field.word - 1)]);
      int column = std::max(field.column, next_free);
      place(record, column, text);
      next_free = column + static_cast<int>(text.size()) + 1;
    }
    std::string label = label_of(entry.option, key_of(entry.option, icom_words));
    if (entry.option == 4) label.replace(1, 4, "1st-");
    if (entry.option == 5) label.replace(1, 4, "2nd-");
    place(record, std::max(20, next_free), label);
    runtime::write_record(unit, record);
  }
}

void batch(int& batch_status, int /*data_set_count*/, std::string_view data_file_name) {
  using toolkit::icom;
  runtime::rewind_unit(kLogUnit);
  batch_status = 1;
  std::string record;
  if (runtime::read_record(kLogUnit, record) != runtime::IoStatus::ok) {
    report_end_of_file();
    return;
  }
  runtime::Text<80> title(record);
  title.set(21, 60, runtime::Text<60>(data_file_name).sub(1, 40));
  line();
  line(" " + title.trimmed());
  line(" batch file inputs:");
  line(" inputs.............!input indentification");

  int first_detrending = icom(4);
  const std::vector<LogLine>& lines = log_lines();
  for (const LogLine& entry : lines) {
    const int option = entry.option;
    batch_status = std::min(option, 20);
    if (runtime::read_record(kLogUnit, record) != runtime::IoStatus::ok) {
      report_end_of_file();
      return;
    }
    runtime::Text<80> text(record);
    std::array<int, 151> w{};
    for (int k = 1; k <= 151; ++k) w[static_cast<size_t>(k - 1)] = icom(k);

    std::vector<int> values(entry.fields.size(), 0);
    if (option != 15) {
      std::vector<runtime::InItem> items;
      for (int& v : values) items.emplace_back(&v);
      runtime::IoStatus status = runtime::read_list_text_items(text.view(), items);
      if (status == runtime::IoStatus::end) {
        report_end_of_file();
        return;
      }
      if (status != runtime::IoStatus::ok) {
        report_error();
        return;
      }
    }
    if (entry.adjust != nullptr) entry.adjust(values);
    if (!admissible(entry, values, w[19] == 2 || w[19] == 3)) {
      report_error();
      report_out_of_range(static_cast<int>(&entry - lines.data()) + 2, text);
      return;
    }
    for (size_t k = 0; k < entry.fields.size(); ++k) {
      w[static_cast<size_t>(entry.fields[k].word - 1)] = values[k];
    }

    // The echo with a fresh label.
    std::string label = label_of(option, key_of(option, w));
    if (option == 4) label.replace(1, 4, "1st-");
    if (option == 5) label.replace(1, 4, first_detrending == -2 ? "rcs-" : "2nd-");
    if (option == 9) text(1) = static_cast<char>('0' + std::clamp(values[0], 0, 9));
    if (option == 15 && text.sub(1, 8) == " none   ") {
      text.set(20, 20, " ");
      text.set(21, 69, std::string_view(label).substr(0, 49));
    } else if (text.sub(20, 39) != std::string_view(label).substr(0, 20)) {
      text.set(20, 69, label);
    }
    line(" " + text.trimmed());

    // Store the values.
    for (size_t k = 0; k < entry.fields.size(); ++k) icom(entry.fields[k].word) = values[k];
    if (option == 4) first_detrending = values[0];
    if (option == 15) {
      toolkit::commands.mask().assign(text.sub(1, 8));
      icom(15) = 0;
    }
    if (option == 20 && icom(20) == 0) {
      icom(50) = 0;
      icom(80) = 0;
      icom(110) = 0;
      batch_status = 0;
      return;
    }
  }
  batch_status = 0;
}

void mlf() {
  int made = 0;
  std::string record;
  while (runtime::read_record(kListUnit, record) == runtime::IoStatus::ok) {
    runtime::Text<60> name(record);
    if (name.sub(1, 10) == "          ") break;
    ++made;
    const std::string log_name = log_file_name(name.view());
    const char answer = toolkit::commands.answer()(1);
    if (runtime::same_letter(answer, 'n') || made == 1)
      menu(toolkit::icommands, toolkit::commands.mask());
    // The file is replaced only once the menu has been left, so that an existing log file stays
    // whole when the menu's default was taken at the end of the input.
    keep_file_at_end_of_input(log_name);
    runtime::create_file(kLogUnit, log_name);
    if (made == 1) line(" ");
    line(" ==> writing batch commands for: " + name.str());
    runtime::write(kLogUnit, "(a,i3,a,a)", "data file #", made, "  --  ", name);
    wlf(toolkit::icommands.words, toolkit::commands.mask().view(), kLogUnit);
    runtime::close_unit(kLogUnit);
  }
  line();
  line(runtime::write_text("(1x,i4,a)", made, "  batch command files created"));
}

}  // namespace kalder
