// Numbered file units with Fortran's sequential, formatted operations: open (status old, new,
// unknown, replace or scratch), close (keep or delete), rewind, backspace one record, read and
// write one record, formatted and list-directed transfers. Unit 5 is the console's input and
// unit 6 its output; every other number names a file.
//
// A unit holds its records in memory while it is open and writes them to its file when it is
// closed or flushed, and at a program stop; writing a record after a rewind or backspace drops
// the records behind it, as a sequential file does.
#pragma once

#include <string>
#include <string_view>

#include "runtime/format.hpp"

namespace runtime {

constexpr int kConsoleIn = 5;
constexpr int kConsoleOut = 6;

enum class FileStatus { old_file, new_file, unknown, replace, scratch };
enum class CloseStatus { keep, remove };

// Opens unit on the named file. Returns 0 when it is open, otherwise a non-zero code (a missing
// file with status old, an existing one with status new, a file that cannot be read or made).
// A unit that is open is closed (kept) first. With append the unit is positioned at the end.
int open_unit(int unit, std::string_view name, FileStatus status, bool append = false);
void close_unit(int unit, CloseStatus how = CloseStatus::keep);
void rewind_unit(int unit);
void backspace_unit(int unit);
// Writes the unit's records to its file now (it stays open and positioned).
void flush_unit(int unit);
bool unit_is_open(int unit);
// The file name the unit was opened on ("" for a closed or scratch unit).
std::string unit_file_name(int unit);
// The number of records before the unit's position: right after a read, the line number of the
// record just read (0 for a closed unit or one at its start).
int unit_record_number(int unit);
// Closes every file unit: written files are kept, scratch files and units marked for deletion are
// removed. Called when the program stops.
void close_all_units();
bool file_exists(std::string_view name);

// Reads the next record (without its end of line). end when the file has no more records.
IoStatus read_record(int unit, std::string& record);
// Writes one record; with advance false the record stays open and the next write continues it.
void write_record(int unit, std::string_view record, bool advance = true);

IoStatus read_items(int unit, const Format& format, const std::vector<InItem>& items);
IoStatus read_list_items(int unit, const std::vector<InItem>& items);
void write_items(int unit, const Format& format, const std::vector<OutItem>& items);

// write(unit, "(1x,a8,i6)", id, year)
template <class... Args>
void write(int unit, std::string_view format, const Args&... args) {
  write_items(unit, cached_format(format), out_items(args...));
}
template <class... Args>
void write(int unit, const Format& format, const Args&... args) {
  write_items(unit, format, out_items(args...));
}
// read(unit, "(a8,i4)", id, year) -> ok, end or error
template <class... Args>
IoStatus read(int unit, std::string_view format, Args&&... args) {
  return read_items(unit, cached_format(format), in_items(std::forward<Args>(args)...));
}
template <class... Args>
IoStatus read(int unit, const Format& format, Args&&... args) {
  return read_items(unit, format, in_items(std::forward<Args>(args)...));
}
template <class... Args>
IoStatus read_list(int unit, Args&&... args) {
  return read_list_items(unit, in_items(std::forward<Args>(args)...));
}

}  // namespace runtime
