// The files a run reads, each with what it is to the run ("the data file", "a log file"), so that
// nothing the run writes at a user's choice of name (a saved plot) replaces one of them. Files are
// compared by place (file_place): the same device and inode, symbolic links followed, so that
// "./name", another path or a link to the file is the same file, made yet or not.
#pragma once

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

namespace runtime {

// Notes a file the run reads. The name is kept and looked up when asked, so a file that is made
// after it is noted (a log file the run writes before it reads it) is known too.
void note_file_read(std::string_view name, std::string_view what);
// Forgets every file noted: a new list of files to read replaces the old one.
void forget_files_read();

// What the named file is to the run: the text noted for a file read that is the same file, or
// "an open file" for a file open on a unit; empty for any other file and for a name that reaches
// no existing file.
std::string what_the_run_reads(std::string_view name);

// Notes a file the run writes or will write (a result, named in advance where it can be), with
// what it is ("the chronology file of oak.txt"), so that no file the run reads and no plot saved at
// a user's choice of name is one of them. Plot files the user saves are not noted: a later save
// over one of them is the user's choice.
void note_file_written(std::string_view name, std::string_view what);
// Forgets every result noted: a new list of data sets replaces the old one.
void forget_files_written();

// What the named file is among the results noted: the text noted for a result at the same place
// (an existing file or one not yet made), empty for any other name.
std::string what_the_run_writes(std::string_view name);

// Where a name reaches in the file system, as the run compares files. For a name that reaches an
// existing file: its device and inode, so that another spelling, a link or a hard link to it is
// the same place. For a name that reaches none: every link in it is followed, the last one too
// (a link to a file not yet made reaches that file's place), and the place is the deepest
// existing folder by device and inode with the rest of the name as spelled. `known` is false for
// an empty name and for one whose links go round in a loop.
struct FilePlace {
  bool known = false;
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::string rest;
  auto operator<=>(const FilePlace&) const = default;
};
FilePlace file_place(std::string_view name);

// Whether two names are one file: both places known and equal (file_place).
bool same_file_place(std::string_view a, std::string_view b);

}  // namespace runtime
