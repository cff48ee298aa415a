// Test support for kalder's plots: the shared plot session, call helpers and array views under the
// names these tests use.
#pragma once

#include <filesystem>
#include <string>

#include "tests/support/plot_session.hpp"
#include "tests/support/scratch_folder.hpp"
#include "tests/support/spans.hpp"

namespace graphics_test {

using Session = test_support::PlotSession;
using test_support::Call;
using test_support::count_named;
using test_support::line_x;
using test_support::line_y;
using test_support::named;
using test_support::occurrences;
using test_support::view;

// The menu box of a plot as the menu writes it (two empty lines, then each line after 15 blanks),
// from tests/graphics/menu_boxes/NAME.txt: the box as each plot wrote it out in full before the
// boxes were built from shared lines, kept apart from that code so that every line is checked.
inline std::string kept_menu_box(const std::string& name) {
  const std::filesystem::path file = std::filesystem::path(DENDRO_SOURCE_DIR) / "tests" /
                                     "graphics" / "menu_boxes" / (name + ".txt");
  const std::string lines = test_support::ScratchFolder::read(file);
  if (lines.empty()) return "(no kept box " + file.string() + ")";
  std::string box = "\n\n";
  for (size_t start = 0; start < lines.size();) {
    size_t end = lines.find('\n', start);
    box += std::string(15, ' ') + lines.substr(start, end - start) + "\n";
    start = end == std::string::npos ? lines.size() : end + 1;
  }
  return box;
}

// Whether every menu of the transcript showed the kept box of `name`: as many boxes as prompts.
inline void expect_kept_menu_box(const std::string& transcript, const std::string& name) {
  const int prompts = occurrences(transcript, " enter option number > ");
  EXPECT_GT(prompts, 0) << name;
  EXPECT_EQ(occurrences(transcript, kept_menu_box(name)), prompts) << name;
}

}  // namespace graphics_test
