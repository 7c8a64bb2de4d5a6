// Messages, the structured error report, and the ends of a run.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kavren {

// Message kinds of ffldou.
constexpr int MSG_INFO = 0;
constexpr int MSG_WARNING = 1;
constexpr int MSG_ERROR = 2;
constexpr int MSG_PLUS = 3;
constexpr int MSG_QUERY = 4;
constexpr int MSG_LIST = 5;
constexpr int MSG_CALC = 6;

// Writes one message of the given kind; errors are also filed in the error file.
void ffldou(int ihelp, int kind, std::string_view text);
// An error message that refuses a project name, where the prompt or the
// level that asked reads the next record at once: filed and shown as ffldou
// gives an error, without help's " RETYPE COMMAND".
void error_asked_again(std::string_view text);
// An error message that refuses nothing (a warning that a deck's listing and
// the error file must show): filed and shown as ffldou gives an error,
// without help's " RETYPE COMMAND".
void error_refusing_nothing(std::string_view text);
// Writes the structured report of error number ierr found in routine name.
void errout(int ierr, std::string_view name);
// Ends the run: 0 failure, >0 orderly end. Closes every file first. The
// closing lines go on the error file; an orderly end whose watched files were
// not all written is no success, and ends as plain_stop(1, name).
[[noreturn]] void sstop(int iflag, std::string_view name);
// Short fatal report of a routine, then sstop.
[[noreturn]] void error(std::string_view name);
// A stop without closing lines (status 0 for an orderly end, 1 otherwise),
// made in routine name. Closes every file; a file watched for failures that
// was not written makes the status 1 (units::report_failures), and the error
// file, when it was written itself, ends with a line naming those files.
[[noreturn]] void plain_stop(int status, std::string_view name);

// Called by every stop with its exit status and the routine's name, after the
// files are closed and just before the process exits. Unset in the program; a
// test installs one to see a stop, and may leave it by an exception of its own.
using StopHook = void (*)(int status, std::string_view name);
void set_stop_hook(StopHook hook);
// The answer to "?" and to every error message.
void help(int itopic);
// " PAUSE - type anything" and one line from the keyboard.
void pause();
// Holds the run until a line is read from standard input (which may be at its end).
void runtime_pause();

// A file named to be read that is not a regular file (a directory, a device,
// a pipe) is not read: "*** <file> IS NOT A REGULAR FILE: <consequence>".
std::string not_regular_line(std::string_view file, std::string_view consequence);
// After an open that failed: when the open refused its file as not a regular
// file (units::refused_not_regular), gives not_regular_line as an error
// message and returns true; otherwise gives nothing and returns false.
bool report_not_regular(std::string_view consequence);

// Reads the rest of the data file open on lun, each line whole
// (units::read_data_lines), and closes it. A file with a line longer than
// units::DATA_LINE_MAX, or one that cannot be read, gives one error message
// naming the file and the line, "*** <file> LINE <n> IS LONGER THAN 8388608
// CHARACTERS: <consequence>" (or "... LINE <n> CANNOT BE READ: ..."), and
// false: nothing of the file is used.
bool read_data_file(int lun, std::vector<std::string>& lines, std::string_view consequence);

// Writes a line on the error file, or on standard error while no project is open.
void write_error_file(std::string_view line);
// Writes a line on the terminal.
void write_terminal(std::string_view line);

}  // namespace kavren
