#include "replay_oracle.hpp"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

namespace kavren::e2e {

namespace fs = std::filesystem;

namespace {

std::string read_whole(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Every regular file under dir, by its path relative to dir.
std::map<std::string, fs::path> files_under(const fs::path& dir) {
    std::map<std::string, fs::path> files;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::end(it);
         it.increment(ec)) {
        if (it->is_regular_file(ec))
            files[fs::relative(it->path(), dir).generic_string()] = it->path();
    }
    return files;
}

// The projects whose logs the session wrote: each decks/<stem>.out that the run made or changed.
std::vector<std::string> logged_stems(const Project& project, const Run& session) {
    std::vector<std::string> stems;
    for (const auto& [rel, path] : files_under(session.dir / "decks")) {
        if (rel.size() <= 4 || rel.compare(rel.size() - 4, 4, ".out") != 0) continue;
        if (rel.find('/') != std::string::npos) continue;
        const auto given = project.files.find("decks/" + rel);
        if (given != project.files.end() && given->second == read_whole(path)) continue;
        stems.push_back(rel.substr(0, rel.size() - 4));
    }
    return stems;
}

// The line of standard input that named the project of stem, as the session gave it; the stem
// itself when none did (a number names the project "deck").
std::string project_line(const std::string& input, const std::string& stem) {
    std::istringstream in(input);
    std::string line;
    while (std::getline(in, line)) {
        std::string word;
        for (const char ch : line) {
            if (ch == ',' || ch == '=' || ch == '/' || ch == '#') break;
            if (ch != ' ') word += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        }
        if (word == stem || word == stem + ".com") return line;
    }
    return stem;
}

// A file's contents with every date of the user stamp (YYYY-MM-DD) written as one, so that a
// replay made after midnight compares.
std::string without_dates(std::string bytes) {
    static constexpr char kForm[] = "dddd-dd-dd";
    constexpr std::size_t n = sizeof kForm - 1;
    auto date_at = [&](std::size_t at) {
        for (std::size_t i = 0; i < n; ++i) {
            const char c = bytes[at + i];
            if (kForm[i] == 'd' ? !std::isdigit(static_cast<unsigned char>(c)) : c != '-')
                return false;
        }
        return true;
    };
    for (std::size_t at = 0; at + n <= bytes.size(); ++at)
        if (date_at(at)) bytes.replace(at, n, "YYYY-MM-DD");
    return bytes;
}

bool same_file(const fs::path& a, const fs::path& b) {
    return same_but_dates(read_whole(a), read_whole(b));
}

// The lines of the error file that are not blank.
std::vector<std::string> error_lines(const Run& run, const std::string& stem) {
    std::vector<std::string> lines;
    for (const std::string& l : run.lines("decks/" + stem + ".err"))
        if (l.find_first_not_of(' ') != std::string::npos) lines.push_back(l);
    return lines;
}

// True when the session replayed its history (an H,n record in its deck or at the keyboard): the
// log then holds the replayed lines only, and the files that the discarded commands wrote stay
// behind in the session's directory without a record of the log that writes them.
bool replays_history(const Project& project) {
    std::string text = project.input;
    for (const auto& [rel, content] : project.files)
        if (rel.rfind("decks/", 0) == 0) text += "\n" + content;
    static const std::regex h_record(R"(^\s*[Hh]\s*,)");
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        if (std::regex_search(line, h_record)) return true;
    return false;
}

// others_wrote: the session wrote files that the replay of one log does not (a history replay
// discarded the commands that wrote them, or another project wrote them).
void compare_files(const ReplayCheck& c, bool others_wrote, std::vector<std::string>& faults) {
    const std::string deck = "decks/" + c.stem;
    // The deck differs by design, the log and the error file are compared on their own, the
    // history holds the echo of the log, and TAPE10 the shell's answers of the stamp.
    const std::set<std::string> apart = {deck + ".com", deck + ".out", deck + ".err", "for50",
                                         "TAPE10"};
    const auto a = files_under(c.session.dir), b = files_under(c.replay.dir);
    std::set<std::string> names;
    for (const auto& [rel, p] : a) names.insert(rel);
    for (const auto& [rel, p] : b) names.insert(rel);
    for (const std::string& rel : names) {
        if (apart.count(rel) != 0) continue;
        const auto ia = a.find(rel), ib = b.find(rel);
        if (ib == b.end()) {
            if (!others_wrote) faults.push_back("the replay did not write " + rel);
        } else if (ia == a.end()) {
            faults.push_back("the replay wrote " + rel + ", which the session did not");
        } else if (!same_file(ia->second, ib->second)) {
            faults.push_back("the replay wrote another " + rel);
        }
    }
}

// ended: the replay read an END given after the log, which its log holds last.
void compare_logs(const ReplayCheck& c, bool ended, std::vector<std::string>& faults) {
    const std::string log = "decks/" + c.stem + ".out";
    const std::vector<std::string> a = c.session.lines(log);
    std::vector<std::string> b = c.replay.lines(log);
    if (ended) b.pop_back();
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        if (a[i] != b[i]) {
            faults.push_back("the replay's log differs at line " + std::to_string(i + 1) + ": \"" +
                             b[i] + "\" for \"" + a[i] + "\"");
            return;
        }
    }
    if (a.size() != b.size())
        faults.push_back("the replay's log has " + std::to_string(b.size()) + " lines, the " +
                         "session's " + std::to_string(a.size()));
}

// Every error line of the replay is one of the session's, in the same order.
void compare_errors(const ReplayCheck& c, std::vector<std::string>& faults) {
    const std::vector<std::string> a = error_lines(c.session, c.stem);
    const std::vector<std::string> b = error_lines(c.replay, c.stem);
    std::size_t at = 0;
    for (const std::string& line : b) {
        const auto found = std::find(a.begin() + static_cast<std::ptrdiff_t>(at), a.end(), line);
        if (found == a.end()) {
            faults.push_back("the replay gave an error the session did not: \"" + line + "\"");
            return;
        }
        at = static_cast<std::size_t>(found - a.begin()) + 1;
    }
}

// A line of the history's listing, " *   1 * STANDARD".
bool history_line(const std::string& l) {
    return l.size() >= 9 && l.compare(0, 3, " * ") == 0 && l.compare(6, 3, " * ") == 0;
}

// The listing without the ends of the include files, which the log holds line by line.
std::vector<std::string> listing(const Run& run) {
    std::vector<std::string> lines;
    for (const std::string& l : run.out_lines())
        if (l != " +++++++++++++ END OF INPUT FILE ++++++++++++++") lines.push_back(l);
    return lines;
}

// The numbers and every other line the replay printed are the session's.
void compare_listings(const ReplayCheck& c, std::vector<std::string>& faults) {
    const std::vector<std::string> a = listing(c.session), b = listing(c.replay);
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        if (a[i] != b[i]) {
            faults.push_back("the replay's listing differs at line " + std::to_string(i + 1) +
                             ": \"" + b[i] + "\" for \"" + a[i] + "\"");
            return;
        }
    }
    if (a.size() != b.size())
        faults.push_back("the replay's listing has " + std::to_string(b.size()) + " lines, the " +
                         "session's " + std::to_string(a.size()));
}

