// The command-record reader: reads one free-field record into the parsed
// command record (iodati, iodata, iodatc), and the helpers every level uses
// to test it.
#pragma once

#include <string>
#include <string_view>

namespace kavren {

// Reads one record from unit luin (which may change: end of a file, INCLUDE,
// EVAL, replay). menu is the caller's menu number. ierr is 1 only at the end
// of input, when the record is empty.
void ffldin(int& luin, int luout, int menu, int& ierr);

// ires := 1 when field k holds word (compared over 8 characters).
void chkfld(std::string_view word, int k, int& ires);
bool chkfld(std::string_view word, int k);

// The whole text of word field k: upper case, blanks dropped (kept inside a
// quoted word), not cut to the 8 characters of its FWORD; empty for a field
// that is no word. Where a word names something kept whole (a variable, a
// title, the project) the name is this text.
std::string field_text(int k);

// Names kept to 8 characters (region, set, profile and boundary names, file
// names) cannot hold a longer one: cut, two different names would silently
// be one. long_name: word field k is longer than 8 characters;
// long_name_message: the error that refuses it, naming its whole text;
// long_name_refused: long_name, after that error (help topic help).
bool long_name(int k);
std::string long_name_message(int k);
bool long_name_refused(int k, int help = 0);

// Finds word among the fields: nocc occurrences, listed in IOCCUR; ipos := the
// field after the first one (left alone when there is none).
void findop(std::string_view word, int& nocc, int& ipos);

// Prompted readers of one named value. The record that gives the value is
// echoed, unless readi is told not to log it: its caller then echoes the
// record once it takes the value, so that a value refused and asked for again
// is not in the log.
void readi(std::string_view name, int& ival, bool log = true);
void readr(std::string_view name, double& rval);
void readc(std::string_view name, std::string& cval);

// Opens the include file named by field 2 on a unit of its own; true when the
// input switched to it. Include files nest: at its end input returns to the
// unit that read the INCLUDE record, the file that named it included, after
// that record. A name longer than 8 characters, a file missing or not
// readable, a file open in the chain (itself, say) and a chain of more than
// MAX_INCLUDE_DEPTH files are refused with a message, and the input stays
// where it was.
bool include(int& luin);

// Forgets that the keyboard gave its end of input, so that the next end of
// input returns the empty record again instead of ending the run (tests that
// read several inputs in one process).
void reset_keyboard_end();

// Position of the last character of s(1..n) that is neither blank nor NUL;
// 1 when there is none, 0 when n < 1.
int lenstr(std::string_view s, int n);
void lower(std::string& s);
void upper(std::string& s);
int ifnum(char c);

// Splits and converts one line into fields (exposed for the unit tests).
// Returns the number of fields appended, or a negative error code.
namespace reader_detail {
// Converts the text of one field into field number k of the record; returns
// 0 or a conversion error code (1..9, 11; 9 a number beyond the range of a
// double, 11 a "%" field whose expression is longer than FIELD_EXPR).
int pfield(std::string_view text, bool quoted, int k);
// The message of a conversion error for field k, whose text is text; code 10
// is a "%" field whose value is infinite or not a number, code 12 a quoted
// word followed by more of its field (text is what follows the quote).
std::string field_error_message(int code, int k, std::string_view text = {});
}  // namespace reader_detail

// A line read from unit lun that holds a control character (a NUL, an
// escape, a carriage return inside it; a tab is read as a blank and the
// carriage return before the line end dropped by units::read_line) is not
// read: true after an error message that names the file and the line, the
// character and its column, and shows the line. False for any other line.
bool refuse_control_line(int lun, std::string_view line);

// True when luin is the unit of the include or evaluator file being read.
bool reading_file_of_chain(int luin);

// True while the input is an evaluator file (EVAL) or an include file it
// named; false for an include file named elsewhere and for any other unit.
bool reading_evaluator_file();

// The evaluator stands above the command language, so the reader reaches it
// through this seam, which the evaluator fills when it is linked in and again
// in `initeval`: `pack` takes a calculator line, `field` evaluates the
// expression of a "%" field held in a store slot, `eval` runs the EVAL word of
// the current record and may switch the input unit.
constexpr int REVAL_SWITCHED = 0;  // input now comes from the evaluator file
constexpr int REVAL_REFUSED = 1;   // the record was refused with a message
constexpr int REVAL_NOFILE = 2;    // the file could not be opened: the reader adds why
constexpr int REVAL_DONE = 3;      // a bare EVAL took the rest of the file being read
struct ReaderEvaluator {
    void (*pack)(std::string_view line) = nullptr;
    bool (*field)(int slot, double& value) = nullptr;
    int (*eval)(int& luin) = nullptr;
};
extern ReaderEvaluator reader_evaluator;

}  // namespace kavren
