#include "runtime/io.hpp"

#include <stdio_ext.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "runtime/console.hpp"
#include "runtime/stop.hpp"
#include "runtime/text.hpp"

namespace runtime {

namespace {

// One open unit: a stdio stream on its file and the byte offset of the next record. Reads and
// writes go through the stream's buffer; the offset is kept here so that a change between
// reading and writing, a rewind or a backspace can put the stream where the unit stands.
struct Unit {
  std::string name;  // empty for a scratch unit
  std::FILE* file = nullptr;
  bool writable = true;
  long long position = 0;  // offset of the next record to read or write
  long long end = 0;       // length of the file's contents
  enum class Last { none, read, write } last = Last::none;
  bool has_pending = false;  // a record left open by a write without end of record
  int record = 0;            // records before the position, counted from the start
  bool wrote = false;        // a record was written since the open
  // The whole contents of an input that cannot be measured or read again (a pipe, a device):
  // the unit's stream reads from this copy.
  std::shared_ptr<std::string> memory;
};

// A failure of the system on a unit: what was refused and why, reported after the table lock
// is released.
struct Failure {
  std::string message;
};

struct UnitTable {
  std::mutex lock;
  std::map<int, Unit> units;
  std::map<int, std::string> last_names;  // the file each unit was last opened on
  int report_unit = 0;
  bool failures_end_data_set = false;
};

// The system's reason for the last open that failed on this thread.
thread_local int last_open_error = 0;

UnitTable& table() {
  static UnitTable t;
  return t;
}

std::string describe(const Unit& unit) {
  return unit.name.empty() ? std::string("scratch file") : "file " + unit.name;
}

// The message of a read of `file` that the system refused.
std::string read_refused(const std::string& file, int error) {
  return " *** cannot read the file " + file + system_reason(error) + " ***";
}

// Puts the stream at the unit's position when the last operation was not of the same kind.
bool seek_for(Unit& unit, Unit::Last next) {
  if (unit.last == next) return true;
  if (fseeko(unit.file, static_cast<off_t>(unit.position), SEEK_SET) != 0) return false;
  unit.last = next;
  return true;
}

bool put_bytes(Unit& unit, std::string_view bytes) {
  if (bytes.empty()) return true;
  if (std::fwrite(bytes.data(), 1, bytes.size(), unit.file) != bytes.size()) return false;
  unit.position += static_cast<long long>(bytes.size());
  unit.end = unit.position;
  return true;
}

// The byte before the offset (or -1 when it cannot be read).
int byte_before(Unit& unit, long long offset) {
  if (offset <= 0) return -1;
  if (fseeko(unit.file, static_cast<off_t>(offset - 1), SEEK_SET) != 0) return -1;
  unit.last = Unit::Last::none;
  return std::fgetc(unit.file);
}

// Writes what the unit's stream holds to its file; false (and the reason) when it is refused.
bool flush_stream(Unit& unit, int& error) {
  errno = 0;
  if (std::fflush(unit.file) == 0) return true;
  error = errno;
  return false;
}

// Makes the unit ready to write at its position: a sequential file ends where it is written, so
// the records behind the position are dropped; a last record without an end of line is ended.
bool start_writing(Unit& unit, int& error) {
  errno = 0;
  if (!unit.writable) {
    error = EACCES;
    return false;
  }
  if (unit.has_pending) return true;
  if (unit.position < unit.end) {
    if (std::fflush(unit.file) != 0 ||
        ftruncate(fileno(unit.file), static_cast<off_t>(unit.position)) != 0) {
      error = errno;
      return false;
    }
    unit.end = unit.position;
  }
  if (unit.last != Unit::Last::write && unit.position > 0 &&
      byte_before(unit, unit.position) != '\n') {
    if (!seek_for(unit, Unit::Last::write) || !put_bytes(unit, "\n")) {
      error = errno;
      return false;
    }
  }
  if (!seek_for(unit, Unit::Last::write)) {
    error = errno;
    return false;
  }
  return true;
}

// Ends a record left open by a write without end of record.
bool end_pending(Unit& unit, int& error) {
  if (!unit.has_pending) return true;
  unit.has_pending = false;
  errno = 0;
  if (!put_bytes(unit, "\n")) {
    error = errno;
    return false;
  }
  return true;
}

// Closes the stream; false when the system refused to store what the buffer held.
bool close_stream(Unit& unit, int& error) {
  errno = 0;
  bool ok = end_pending(unit, error);
  if (std::fclose(unit.file) != 0 && ok) {
    error = errno;
    ok = false;
  }
  unit.file = nullptr;
  return ok;
}

// Takes the unit out of the table after a failure (its stream closed without a further check)
// and builds the message.
Failure drop_after_failure(std::map<int, Unit>::iterator it, std::string_view what, int error) {
  Unit& unit = it->second;
  Failure failure{" *** cannot " + std::string(what) + " the " + describe(unit) +
                  system_reason(error) + " ***"};
  if (unit.file != nullptr) std::fclose(unit.file);
  table().units.erase(it);
  return failure;
}

// Writes the message where the run reports (the console and the report unit when one is open)
// and stops the program with a non-zero status. While a data set is being processed, the data set
// ends instead, with the failure as its reason; the program that ends it writes the message to
// its report file.
[[noreturn]] void stop_after_failure(const std::string& message, int failed_unit) {
  int report = 0;
  bool ends_data_set = false;
  {
    std::lock_guard<std::mutex> guard(table().lock);
    report = table().report_unit;
    ends_data_set = table().failures_end_data_set;
    if (report == failed_unit || table().units.count(report) == 0) report = 0;
  }
  if (report != 0 && !ends_data_set) {
    try {
      write_record(report, "");
      write_record(report, message);
    } catch (const StopRequest&) {
      // The report file itself fails: the console still gets the first message.
    }
  }
  console::fresh_line_before_message();
  if (ends_data_set) {
    // The reason is the message without its stars: " *** cannot write the file x: why ***".
    std::string reason = message;
    if (reason.rfind(" *** ", 0) == 0) reason.erase(0, 5);
    if (reason.size() >= 4 && reason.compare(reason.size() - 4, 4, " ***") == 0) {
      reason.resize(reason.size() - 4);
    }
    end_data_set(message, reason);
  }
  stop(message, 1);
}

// Reads through the unit's records (or the console for unit 5).
std::function<bool(std::string&)> record_source(int unit) {
  return [unit](std::string& record) { return read_record(unit, record) == IoStatus::ok; };
}

constexpr size_t kStreamBuffer = 1 << 16;

int open_into(int unit, std::string_view name, FileStatus status, bool append,
              std::string& failure);

// The length of a regular file; -1 for a device, a pipe or a file the system cannot describe.
long long regular_length(std::FILE* file) {
  struct stat info {};
  if (fstat(fileno(file), &info) != 0 || !S_ISREG(info.st_mode)) return -1;
  return static_cast<long long>(info.st_size);
}

// The most an input that is not a regular file may hold: it is kept in memory whole.
constexpr size_t kMaxKeptInMemory = size_t{256} << 20;

// Reads an input that cannot be measured or read again into memory and opens the unit's stream on
// the copy. Returns 0 when the unit is open, 4 when the input cannot be opened, and 7 with the
// message when the system refuses a read or the input does not fit in memory: such an input is
// never taken as shorter than it is.
int keep_in_memory(Unit& u, const std::string& file, std::string& failure) {
  errno = 0;
  std::FILE* source = std::fopen(file.c_str(), "rb");
  if (source == nullptr) return 4;
  auto bytes = std::make_shared<std::string>();
  std::vector<char> chunk(size_t{1} << 16);
  size_t got = 0;
  while ((got = std::fread(chunk.data(), 1, chunk.size(), source)) > 0) {
    if (bytes->size() + got > kMaxKeptInMemory) {
      std::fclose(source);
      failure = " *** cannot read the file " + file +
                ": it is not a regular file and holds more than " +
                std::to_string(kMaxKeptInMemory >> 20) + " MB, too much to keep in memory ***";
      return 7;
    }
    bytes->append(chunk.data(), got);
  }
  const int error = errno;
  const bool read_error = std::ferror(source) != 0;
  std::fclose(source);
  if (read_error) {
    failure = read_refused(file, error);
    return 7;
  }
  const size_t length = bytes->size();
  // A stream on memory needs at least one byte; the unit's length says where its records end.
  if (bytes->empty()) bytes->push_back('\n');
  errno = 0;
  u.file = fmemopen(bytes->data(), bytes->size(), "r");
  if (u.file == nullptr) {
    failure = read_refused(file, errno);
    return 7;
  }
  u.end = static_cast<long long>(length);
  u.memory = bytes;
  u.writable = false;
  return 0;
}

// True for a file that the system does not call regular (a named pipe, a device, standard input
// under another name): its length is unknown until it has been read.
bool not_regular(const std::string& file) {
  struct stat info {};
  return ::stat(file.c_str(), &info) == 0 && !S_ISREG(info.st_mode);
}

// A regular file said to be empty may still have contents that the system does not measure
// (the files of /proc): one byte read tells. Returns 0 for a file as empty as it says, -1 for one
// with contents, and 7 with the message when the read is refused.
int probe_empty(Unit& u, const std::string& file, std::string& failure) {
  errno = 0;
  if (std::fgetc(u.file) != EOF) return -1;
  if (std::ferror(u.file) != 0) {
    failure = read_refused(file, errno);
    return 7;
  }
  std::clearerr(u.file);
  return 0;
}

// Opens an existing file for reading and, where the system allows it, writing.
std::FILE* open_existing(const std::string& file, bool& writable) {
  writable = true;
  if (std::FILE* f = std::fopen(file.c_str(), "r+b")) return f;
  writable = false;
  return std::fopen(file.c_str(), "rb");
}

}  // namespace

int open_unit(int unit, std::string_view name, FileStatus status, bool append) {
  console::check_io_allowed();
  if (unit == kConsoleIn || unit == kConsoleOut) return 1;
  close_unit(unit, CloseStatus::keep);
  std::string failure;
  const int code = open_into(unit, name, status, append, failure);
  if (!failure.empty()) stop_after_failure(failure, unit);
  if (code != 0) last_open_error = errno;
  return code;
}

namespace {

int open_into(int unit, std::string_view name, FileStatus status, bool append,
              std::string& failure) {
  errno = 0;
  Unit u;
  if (status == FileStatus::scratch) {
    u.file = std::tmpfile();
    if (u.file == nullptr) return 6;
  } else {
    std::string file = trim_right(name);
    if (file.empty()) return 2;
    std::error_code ec;
    bool exists = std::filesystem::exists(file, ec);
    if (exists && std::filesystem::is_directory(file, ec)) return 3;
    // An existing input that is not a regular file is read whole, and its unit reads the copy.
    const bool reads_existing =
        exists && (status == FileStatus::old_file || status == FileStatus::unknown);
    const bool kept = reads_existing && not_regular(file);
    if (kept) {
      const int code = keep_in_memory(u, file, failure);
      if (code != 0) return code;
      status = FileStatus::scratch;  // nothing more to open
    }
    switch (status) {
      case FileStatus::old_file:
        if (!exists || (u.file = open_existing(file, u.writable)) == nullptr) return 4;
        break;
      case FileStatus::new_file:
        if (exists) return 5;
        [[fallthrough]];
      case FileStatus::replace:
        if ((u.file = std::fopen(file.c_str(), "w+b")) == nullptr) return 6;
        break;
      case FileStatus::unknown:
        u.file = exists ? open_existing(file, u.writable) : std::fopen(file.c_str(), "w+b");
        if (u.file == nullptr) return exists ? 4 : 6;
        break;
      case FileStatus::scratch:
        break;
    }
    u.name = file;
    if (!kept) u.end = std::max(regular_length(u.file), 0LL);
    if (reads_existing && !kept && u.end == 0) {
      const int probed = probe_empty(u, file, failure);
      if (probed == 7) {
        std::fclose(u.file);
        return 7;
      }
      if (probed < 0) {
        std::fclose(u.file);
        const int code = keep_in_memory(u, file, failure);
        if (code != 0) return code;
      }
    }
  }
  if (append) u.position = u.end;
  std::setvbuf(u.file, nullptr, _IOFBF, kStreamBuffer);
  std::lock_guard<std::mutex> guard(table().lock);
  table().last_names[unit] = u.name;
  table().units[unit] = u;
  return 0;
}

}  // namespace

std::string create_failure(std::string_view name) {
  std::error_code ec;
  const std::string file = trim_right(name);
  std::string reason = std::filesystem::is_directory(file, ec)
                           ? std::string(": a directory is in the way")
                           : system_reason(last_open_error);
  return " *** cannot create the file " + file + reason + " ***";
}

void create_file(int unit, std::string_view name) {
  if (open_unit(unit, name, FileStatus::replace) == 0) return;
  stop_after_failure(create_failure(name), unit);
}

void set_report_unit(int unit) {
  std::lock_guard<std::mutex> guard(table().lock);
  table().report_unit = unit;
}

void set_failures_end_data_set(bool on) {
  std::lock_guard<std::mutex> guard(table().lock);
  table().failures_end_data_set = on;
}

std::string try_close_unit(int unit, CloseStatus how) {
  console::check_io_allowed();
  Unit u;
  {
    std::lock_guard<std::mutex> guard(table().lock);
    auto it = table().units.find(unit);
    if (it == table().units.end()) return "";
    u = it->second;
    table().units.erase(it);
  }
  int error = 0;
  if (u.name.empty() || how == CloseStatus::remove) {
    std::fclose(u.file);
    if (!u.name.empty()) {
      std::error_code ignored;
      std::filesystem::remove(u.name, ignored);
    }
    return "";
  }
  if (!close_stream(u, error)) {
    return " *** cannot write the " + describe(u) + system_reason(error) + " ***";
  }
  if (u.wrote) console::note_progress();  // a file written and complete
  return "";
}

void close_unit(int unit, CloseStatus how) {
  const std::string failure = try_close_unit(unit, how);
  if (!failure.empty()) stop_after_failure(failure, unit);
}

void rewind_unit(int unit) {
  console::check_io_allowed();
  std::string failure;
  {
    std::lock_guard<std::mutex> guard(table().lock);
    auto it = table().units.find(unit);
    if (it == table().units.end()) return;
    int error = 0;
    if (end_pending(it->second, error)) {
      it->second.position = 0;
      it->second.record = 0;
      it->second.last = Unit::Last::none;
      return;
    }
    failure = drop_after_failure(it, "write", error).message;
  }
  stop_after_failure(failure, unit);
}

void backspace_unit(int unit) {
  console::check_io_allowed();
  std::string failure;
  {
    std::lock_guard<std::mutex> guard(table().lock);
    auto it = table().units.find(unit);
    if (it == table().units.end()) return;
    Unit& u = it->second;
    int error = 0;
    const char* what = "write";
    if (end_pending(u, error) && (u.last != Unit::Last::write || flush_stream(u, error))) {
      if (u.position <= 0) return;
      // The record before the position starts after the end of line before its own.
      long long scan = u.position;
      if (byte_before(u, scan) == '\n') --scan;
      long long start = 0;
      char chunk[4096];
      while (scan > 0) {
        const long long from = scan > static_cast<long long>(sizeof chunk)
                                   ? scan - static_cast<long long>(sizeof chunk)
                                   : 0;
        const size_t count = static_cast<size_t>(scan - from);
        errno = 0;
        if (fseeko(u.file, static_cast<off_t>(from), SEEK_SET) != 0 ||
            std::fread(chunk, 1, count, u.file) != count) {
          // A read the system refuses, or one that finds the file shorter than where the unit
          // stands (cut from outside), leaves no record to step back to.
          error = errno != 0 ? errno : EIO;
          what = "read";
          break;
        }
        const void* hit = nullptr;
        for (size_t k = count; k-- > 0;) {
          if (chunk[k] == '\n') {
            hit = chunk + k;
            start = from + static_cast<long long>(k) + 1;
            break;
          }
        }
        if (hit != nullptr) break;
        scan = from;
      }
      if (error == 0) {
        u.position = start;
        if (u.record > 0) --u.record;
        u.last = Unit::Last::none;
        return;
      }
    }
    failure = drop_after_failure(it, what, error).message;
  }
  stop_after_failure(failure, unit);
}

UnitMark mark_unit(int unit) {
  console::check_io_allowed();
  std::string failure;
  {
    std::lock_guard<std::mutex> guard(table().lock);
    auto it = table().units.find(unit);
    if (it == table().units.end()) return {};
    Unit& u = it->second;
    // Everything before the mark is in the file, so that a cut drops only the stream's bytes
    // written after it.
    int error = 0;
    if (u.last == Unit::Last::read || flush_stream(u, error)) {
      return {u.position, u.record};
    }
    failure = drop_after_failure(it, "write", error).message;
  }
  stop_after_failure(failure, unit);
}

std::string cut_unit(int unit, UnitMark mark) {
  console::check_io_allowed();
  std::lock_guard<std::mutex> guard(table().lock);
  auto it = table().units.find(unit);
  if (it == table().units.end()) return "";
  Unit& u = it->second;
  // A device or a pipe (a link to /dev/null) has no length to cut back: it is left alone.
  if (u.memory != nullptr || regular_length(u.file) < 0) return "";
  // What the stream holds, a record left open included, was written after the mark: it is
  // dropped, never written, so that it reaches the file neither now nor at the close.
  __fpurge(u.file);
  u.has_pending = false;
  u.last = Unit::Last::none;
  const long long at = std::min(mark.position, u.end);
  errno = 0;
  if (ftruncate(fileno(u.file), static_cast<off_t>(at)) != 0) {
    return drop_after_failure(it, "cut back", errno).message;
  }
  u.position = at;
  u.end = at;
  u.record = mark.record;
  return "";
}

void flush_unit(int unit) {
  console::check_io_allowed();
  std::string failure;
  {
    std::lock_guard<std::mutex> guard(table().lock);
    auto it = table().units.find(unit);
    if (it == table().units.end() || it->second.name.empty()) return;
    errno = 0;
    if (std::fflush(it->second.file) == 0) return;
    failure = drop_after_failure(it, "write", errno).message;
  }
  stop_after_failure(failure, unit);
}

void flush_all_units() {
  console::check_io_allowed();
  std::vector<int> open;
  {
    std::lock_guard<std::mutex> guard(table().lock);
    for (const auto& entry : table().units) open.push_back(entry.first);
  }
  for (int unit : open) flush_unit(unit);
  console::note_progress();  // the end of a data set
}

bool unit_is_open(int unit) {
  if (unit == kConsoleIn || unit == kConsoleOut) return true;
  std::lock_guard<std::mutex> guard(table().lock);
  return table().units.count(unit) > 0;
}

std::string unit_file_name(int unit) {
  std::lock_guard<std::mutex> guard(table().lock);
  auto it = table().units.find(unit);
  return it == table().units.end() ? std::string() : it->second.name;
}

std::vector<std::string> open_file_names() {
  std::vector<std::string> names;
  std::lock_guard<std::mutex> guard(table().lock);
  for (const auto& [number, unit] : table().units) {
    if (!unit.name.empty()) names.push_back(unit.name);
  }
  return names;
}

int unit_record_number(int unit) {
  std::lock_guard<std::mutex> guard(table().lock);
  auto it = table().units.find(unit);
  return it == table().units.end() ? 0 : it->second.record;
}

void close_all_units() {
  std::vector<int> open;
  int report = 0;
  {
    std::lock_guard<std::mutex> guard(table().lock);
    for (const auto& entry : table().units) open.push_back(entry.first);
    report = table().report_unit;
  }
  // The report unit is closed last, so that it can still take the message of another file.
  std::stable_partition(open.begin(), open.end(), [report](int unit) { return unit != report; });
  std::string messages;
  int status = 0;
  for (int unit : open) {
    try {
      close_unit(unit, CloseStatus::keep);
    } catch (const StopRequest& request) {
      if (!request.message.empty()) {
        if (!messages.empty()) messages += '\n';
        messages += request.message;
      }
      status = request.status;
    }
  }
  if (status != 0) stop(messages, status);
}

bool file_exists(std::string_view name) {
  std::string file = trim_right(name);
  std::error_code ec;
  return !file.empty() && std::filesystem::exists(file, ec);
}

IoStatus read_record(int unit, std::string& record) {
  console::check_io_allowed();
  if (unit == kConsoleIn) {
    record = console::read_line();
    return IoStatus::ok;
  }
  std::string failure;
  {
    std::lock_guard<std::mutex> guard(table().lock);
    auto it = table().units.find(unit);
    if (it == table().units.end()) return IoStatus::error;
    Unit& u = it->second;
    int error = 0;
    if (!end_pending(u, error)) {
      failure = drop_after_failure(it, "write", error).message;
    } else if (u.position >= u.end) {
      return IoStatus::end;
    } else {
      errno = 0;
      if (!seek_for(u, Unit::Last::read)) {
        // The stream cannot be put where the unit stands (a write it held was refused, or the
        // system refused the seek): no record can be read.
        error = errno;
      } else {
        record.clear();
        long long used = 0;
        int c = 0;
        while ((c = getc_unlocked(u.file)) != EOF) {
          ++used;
          if (c == '\n') break;
          record.push_back(static_cast<char>(c));
        }
        // A read the system refused is no end of the file.
        if (c != EOF || std::ferror(u.file) == 0) {
          if (used == 0) return IoStatus::end;
          if (!record.empty() && record.back() == '\r') record.pop_back();
          // A UTF-8 byte-order mark, as some editors put before a file's first line, is no text.
          if (u.position == 0 && record.compare(0, 3, "\xEF\xBB\xBF") == 0) record.erase(0, 3);
          u.position += used;
          ++u.record;
          return IoStatus::ok;
        }
        error = errno;
      }
      failure = drop_after_failure(it, "read", error).message;
    }
  }
  stop_after_failure(failure, unit);
}

void write_record(int unit, std::string_view record, bool advance) {
  console::check_io_allowed();
  if (unit == kConsoleOut) {
    if (advance) {
      console::line(record);
    } else {
      console::put(record);
    }
    return;
  }
  std::string failure;
  {
    std::lock_guard<std::mutex> guard(table().lock);
    auto it = table().units.find(unit);
    if (it == table().units.end()) {
      auto last = table().last_names.find(unit);
      failure =
          last != table().last_names.end() && !last->second.empty()
              ? " *** cannot write the file " + last->second + ": it is not open ***"
              : " *** cannot write to unit " + std::to_string(unit) + ": no file is open on it ***";
    } else {
      Unit& u = it->second;
      int error = 0;
      if (start_writing(u, error)) {
        errno = 0;
        const bool continues = u.has_pending;
        if (put_bytes(u, record) && (!advance || put_bytes(u, "\n"))) {
          u.wrote = true;
          if (!continues) ++u.record;
          u.has_pending = !advance;
          return;
        }
        error = errno;
      }
      failure = drop_after_failure(it, "write", error).message;
    }
  }
  stop_after_failure(failure, unit);
}

IoStatus read_items(int unit, const Format& format, const std::vector<InItem>& items) {
  return format_read(format, items, record_source(unit));
}

IoStatus read_list_items(int unit, const std::vector<InItem>& items) {
  return list_read(items, record_source(unit));
}

void write_items(int unit, const Format& format, const std::vector<OutItem>& items) {
  WriteResult result = format_write(format, items);
  for (size_t k = 0; k < result.records.size(); ++k) {
    bool last = k + 1 == result.records.size();
    write_record(unit, result.records[k], !last || result.advance);
  }
}

}  // namespace runtime
