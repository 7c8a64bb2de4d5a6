#include "control/history.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "control/command_area.hpp"
#include "control/extension.hpp"
#include "control/messages.hpp"
#include "records/control.hpp"
#include "records/io.hpp"
#include "records/window.hpp"
#include "support/convert.hpp"
#include "support/format.hpp"
#include "support/units.hpp"

namespace kavren {

namespace {

constexpr const char* kHelpFile = "data/help";

std::string read_history_line(int rec) {
    char buf[80];
    if (units::read_record(cinout.LUHIST, rec, buf, sizeof buf) != units::Status::ok)
        return std::string(80, ' ');
    return std::string(buf, sizeof buf);
}

void start_replay() {
    cbinrec.IREPLY = 1;
    // The log holds what the replay echoes and nothing of the lines after
    // them, also when the replay echoes nothing.
    units::rewind(cinout.LUECHO);
    units::truncate(cinout.LUECHO);
    cinout.LUIN = cinout.LUHIST;
    replay.lines.clear();
    for (int r = 1; r <= cbinrec.LSTREC; ++r) replay.lines.push_back(read_history_line(r));
    replay.next = 0;
}

}  // namespace

std::vector<std::string> history_lines() {
    std::vector<std::string> lines;
    for (int r = 1; r < cbinrec.NXTREC; ++r) lines.push_back(read_history_line(r));
    return lines;
}

void put_history(const std::vector<std::string>& lines) {
    int r = 0;
    for (const std::string& line : lines) {
        std::string rec = line;
        rec.resize(80, ' ');
        units::write_record(cinout.LUHIST, ++r, rec.data(), rec.size());
    }
    cbinrec.NXTREC = r + 1;
}

void history() {
    if (cbinrec.IREPLY == 1) return;
    cbinrec.LSTREC = cbinrec.NXTREC - 1;
    if (iodati.ITYPE(2) == FT_NUMBER) {
        double x = iodata.FVALUE(2);
        int n = ifix(x);
        if (x > 0.0 && n < cbinrec.LSTREC) {
            cbinrec.LSTREC = n;
            start_replay();
            return;
        }
        if (x < 0.0) {
            cbinrec.LSTREC = std::max(0, cbinrec.LSTREC + n);
            start_replay();
            return;
        }
    }
    if (cmode.IMENU == 0) {
        for (int r = 1; r <= cbinrec.LSTREC; ++r)
            write_terminal(" * " + fmt::line("(I3)", {r}) + " * " + read_history_line(r));
        return;
    }
    // Menu mode writes the listing to data/help for the help window. A
    // listing that cannot be opened or written is reported, and the run fails
    // at its end, as for the other files it writes.
    if (units::open_text(LUHELP, kHelpFile, units::Open::create)) {
        units::report_failures(LUHELP);
        for (int r = 1; r <= cbinrec.LSTREC; ++r)
            units::write_line(LUHELP,
                              fmt::line("(I3)", {r}) + " * " + read_history_line(r).substr(0, 66));
        units::close(LUHELP);
    } else {
        units::report_not_opened(kHelpFile, units::open_failure_reason());
    }
    // The command area is saved, then the help window shows the listing.
    if (command_window.save != nullptr) command_window.save();
    xghelp("HISTORY", 7);
}

}  // namespace kavren