// Runs the session of the project into c.session; the projects whose logs it wrote, none
// with why in c.skipped when it gives no log to replay.
std::vector<std::string> run_session(const Project& project, int timeout_seconds, ReplayCheck& c) {
    // Files that cannot be written, or a deck that is no file, make no log to replay.
    if (!project.full_files.empty() || project.file_size_limit >= 0 || !project.links.empty()) {
        c.skipped = "the project's files are not all plain files";
        return {};
    }
    c.session = run_kavren(project, timeout_seconds);
    if (c.session.timed_out) {
        c.skipped = "the session did not end";
        return {};
    }
    std::vector<std::string> stems = logged_stems(project, c.session);
    if (stems.empty()) c.skipped = "the session wrote no command log";
    return stems;
}

// An END record as the log holds it, at any level.
bool end_record(const std::string& line) {
    const std::size_t first = line.find_first_not_of(' ');
    return first != std::string::npos && line.compare(first, std::string::npos, "END") == 0;
}

// Replays the log of stem, which the session wrote, and compares the replay with the session;
// several: the session wrote the logs of other projects too. Then a project may be one that
// the session left for another, whose log does not end the run: the replay is given an END
// after the log, and when it reads it, its status says nothing of the session's. Before the
// END come blank lines, one a line of the log, for the user hooks of its records (SAVE,
// RECOVER, PARAMS, BCONDS), each of which waits for a line of the terminal: the levels pass
// by those left over.
void replay_log(const Project& project, bool several, ReplayCheck& c, int timeout_seconds) {
    Project replay = project;
    const std::string log_text = c.session.file("decks/" + c.stem + ".out");
    replay.files["decks/" + c.stem + ".com"] = log_text;
    const std::string hooks(
        static_cast<std::size_t>(std::count(log_text.begin(), log_text.end(), '\n')), '\n');
    replay.input = project_line(project.input, c.stem) + "\n" + (several ? hooks + "END\n" : "");
    c.replay = run_kavren(replay, timeout_seconds);
    const std::string log = "decks/" + c.stem + ".out";
    const std::vector<std::string> a = c.session.lines(log), b = c.replay.lines(log);
    const bool left = several && b.size() == a.size() + 1 && end_record(b.back());
    if (!left && c.replay.status != c.session.status)
        c.faults.push_back("the replay ended with status " + std::to_string(c.replay.status) +
                           ", the session with " + std::to_string(c.session.status));
    compare_files(c, several || replays_history(project), c.faults);
    compare_errors(c, c.faults);
    compare_logs(c, left, c.faults);
    // The listings compare when the session ran its deck alone (one project) and refused and
    // listed nothing: one typed at the keyboard showed what a deck does not (messages, option
    // lists), and a record refused, "?" or H, none of which is logged, show what a log without
    // them does not (an answer, a level's menu again, a syntax dump).
    const std::vector<std::string> out = c.session.out_lines();
    if (!several && project.input == replay.input &&
        std::find(out.begin(), out.end(), " RETYPE COMMAND") == out.end() &&
        std::find_if(out.begin(), out.end(), history_line) == out.end())
        compare_listings(c, c.faults);
}

}  // namespace

