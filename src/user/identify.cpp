#include "user/identify.hpp"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "control/messages.hpp"
#include "graphics/draw.hpp"
#include "records/control.hpp"
#include "support/format.hpp"
#include "support/units.hpp"
#include "support/word.hpp"

namespace kavren {

namespace identify_detail {

ShellRunner shell = [](const char* command) { return std::system(command); };

}  // namespace identify_detail

namespace {

constexpr const char* kTape = "TAPE10";

// An answer is one short line; no more than this is read back, whatever the
// file holds.
constexpr std::streamsize kAnswerBytes = 256;

// Why TAPE10 cannot carry the shell's answers, or empty when it can; why :=
// the system's reason. It must be a regular file, or absent (the redirection
// makes it), and writable: a link to a device would be read without end, a
// pipe would hold the writer, and a directory takes nothing.
std::string tape_fault(std::string& why) {
    switch (units::kind_of(kTape)) {
        case units::Kind::other:
            why = "Not a regular file";
            return not_regular_line(kTape, "NO USER STAMP");
        case units::Kind::unknown:
            why = std::strerror(errno);
            return "*** TAPE10 CANNOT BE REACHED: NO USER STAMP";
        case units::Kind::regular:
        case units::Kind::missing:
            break;
    }
    errno = 0;
    if (!std::ofstream(kTape, std::ios::app)) {
        why = errno != 0 ? std::strerror(errno) : "cannot be opened";
        return "*** TAPE10 CANNOT BE WRITTEN: NO USER STAMP";
    }
    return "";
}

// Runs command (which writes into TAPE10) and reads back the first item of
// the file, list-directed, into 16 characters; false when the file holds none.
bool ask_shell(const char* command, Chars<16>& answer) {
    // The file is emptied first, so that a command that cannot run leaves no
    // older answer to be read.
    std::ofstream(kTape, std::ios::trunc).close();
    identify_detail::shell(command);
    std::ifstream in(kTape, std::ios::binary);
    std::string head(static_cast<std::size_t>(kAnswerBytes), '\0');
    in.read(head.data(), kAnswerBytes);
    head.resize(static_cast<std::size_t>(in.gcount()));
    std::istringstream lines(head);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        std::string item;
        if (!fmt::read_list(line, {&item})) return false;
        answer = Chars<16>(item);
        return true;
    }
    return false;
}

}  // namespace

std::string user_stamp() {
    using namespace identify_detail;
    std::string line(48, ' ');
    // Without a usable TAPE10 the stamp stays blank, and an unknown user name
    // is asked for again at the next plot.
    std::string why;
    if (const std::string fault = tape_fault(why); !fault.empty()) {
        ffldou(0, MSG_ERROR, fault);
        // The plot goes on without its stamp; the file the program could not
        // write fails the run at its end, as any other.
        units::report_not_opened(kTape, why);
        return line;
    }
    Chars<16> date, host;
    ask_shell("date --rfc-3339=date>TAPE10", date);
    if (cuser.KNOWN != 1) {
        cuser.KNOWN = 1;
        if (!ask_shell("printenv UNAME>TAPE10", cuser.UNAME)) {
            // The run goes on with a blank user name.
            cuser.UNAME = Chars<16>();
            for (const char* l : {"-------------------------------------------",
                                  "| please, type: export UNAME=your_surname |",
                                  "| and:    restart program                 |",
                                  "-------------------------------------------"})
                write_terminal(fmt::list({l}));
        }
    }
    ask_shell("hostname>TAPE10", host);
    line.replace(0, 12, date.view().substr(0, 12));
    line.replace(12, 12, cuser.UNAME.view().substr(0, 12));
    line.replace(24, 12, host.view().substr(0, 12));
    return line;
}

void identify() {
    const std::string line = user_stamp();
    mmovt(20, 90);
    mtext(line, 36);
}

}  // namespace kavren
