// Files kept in tests/e2e/expected/ that a whole run must reproduce byte for byte. A difference is
// reported with the first differing line of each side. With DENDRO_UPDATE_GOLDEN=1 in the
// environment (scripts/update-golden) the run's files are written over the kept ones instead;
// without it the kept files are only read.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/scratch_folder.hpp"

namespace e2e {

inline const std::filesystem::path& golden_folder() {
  static const std::filesystem::path folder =
      std::filesystem::path(DENDRO_SOURCE_DIR) / "tests" / "e2e" / "expected";
  return folder;
}

inline bool updating_golden_files() {
  const char* update = std::getenv("DENDRO_UPDATE_GOLDEN");
  return update != nullptr && std::string(update) == "1";
}

// Where the two texts first differ: the 1-based line and both sides' text of that line.
inline std::string first_difference(const std::string& kept, const std::string& made) {
  size_t at = 0;
  while (at < kept.size() && at < made.size() && kept[at] == made[at]) ++at;
  // The texts agree up to `at`, so the differing line starts at the same place in both.
  const size_t start = at == 0 ? 0 : kept.rfind('\n', at - 1) + 1;
  size_t line = 1;
  for (size_t k = 0; k < start; ++k) line += kept[k] == '\n' ? 1 : 0;
  auto side = [start](const std::string& text) {
    if (start >= text.size()) return std::string("(the file ends)");
    const size_t end = text.find('\n', start);
    return "\"" + text.substr(start, end == std::string::npos ? std::string::npos : end - start) +
           (end == std::string::npos ? "\" (no newline at the end)" : "\"");
  };
  return "first difference at line " + std::to_string(line) + ":\n  kept: " + side(kept) +
         "\n  run:  " + side(made) + "\n  sizes: kept " + std::to_string(kept.size()) +
         " bytes, run " + std::to_string(made.size()) + " bytes";
}

// Compares `made` with the kept file `relative` (below tests/e2e/expected/), or writes it there
// when DENDRO_UPDATE_GOLDEN=1.
inline void expect_golden(const std::string& made, const std::filesystem::path& relative) {
  const std::filesystem::path kept_path = golden_folder() / relative;
  if (updating_golden_files()) {
    std::filesystem::create_directories(kept_path.parent_path());
    test_support::ScratchFolder::write(kept_path, made);
    return;
  }
  ASSERT_TRUE(std::filesystem::exists(kept_path))
      << "no kept file " << kept_path << " (scripts/update-golden writes it)";
  const std::string kept = test_support::ScratchFolder::read(kept_path);
  if (kept == made) return;
  ADD_FAILURE() << relative.string() << " differs from the run's file; "
                << first_difference(kept, made)
                << "\n  (if the change is intended, check it and run scripts/update-golden)";
}

}  // namespace e2e
