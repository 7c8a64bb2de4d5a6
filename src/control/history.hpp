#pragma once

#include <string>
#include <vector>

namespace kavren {

// The command "H": lists the history, or starts a replay of its first lines.
void history();

// The lines the history holds so far, records 1..NXTREC-1, 80 characters each.
std::vector<std::string> history_lines();
// Writes lines as the history's records 1..n and makes record n+1 the next
// one the echo writes: H then lists and replays these lines.
void put_history(const std::vector<std::string>& lines);

}  // namespace kavren
