// Steps of the expression compiler that work on the text alone (internal):
// the scanner's separator search and the removal of blanks.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "records/limits.hpp"
#include "support/word.hpp"

namespace kavren::compiler_detail {

// From position pos of text (0-based), where a name begins, to the next
// separator: name := the text before it, pos := the position after it.
// Returns the separator's token code (a pair such as "<=" or "&&" as one
// operator; the comma TK_COMMA), or TK_END when the text ends first. A "+" or
// "-" right after the E of a number belongs to the number (1.5E-3): the text
// before the E must read as a number with the fixed reading.
int nextsep(std::string_view text, std::size_t& pos, std::string_view& name);

// Removes every blank and NUL from cline, in cline itself; returns what
// remains.
std::string rmblnks(Chars<EXPR_TEXT>& cline);

}  // namespace kavren::compiler_detail
