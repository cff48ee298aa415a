#include "runtime/run_files.hpp"

#include <sys/stat.h>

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

// The device and inode of an existing file, links followed; false when the name reaches none.
bool identity(const std::string& name, struct stat& found) {
  return !name.empty() && ::stat(name.c_str(), &found) == 0;
}

bool same_identity(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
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
  struct stat target {};
  if (!identity(std::string(name), target)) return "";
  std::vector<std::pair<std::string, std::string>> files;
  {
    std::lock_guard<std::mutex> guard(files_read().lock);
    files = files_read().files;
  }
  struct stat other {};
  for (const auto& [file, what] : files) {
    if (identity(file, other) && same_identity(target, other)) return what;
  }
  for (const std::string& file : open_file_names()) {
    if (identity(file, other) && same_identity(target, other)) return "an open file";
  }
  return "";
}

bool same_file_place(std::string_view a, std::string_view b) {
  const std::string first(a);
  const std::string second(b);
  struct stat first_found {};
  struct stat second_found {};
  const bool first_exists = identity(first, first_found);
  const bool second_exists = identity(second, second_found);
  if (first_exists || second_exists) {
    return first_exists && second_exists && same_identity(first_found, second_found);
  }
  std::error_code ec;
  const std::filesystem::path first_place = std::filesystem::weakly_canonical(first, ec);
  if (ec) return false;
  const std::filesystem::path second_place = std::filesystem::weakly_canonical(second, ec);
  return !ec && first_place == second_place;
}

}  // namespace runtime
