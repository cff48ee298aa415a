#include "fellstrand/censored_files.hpp"

#include <algorithm>
#include <string>

#include "fellstrand/result_files.hpp"
#include "fellstrand/tucson.hpp"
#include "runtime/console.hpp"
#include "runtime/format.hpp"
#include "runtime/io.hpp"
#include "runtime/run_files.hpp"
#include "runtime/stop.hpp"
#include "sigfree/series_files.hpp"
#include "toolkit/text_routines.hpp"

namespace fellstrand {

namespace {

struct Rule {
  char answer;
  std::string_view suffix;  // up to the number
  bool four_positions;      // the number always in four positions (else 2, 3 or 4 by its size)
  std::string_view code;    // in capitals for the header lines, in lower case for the series
};

constexpr Rule kRules[] = {
    {'2', "_mnsl=", false, "MNSL"},  {'3', "_mxsy=", true, "MXSY"},   {'4', "_mnsy=", true, "MNSY"},
    {'5', "_trunb=", false, "TRNB"}, {'6', "_truna=", false, "TRNA"}, {'7', "_comm=", true, "COMM"},
};

// The number as it stands in the file name: right-justified in 2 positions below 100, 3 below
// 1000 and 4 above, or always 4; a value that needs more positions (a negative or a very large
// one) gets as many as it needs, so that no name holds asterisks and no two values share one.
std::string name_number(int value, bool four_positions) {
  int width = 2;
  if (four_positions || value >= 1000) {
    width = 4;
  } else if (value >= 100) {
    width = 3;
  }
  return toolkit::full_integer(value, width);
}

}  // namespace

std::string savcen(char answer, int value, int second_value, runtime::Mat<float>& series_values,
                   runtime::Span1<float> year_work1, int nser, runtime::Mat<int>& series_table,
                   runtime::Span1<const runtime::Text<8>> series_ids,
                   runtime::Span1<runtime::Text<100>> header_lines, runtime::TextRef data_file_name,
                   int unit, int mxy, int MAXNUM) {
  const Rule* rule = std::find_if(std::begin(kRules), std::end(kRules),
                                  [answer](const Rule& r) { return r.answer == answer; });
  if (rule == std::end(kRules)) {
    runtime::stop(
        " *** savcen: no censoring rule for the answer \"" + std::string(1, answer) + "\" ***", 1);
  }
  if (nser < 0 || nser > MAXNUM - 1 || nser > series_ids.size() || nser > series_values.cols() ||
      nser > series_table.rows() || header_lines.size() < 3) {
    runtime::stop(" *** savcen: the data set is larger than its arrays ***", 1);
  }

  const std::string prefix = sigfree::fellstrand_file_prefix(data_file_name.view());
  std::string suffix(rule->suffix);
  suffix += name_number(value, rule->four_positions);
  if (answer == '7') suffix += "-" + name_number(second_value, true);
  suffix += ".txt";
  const runtime::Text<80> file_field(prefix + suffix);

  std::string lower(rule->code);
  for (char& c : lower) c = static_cast<char>(c - 'A' + 'a');
  const runtime::Text<6> tag(lower);

  // The rule's code stays in the header lines for the rest of the run, saved or not.
  for (int k = 1; k <= 3; ++k) header_lines(k).set(85, 88, rule->code);
  // The name is fixed by the rule and its value, so it is known only now: where it reaches a file
  // the run reads (the data file through a link under this name), saving would replace that file
  // with the censored set; where it reaches a result the run writes, that result would replace the
  // censored set. Nothing is written; the run goes on with the censored set in memory.
  std::string taken = runtime::what_the_run_reads(prefix + suffix);
  if (taken.empty()) taken = runtime::what_the_run_writes(prefix + suffix);
  if (!taken.empty() && taken != kCensoredFileWhat) {
    const std::string not_written = " The censored data file " + prefix + suffix +
                                    " is not written: it is " + taken + " of this run.";
    runtime::console::line();
    runtime::console::line(not_written);
    return not_written;
  }
  runtime::note_file_written(prefix + suffix, kCensoredFileWhat);
  runtime::create_file(unit, prefix + suffix);
  runtime::write(runtime::kConsoleOut, "(/1x,'File for censored data created: ',a)",
                 file_field.view());
  for (int k = 1; k <= 3; ++k) runtime::write_record(unit, header_lines(k).view());

  const int room = std::min({mxy, year_work1.size(), series_values.rows()});
  runtime::Text<8> id;
  runtime::Text<100> title;
  int status = 0;
  for (int i = 1; i <= nser; ++i) {
    int first_year = series_table(i, 1);
    int n = series_table(i, 3);
    if (n > room) runtime::stop(" *** savcen: a series is longer than its arrays ***", 1);
    for (int r = 1; r <= n; ++r) year_work1(r) = series_values(r, i);
    id = series_ids(i).view();
    trrw(id, first_year, n, year_work1, runtime::Span1<int>(), status, unit, 0, "mw", title,
         tag.view(), mxy, header_lines);
  }
  runtime::close_unit(unit);
  return "";
}

}  // namespace fellstrand