bool same_but_dates(const std::string& a, const std::string& b) {
    return a == b || without_dates(a) == without_dates(b);
}

ReplayCheck check_replay(const Project& project, int timeout_seconds) {
    ReplayCheck c;
    const std::vector<std::string> stems = run_session(project, timeout_seconds, c);
    if (stems.size() > 1) c.skipped = "the session wrote the logs of several projects";
    if (stems.size() != 1) return c;
    c.stem = stems.front();
    replay_log(project, false, c, timeout_seconds);
    return c;
}

std::vector<ReplayCheck> check_projects(const Project& project, int timeout_seconds) {
    ReplayCheck session;
    const std::vector<std::string> stems = run_session(project, timeout_seconds, session);
    if (stems.empty()) return {session};
    std::vector<ReplayCheck> checks;
    for (const std::string& stem : stems) {
        ReplayCheck c;
        c.session = session.session;
        c.stem = stem;
        replay_log(project, stems.size() > 1, c, timeout_seconds);
        checks.push_back(std::move(c));
    }
    return checks;
}

std::string describe(const ReplayCheck& c) {
    std::string s;
    if (!c.skipped.empty()) s += "not checked: " + c.skipped + "\n";
    for (const std::string& f : c.faults) s += "  " + f + "\n";
    if (c.stem.empty()) return s;
    const std::string log = "decks/" + c.stem + ".out";
    s += "--- the session's log (" + c.session.dir.string() + ")\n" + c.session.file(log);
    s += "--- the replay's log (" + c.replay.dir.string() + ")\n" + c.replay.file(log);
    s += "--- the session's errors\n" + c.session.file("decks/" + c.stem + ".err");
    s += "--- the replay's errors\n" + c.replay.file("decks/" + c.stem + ".err");
    return s;
}

}  // namespace kavren::e2e
