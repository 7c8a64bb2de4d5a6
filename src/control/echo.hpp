// The echo of accepted records to the command log, the history and the text ring.
#pragma once

#include <string_view>
#include <vector>

#include "support/word.hpp"

namespace kavren {

// How much deeper than the record that opens it a level's records are
// echoed, and a drawing's option record than the level that draws.
constexpr int ECHO_STEP = 3;

// Echoes the lines of the current record on unit lun (the command log) and
// into the history file and the text ring: each line with its blanks outside
// double quotes removed, from column INDENT, or as far left as it must start
// to end in column 80.
void outcom(int lun);
// Whether text, as a line of a record, is echoed so that the reader takes it
// back whole: it fits the line's 80 columns, and its echo (a final ","
// dropped) ends before column 80, or in column 80 with "/", which the reader
// takes there.
bool echoes_whole(std::string_view text);
// Echoes the current record on the command log (outcom on LUECHO).
void echo();
// Echoes the current record as echo() does, but holds the echo back until
// the next record is read, the next line is echoed or the run stops, so that
// it keeps its place in the log while its drawing may still add to it what
// the user picked (a window zoomed by clicks, rewrite_record).
void echo_held();
// Writes a held echo now; nothing when none is held.
void flush_held_echo();
// Gives the current record these lines instead of its own, and a held echo
// of it as well.
void rewrite_record(const std::vector<Line80>& lines);
// Echoes text as a record of one line of its own (a note of the reader or the
// calculator: "$INCLUDE,NAME", "# END OF EVAL", a calculator line); the
// current record holds no lines afterwards.
void echo_line(std::string_view text);
// Makes text(1:n) the current record and echoes it: a generated command is
// journaled like a typed one.
void scroll(int n, std::string_view text);

}  // namespace kavren
