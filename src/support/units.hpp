// The file-unit table: files are reached by unit number, as sequential text
// files read and written line by line, or as direct-access files of fixed-length
// records. Unit 5 is standard input and unit 6 standard output.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kavren::units {

// too_long: a data line longer than DATA_LINE_MAX (read_data_line).
enum class Status { ok, eof, error, too_long };

// How a text file is opened. A file that is only read is opened for reading
// only, so that a read-only file can be used and nothing can be written into
// it; no mode ever empties an existing file when it opens it.
//   existing     an existing file, for reading only; fails when it is missing
//   read_create  for reading only; an empty file is made when it is missing
//   create       for reading and writing; an empty file is made when it is
//                missing, an existing one is opened as it stands
//   append       as create, but at the file's end: the lines written go
//                after what it holds, which no write cuts
// Every other mode starts at the beginning; the first write after an open or
// a rewind cuts the old text that follows it, so a rewritten file holds only
// the new lines.
enum class Open { existing, read_create, create, append };

// How a direct-access file is opened: `update` for reading and writing, made
// when missing and never emptied; `read` an existing file, for reading only.
enum class Access { update, read };

constexpr int STDIN_UNIT = 5;
constexpr int STDOUT_UNIT = 6;

// What a path names, links followed: a regular file; nothing; something else
// (a directory, a device, a pipe, a socket); or what cannot be told (a folder
// on the way that cannot be searched).
enum class Kind { regular, missing, other, unknown };
Kind kind_of(const std::string& path);

// Connects a text file to unit lun (closing what was there). False on failure.
// A file opened to be read only (existing, read_create) must be a regular
// file: anything else is refused before it is opened, since a device may
// never end and a pipe may hold the open until someone writes to it.
bool open_text(int lun, const std::string& path, Open how);
// Connects a direct-access file of records of reclen bytes; for Access::read
// a regular file only, as above.
bool open_direct(int lun, const std::string& path, int reclen, Access how = Access::update);
// The path that the last open refused because it is not a regular file;
// empty when the last open refused none.
std::string refused_not_regular();
// Flushes and closes unit lun.
void close(int lun);
bool is_open(int lun);

// Failures of files that must not be lost. After report_failures(lun) the
// first failed write, flush or close of the file open on lun writes one line
// on standard error naming it, and the file joins files_not_written(); the
// run goes on. Other files only return their failures to the caller.
// report_failures(STDOUT_UNIT) watches standard output (named "standard
// output"), whose writes are made by write_line and flush_all.
void report_failures(int lun);
// The same report for a file that a routine failed to write by its own means
// (a save made through a temporary file, a scratch file written on its
// descriptor): " *** UNABLE TO WRITE FILE <name>: <strerror(why)>" on
// standard error, and name joins files_not_written(); once for each name.
void report_not_written(const std::string& name, int why);
// The same for a file that the run was asked to write and could not open or
// make: " *** UNABLE TO OPEN FILE <name>: <reason>" on standard error, and
// name joins files_not_written(); once for each name, whether its open or a
// write of it failed.
void report_not_opened(const std::string& name, const std::string& reason);
// Why the last open_text or open_direct failed, as the system says it
// ("Is a directory", "Permission denied"), or "Not a regular file" for a file
// it refused to read.
std::string open_failure_reason();
std::vector<std::string> files_not_written();
std::string path_of(int lun);

// The most characters of a line that read_line keeps unless told fewer.
constexpr std::size_t LINE_KEEP = 4096;

// Sequential text: one line without its newline (and a carriage return before
// it). Unit 5 reads standard input. A tab is read as a blank, so that a line
// typed with tabs means what it shows. Only the first `keep` characters are
// kept: the rest of a longer line is read and dropped, so that no line,
// however long, takes more memory than that. When what is dropped holds a
// character other than a blank or a tab, the first such character is kept
// after the others, so that a line longer than keep tells that its text went
// on; a control character among them is kept in its place, so that a line
// that holds one is known. Command and calculator lines are read so.
Status read_line(int lun, std::string& line, std::size_t keep = LINE_KEEP);
// The column in its file of column `column` of the last line read_line read:
// the same column, except for the character kept after the first `keep`,
// which gets the column it had in the line.
std::size_t column_in_file(std::size_t column);
// A control character (a NUL, a tab, a carriage return, an escape, ...) or
// DEL: what a line of text holds only as a tab or before its end.
bool is_control(char c);
// The number of lines read from unit lun (read_line, read_data_line) since it
// was opened; of unit 5 those of standard input. 0 for a unit not open.
long lines_read(int lun);

// The longest line of a data file that is read. A list-directed file may hold
// any number of values on one line, so a data line is read whole; the bound
// only keeps a file of one endless line (no line end, a file of zero bytes
// say) from filling memory. The largest file, an initial mesh of 39 999 nodes
// of three values each, written on one line with values of 30 characters,
// takes under 4 MB: the bound is twice that.
constexpr std::size_t DATA_LINE_MAX = std::size_t{1} << 23;

// One line of a data file, whole, without its newline (and a carriage return
// before it). A line longer than DATA_LINE_MAX gives too_long, and no more of
// it is read than the bound and one character; error when the file cannot be
// read.
Status read_data_line(int lun, std::string& line);
// The lines of the file open on lun from where it stands to its end, each
// read whole (read_data_line): ok at the end of the file. Otherwise too_long
// or error, and lines holds the lines before the one that failed, so that
// its number is lines.size() + 1; the caller uses nothing of the file then.
Status read_data_lines(int lun, std::vector<std::string>& lines);
// Writes one line, without its trailing blanks, and a newline. Unit 6 writes
// standard output. False on failure.
bool write_line(int lun, std::string_view line);
void rewind(int lun);
// Cuts the text file open on lun where it stands: what follows it is dropped
// at once, whether anything is written after or not (rewind, then truncate,
// empties a file).
void truncate(int lun);

// Direct access, records numbered from 1. A record shorter than reclen is
// padded with blanks on writing; reading a record beyond the end gives eof.
bool write_record(int lun, int rec, const void* data, std::size_t len);
Status read_record(int lun, int rec, void* data, std::size_t len);

// Standard input has reached its end (set by read_line on unit 5).
bool stdin_at_end();

// Opens /dev/null on any of descriptors 0, 1 and 2 that is closed, so that
// no file opened later takes the place of a standard stream. Run at start-up
// before any file is opened.
void open_standard_streams();

// Flushes standard output, or writes text on it as it stands (no newline
// added), noting a failure as write_line does. Standard output is written and
// flushed through this table only, so that a failure is found with the
// system's reason for it.
void flush_stdout();
void write_stdout(std::string_view text);

void flush_all();
// Flushes and closes every file (the standard streams are flushed only).
void close_all();
// Returns the table to its state at program start, for a process that runs
// more than once (the tests, the fuzz harnesses): every file closed without
// a report of its failures, no file not written, standard output not
// watched, no line of standard input read and its end not met, no open
// refused or failed.
void reset();

}  // namespace kavren::units
