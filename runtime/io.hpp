// Numbered file units with Fortran's sequential, formatted operations: open (status old, new,
// unknown, replace or scratch), close (keep or delete), rewind, backspace one record, read and
// write one record, formatted and list-directed transfers. Unit 5 is the console's input and
// unit 6 its output; every other number names a file.
//
// A unit writes its records through a buffered stream as they come: its file is complete when the
// unit is closed or flushed, and at a program stop. Writing a record after a rewind or backspace
// drops the records behind it, as a sequential file does (the file is cut there). A write or close
// that the system refuses, and a write to a unit that is not open, stop the program with a message
// naming the file and a non-zero status; files already complete are kept. So does a read that the
// system refuses: it is never taken as the end of the file.
//
// An existing file opened for reading that is not a regular file (a named pipe, a device, standard
// input under another name) has no length to go by and may not be read twice: it is read whole
// when the unit is opened, and the unit reads, rewinds and backspaces over that copy in memory (it
// takes no writes). One that holds more than can be kept in memory is refused with a message. The
// same is done for a regular file that the system calls empty but that has contents (/proc).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "runtime/format.hpp"

namespace runtime {

constexpr int kConsoleIn = 5;
constexpr int kConsoleOut = 6;

enum class FileStatus { old_file, new_file, unknown, replace, scratch };
enum class CloseStatus { keep, remove };

// Opens unit on the named file. Returns 0 when it is open, otherwise a non-zero code (a missing
// file with status old, an existing one with status new, a file that cannot be opened or made).
// An input read whole at the open that the system refuses to read, or that is too long to keep,
// stops the program with a message naming the file and the reason.
// A unit that is open is closed (kept) first. With append the unit is positioned at the end.
int open_unit(int unit, std::string_view name, FileStatus status, bool append = false);
// Creates an output file on the unit (an existing file of that name is replaced). A file that
// cannot be made stops the program with a message naming it, on the console and in the report
// file, and a non-zero status.
void create_file(int unit, std::string_view name);
// After open_unit could not make the named file: the message that says so, naming the file and
// the system's reason (" *** cannot create the file <name>: <reason> ***").
std::string create_failure(std::string_view name);
// The unit of the run's general output or summary file, which also takes the messages of files
// that cannot be made or written (0: none).
void set_report_unit(int unit);
// While on (a data set is being processed), a file that cannot be made, written or read ends the
// data set (runtime::end_data_set, the message without its stars as the reason) in place of the
// run; the message goes to the console, and the program that ends the data set writes it to its
// report file.
void set_failures_end_data_set(bool on);
void close_unit(int unit, CloseStatus how = CloseStatus::keep);
// close_unit for the end of a run, which must say what it left undone before any failure: a
// write the system refuses gives its message ("" when the unit closed) in place of a stop.
std::string try_close_unit(int unit, CloseStatus how = CloseStatus::keep);
void rewind_unit(int unit);
void backspace_unit(int unit);
// The place after the records written so far on a unit (taken between records), to cut the unit
// back to later. The records before it are written to the file.
struct UnitMark {
  long long position = 0;
  int record = 0;
};
UnitMark mark_unit(int unit);
// Drops every record written on the unit after the mark: its file ends there and the next record
// written follows the records before the mark. Records still in the stream are dropped unwritten,
// so that none reaches the file, at the cut or at the close. A unit that is not open, and a file
// that is not a regular file (a device, a pipe), are left alone. A cut the system refuses gives
// its message (the unit is then closed) in place of a stop, for the caller to say; "" when done.
std::string cut_unit(int unit, UnitMark mark);
// Writes what the unit's stream holds to its file now (it stays open and positioned).
void flush_unit(int unit);
// flush_unit for every open unit: the end of a data set.
void flush_all_units();
bool unit_is_open(int unit);
// The file name the unit was opened on ("" for a closed or scratch unit).
std::string unit_file_name(int unit);
// The names of the files open on units now (scratch units have none).
std::vector<std::string> open_file_names();
// The number of the record last read or written on the unit, counted from 1 at its start (0
// before the first): the line number a message about the record just read names.
int unit_record_number(int unit);
// Closes every file unit: written files are kept, scratch files and units marked for deletion are
// removed. Called when the program stops; the report unit is closed last. Files that cannot be
// completed stop the program with their messages once every unit is closed.
void close_all_units();
bool file_exists(std::string_view name);

// Reads the next record (without its end of line). end when the file has no more records. A UTF-8
// byte-order mark at the very start of the file is skipped, so every reader sees the first line's
// own text in its own columns.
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
