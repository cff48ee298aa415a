/*
 * Keeps two process-wide lists, each guarded by its own mutex, of file names noted as read or as
 * written, each with a text saying what the file is to the run. A query turns the asked name into
 * a FilePlace and compares it with the place of each noted name, resolved again at query time.
 * file_place walks the absolute path one component at a time, following symbolic links and "..",
 * and stops after 40 links. A name that reaches no existing file gets the device and inode of its
 * deepest existing folder, plus the rest of the name.
 */
#include "runtime/run_files.hpp"

#include <sys/stat.h>

#include <deque>
#include <filesystem>
#include <mutex>
#include <utility>
#include <vector>

#include "runtime/io.hpp"

namespace runtime {

namespace {

// One list with its own lock; each entry pairs a name as given with what it is to the run.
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

// Links followed for one name before it is taken for a loop, as the system's own limit.
constexpr int kMostLinks = 40;

// The components of a path, in order, without empty ones and ".".
void push_components(const std::filesystem::path& path, std::deque<std::string>& parts,
                     bool in_front) {
  std::vector<std::string> found;
  for (const std::filesystem::path& part : path.relative_path()) {
    const std::string text = part.string();
    if (!text.empty() && text != ".") found.push_back(text);
  }
  if (in_front) {
    parts.insert(parts.begin(), found.begin(), found.end());
  } else {
    parts.insert(parts.end(), found.begin(), found.end());
  }
}

// What the file at `place` was noted as in `noted`; empty when none was.
std::string noted_as(FilesRead& noted, const FilePlace& place) {
  std::vector<std::pair<std::string, std::string>> files;
  {
    std::lock_guard<std::mutex> guard(noted.lock);
    // The list is copied under the lock, so the file system calls made by file_place below run
    // without holding it.
    files = noted.files;
  }
  for (const auto& [file, what] : files) {
    // Each noted name is resolved now, not when it was noted, and the first entry at the same
    // place wins.
    if (file_place(file) == place) return what;
  }
  return "";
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
  // A name that reaches no existing file is never reported, even when a noted name would resolve
  // to the same place.
  if (name.empty() || !std::filesystem::exists(name, ec)) return "";
  const FilePlace place = file_place(name);
  if (!place.known) return "";
  if (std::string what = noted_as(files_read(), place); !what.empty()) return what;
  for (const std::string& file : open_file_names()) {
    if (file_place(file) == place) return "an open file";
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
  // Unlike what_the_run_reads, no existence check is made, so a result not yet made still matches.
  const FilePlace place = file_place(name);
  return place.known ? noted_as(files_written(), place) : "";
}

FilePlace file_place(std::string_view name) {
  namespace fs = std::filesystem;
  if (name.empty()) return {};
  std::error_code ec;
  fs::path path{std::string(name)};
  // If the current directory cannot be read, ec is set and the place stays unknown.
  if (path.is_relative()) path = fs::current_path(ec) / path;
  if (ec) return {};
  std::deque<std::string> parts;
  push_components(path, parts, false);
  fs::path here = path.root_path();
  int links = 0;
  while (!parts.empty()) {
    const std::string part = parts.front();
    parts.pop_front();
    // ".." steps up from the folder reached so far, not from the path as spelled: in
    // "/a/link/../x" with link pointing to /b/c, the walk reaches /b/c, then /b, then /b/x.
    if (part == "..") {
      here = here.parent_path();
      continue;
    }
    const fs::path next = here / part;
    const fs::file_status status = fs::symlink_status(next, ec);
    if (ec || !fs::exists(status)) {
      // The rest of the name reaches nothing yet: it is kept as spelled.
      fs::path rest{part};
      for (const std::string& more : parts) rest /= more;
      struct stat folder {};
      if (::stat(here.c_str(), &folder) != 0) return {};
      return {true, static_cast<std::uint64_t>(folder.st_dev),
              static_cast<std::uint64_t>(folder.st_ino), rest.lexically_normal().string()};
    }
    if (fs::is_symlink(status)) {
      if (++links > kMostLinks) return {};
      const fs::path target = fs::read_symlink(next, ec);
      if (ec) return {};
      // A relative target stays in the link's own folder, because here has not moved to next.
      if (target.is_absolute()) here = target.root_path();
      // The target's components go ahead of the remaining ones, so they are walked before the rest
      // of the name.
      push_components(target, parts, true);
      continue;
    }
    here = next;
  }
  struct stat file {};
  if (::stat(here.c_str(), &file) != 0) return {};
  return {true, static_cast<std::uint64_t>(file.st_dev), static_cast<std::uint64_t>(file.st_ino),
          ""};
}

bool same_file_place(std::string_view a, std::string_view b) {
  const FilePlace first = file_place(a);
  // Two unknown places are equal as default values, so known is checked before comparing.
  return first.known && first == file_place(b);
}

}  // namespace runtime
