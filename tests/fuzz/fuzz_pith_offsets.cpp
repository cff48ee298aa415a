// Pith offset files through both programs' readers. The input's first line is the typed read
// format (empty: each program's default way of reading); the rest is the file. kalder's offsets
// are then checked against series of 100 rings as its regional curve does before aligning them.
#include "fellstrand/limits.hpp"
#include "fellstrand/pith_offsets.hpp"
#include "fuzz_support.hpp"
#include "runtime/format.hpp"
#include "standardize/rcs_offsets.hpp"
#include "toolkit/blocks.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr int kUnit = 15;
  std::string format_text, file;
  fuzz::split_answers(fuzz::text_of(data, size), format_text, file);
  format_text.pop_back();  // the answers' closing end of line
  if (format_text.find('\n') != std::string::npos) format_text.clear();
  fuzz::enter_folder();
  fuzz::write_file("pith.txt", file);

  static runtime::Vec1<int> kalder_offsets(toolkit::kMaxSeries, 0);
  fuzz::run("", [&] {
    if (runtime::open_unit(kUnit, "pith.txt", runtime::FileStatus::old_file) != 0) return;
    runtime::Format format;
    bool typed = false;
    try {
      if (!format_text.empty()) {
        format = runtime::Format::parse(format_text);
        typed = true;
      }
    } catch (const runtime::FormatError&) {
      return;  // the dialogue asks again for a format that is none
    }
    kalder_offsets.fill(0);
    const int count =
        standardize::read_pith_offset_file(kUnit, typed ? &format : nullptr, kalder_offsets);
    const int nser = std::min(std::max(count, 1), toolkit::kMaxSeries);
    static runtime::Mat<int> table(toolkit::kMaxSeries + 2, 10, 0);
    static runtime::Vec1<runtime::Text<8>> ids(toolkit::kMaxSeries);
    for (int i = 1; i <= nser; ++i) {
      table(i, toolkit::col::ify) = 1900;
      table(i, toolkit::col::ily) = 1999;
    }
    standardize::check_pith_offsets(kalder_offsets, nser, table, ids, toolkit::kMaxYears);
  });

  static runtime::Vec1<int> fellstrand_offsets(sigfree::MAXNUM, 0);
  const std::string answers =
      format_text.empty() ? "t\npith.txt\n1\n0\n" : "t\npith.txt\n2\n0\n" + format_text + "\n";
  fuzz::run(answers + "\\\n", [&] {
    runtime::Text<50> data_name("site.rwl");
    int flag = 0;
    fellstrand::pithy(sigfree::MAXNUM, kUnit, fellstrand_offsets, flag, data_name);
  });
  return 0;
}
