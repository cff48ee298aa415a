#include "runtime/run_files.hpp"

#include <filesystem>
#include <mutex>
#include <utility>
#include <vector>

#include "runtime/io.hpp"

namespace runtime {

namespace {

struct FilesRead {
  std::mutex lock;
  std::vector<std::pair<std::string, std::string>> files;  // name, what it is
};

FilesRead& files_read() {
  static FilesRead f;
  return f;
}

FilesRead& files_written() {
  static FilesRead f;
  return f;
}

// Whether two names reach one existing file (device and inode, links followed); false when
// either reaches none.
bool same_existing_file(std::string_view a, std::string_view b) {
  std::error_code ec;
  return !a.empty() && !b.empty() && std::filesystem::equivalent(a, b, ec) && !ec;
}

}  // namespace

void note_file_read(std::string_view name, std::string_view what) {
  std::lock_guard<std::mutex> guard(files_read().lock);
  files_read().files.emplace_back(std::string(name), std::string(what));
}

void forget_files_read() {
  std::lock_guard<std::mutex> guard(files_read().lock);
  files_read().files.clear();
}

std::string what_the_run_reads(std::string_view name) {
  std::error_code ec;
  if (name.empty() || !std::filesystem::exists(name, ec)) return "";
  std::vector<std::pair<std::string, std::string>> files;
  {
    std::lock_guard<std::mutex> guard(files_read().lock);
    files = files_read().files;
  }
  for (const auto& [file, what] : files) {
    if (same_existing_file(name, file)) return what;
  }
  for (const std::string& file : open_file_names()) {
    if (same_existing_file(name, file)) return "an open file";
  }
  return "";
}

void note_file_written(std::string_view name, std::string_view what) {
  std::lock_guard<std::mutex> guard(files_written().lock);
  files_written().files.emplace_back(std::string(name), std::string(what));
}

void forget_files_written() {
  std::lock_guard<std::mutex> guard(files_written().lock);
  files_written().files.clear();
}

std::string what_the_run_writes(std::string_view name) {
  if (name.empty()) return "";
  std::vector<std::pair<std::string, std::string>> files;
  {
    std::lock_guard<std::mutex> guard(files_written().lock);
    files = files_written().files;
  }
  for (const auto& [file, what] : files) {
    if (same_file_place(name, file)) return what;
  }
  return "";
}

bool same_file_place(std::string_view a, std::string_view b) {
  std::error_code ec;
  const bool first_exists = !a.empty() && std::filesystem::exists(a, ec);
  const bool second_exists = !b.empty() && std::filesystem::exists(b, ec);
  if (first_exists || second_exists) return same_existing_file(a, b);
  const std::filesystem::path first_place = std::filesystem::weakly_canonical(a, ec);
  if (ec) return false;
  const std::filesystem::path second_place = std::filesystem::weakly_canonical(b, ec);
  return !ec && first_place == second_place;
}

}  // namespace runtime
