/*
 * Looks up values in the run's option copy by option-block word, and builds the data set's file
 * prefix and output names.
 */
#include "kalder/run_state.hpp"

#include <string>

namespace kalder {

int RunOptionCopy::word(int k) const {
  for (int m = 0; m < kWords; ++m) {
    // The first member taken from word k answers. Word 19 has two members, so word(19) gives the
    // first, not more_plots. A word that was not copied gives 0.
    if (kSource[static_cast<size_t>(m)] == k) return values[static_cast<size_t>(m)];
  }
  return 0;
}

int& RunOptionCopy::word_ref(int k) {
  for (int m = 0; m < kWords; ++m) {
    if (kSource[static_cast<size_t>(m)] == k) return values[static_cast<size_t>(m)];
  }
  runtime::index_fault(k, 1, 151);
}

void RunOptionCopy::take() {
  for (int m = 0; m < kWords; ++m) {
    values[static_cast<size_t>(m)] = toolkit::icom(kSource[static_cast<size_t>(m)]);
  }
}

std::string RunState::prefix() const {
  std::string field(toolkit::commands.file_prefix().view());
  int length = prefix_length;
  if (length < 0) length = 0;
  // The length is clamped to the field: a prefix_length of 12 on an 8-character field gives 8
  // characters, and a negative length gives an empty prefix.
  if (length > static_cast<int>(field.size())) length = static_cast<int>(field.size());
  return field.substr(0, static_cast<size_t>(length));
}

std::string RunState::output_name(std::string_view suffix) const {
  last_output_name = runtime::file_name(prefix(), suffix);
  return last_output_name;
}

}  // namespace kalder
