// Shared set-up of the fuzzing harnesses: each input is written to a file in a folder of the
// harness's own, the console answers a fixed script and writes nowhere, and every unit is closed
// after the read. A stop of the program (a refused file, a limit, the end of the answers) and a
// refused record are ordinary outcomes of a hostile file; a crash, a sanitizer report, another
// exception or a hang is a fault.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <streambuf>
#include <string>

#include "runtime/console.hpp"
#include "runtime/io.hpp"
#include "runtime/record_checks.hpp"
#include "runtime/stop.hpp"

namespace fuzz {

// An output buffer that drops everything: the console output of millions of runs is not kept.
class NullBuffer : public std::streambuf {
 protected:
  int overflow(int c) override { return traits_type::not_eof(c); }
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

// The folder under which the harness works: the memory file system when there is one and no
// other temporary folder is asked for (TMPDIR). Every input is written to a file and every read
// replaces an output file; on a disk file system each such file is flushed to the disk at its
// close, which costs far more than the read itself.
inline std::filesystem::path work_root() {
  std::error_code ec;
  if (std::getenv("TMPDIR") == nullptr && std::filesystem::is_directory("/dev/shm", ec)) {
    return "/dev/shm";
  }
  return std::filesystem::temp_directory_path();
}

// Moves into an empty folder of this process once, so that files named by the readers (and
// any file a hostile input names) are made there; the folder is removed when the process ends.
inline void enter_folder() {
  static const bool entered = [] {
    static const std::filesystem::path dir =
        work_root() / ("dendro_fuzz_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::filesystem::current_path(dir);
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::current_path(dir.parent_path(), ignored);
      std::filesystem::remove_all(dir, ignored);
    });
    return true;
  }();
  (void)entered;
}

inline std::string text_of(const uint8_t* data, std::size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}

inline void write_file(const std::string& name, const std::string& text) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out << text;
}

// Splits an input into its first line (the harness's answers, ';' between them) and the rest
// (the file).
inline void split_answers(const std::string& input, std::string& answers, std::string& file) {
  const std::size_t end = input.find('\n');
  const std::string first = end == std::string::npos ? input : input.substr(0, end);
  file = end == std::string::npos ? std::string() : input.substr(end + 1);
  answers.clear();
  for (char c : first) answers += c == ';' ? '\n' : c;
  answers += '\n';
}

// Runs one read with the console answering `answers`; closes every unit afterwards.
inline void run(const std::string& answers, const std::function<void()>& body) {
  static NullBuffer null_buffer;
  static std::ostream nowhere(&null_buffer);
  std::istringstream in(answers);
  runtime::console::set_streams(&in, &nowhere);
  try {
    body();
  } catch (const runtime::RecordRefusal&) {
    // A record refused by a reader, which the program's driver catches.
  } catch (const runtime::StopRequest&) {
    // The program's own end after a refused file or an exhausted dialogue.
  }
  try {
    runtime::close_all_units();
  } catch (const runtime::StopRequest&) {
    // A unit that could not be written at its close: every unit is closed all the same, so the
    // next input starts with none open.
  }
  runtime::console::use_standard_streams();
}

}  // namespace fuzz
