#include "support/units.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

namespace kavren::units {

namespace {

struct Unit {
    std::FILE* f = nullptr;
    std::string path;
    int reclen = 0;             // 0 for a text file
    bool cut_on_write = false;  // the next write cuts what follows it
    bool last_was_write = false;
    bool watched = false;  // a failure to write it is reported (report_failures)
    bool failed = false;   // a write, flush or close of it has failed
    long lines = 0;        // lines read from it since it was opened
};

std::map<int, Unit>& table() {
    static std::map<int, Unit> t;
    return t;
}

bool g_stdin_eof = false;
long g_stdin_lines = 0;  // lines read from standard input

// Of the last line read_line read: the columns it kept, and the column in the
// file of the dropped character kept after them (0 when none was dropped).
std::size_t g_kept_columns = 0;
std::size_t g_mark_column = 0;

// The path the last open refused as not a regular file.
std::string g_refused;

// The errno of the last open that failed, 0 after one that succeeded.
int g_open_errno = 0;

// Files watched for failures whose write, flush or close failed, in the order found.
std::vector<std::string>& lost() {
    static std::vector<std::string> l;
    return l;
}

// Standard output as a unit of its own (its stream is stdout); watched
// after report_failures(STDOUT_UNIT).
Unit& standard_output() {
    static Unit u{nullptr, "standard output"};
    return u;
}

// Takes note of the outcome of a write, flush or close of u: the first
// failure of a watched file is reported on standard error at once, naming the
// file, and the file joins the list of files not written, once for each
// path. Returns ok.
bool note(Unit& u, bool ok) {
    if (ok || !u.watched || u.failed) return ok;
    const int why = errno;
    u.failed = true;
    report_not_written(u.path, why);
    return ok;
}

// Takes note of the outcome of a write or flush of standard output; a failure
// stays marked on the stream, so one made by a flush elsewhere is found too.
// Its reason is errno as the failing call left it, so standard output is
// written and flushed only through this table: a failure met elsewhere would
// be found here with its reason lost.
bool note_stdout(bool ok) {
    return note(standard_output(), ok && !std::ferror(stdout));
}

// Adds name to the files not written and writes its line on standard error,
// after what standard output holds, once for each name.
void report_lost(const std::string& name, const char* what, const std::string& reason) {
    // A file written again under the same name (a plot file replaced by the
    // next plot) is reported once.
    if (std::find(lost().begin(), lost().end(), name) != lost().end()) return;
    lost().push_back(name);
    // The listing goes out first, so that the line follows what it shows; a
    // failure of that flush is noted after this file, with its own reason.
    errno = 0;
    const bool out_ok = std::fflush(stdout) == 0;
    const int out_why = errno;
    std::fprintf(stderr, " *** UNABLE TO %s FILE %s: %s\n", what, name.c_str(), reason.c_str());
    std::fflush(stderr);
    errno = out_why;
    note_stdout(out_ok);
}

// Flushes and closes u's stream, noting a failure of either.
void close_stream(Unit& u) {
    if (!u.f) return;
    errno = 0;
    bool ok = std::fflush(u.f) == 0 && !std::ferror(u.f);
    ok = std::fclose(u.f) == 0 && ok;
    u.f = nullptr;
    note(u, ok);
}

Unit* find(int lun) {
    auto it = table().find(lun);
    return it == table().end() ? nullptr : &it->second;
}

// The text file open on lun, ready to be read: a read after a write must
// pass a seek. Null when lun holds no text file.
Unit* text_to_read(int lun) {
    Unit* u = find(lun);
    if (!u || u->reclen != 0) return nullptr;
    if (u->last_was_write) {
        std::fseek(u->f, 0, SEEK_CUR);
        u->last_was_write = false;
    }
    return u;
}

// Reads one line from f, keeping its first keep characters and dropping the
// rest, of which the first character other than a blank or a tab is kept
// after them, or a control character, when one is among them, in its place;
// strips the newline and a carriage return before it, and reads a tab as a
// blank. mark_column is set to the column the kept character had in the line,
// so that a message can name it; 0 when nothing but blanks was dropped.
Status get_line(std::FILE* f, std::string& line, std::size_t keep, std::size_t& mark_column) {
    line.clear();
    mark_column = 0;
    int ch;
    std::size_t column = 0;
    bool any = false, dropped = false, dropped_cr = false, marked = false;
    char mark = 0;  // what is kept of the dropped characters, once marked
    auto drop = [&mark, &marked, &mark_column](char c, std::size_t at) {
        if (!marked || (is_control(c) && !is_control(mark))) {
            mark = c;
            mark_column = at;
        }
        marked = true;
    };
    while ((ch = std::getc(f)) != EOF) {
        any = true;
        if (ch == '\n') break;
        ++column;
        if (ch == '\t') ch = ' ';
        if (line.size() < keep) {
            line.push_back(static_cast<char>(ch));
            continue;
        }
        dropped = true;
        // A carriage return counts only when more of the line follows it.
        if (dropped_cr) drop('\r', column - 1);
        dropped_cr = ch == '\r';
        if (ch != '\r' && ch != ' ') drop(static_cast<char>(ch), column);
    }
    if (!any) return std::ferror(f) ? Status::error : Status::eof;
    if (marked) line.push_back(mark);
    if (!dropped && !line.empty() && line.back() == '\r') line.pop_back();
    return Status::ok;
}

// Reads one line from f whole, up to max characters, without its newline and
// a carriage return before it; a longer line is too_long, and is read no
// further than max + 2 characters.
Status get_whole_line(std::FILE* f, std::string& line, std::size_t max) {
    line.clear();
    int ch;
    bool any = false;
    while ((ch = std::getc(f)) != EOF) {
        any = true;
        if (ch == '\n') break;
        // Room for a carriage return after max characters.
        if (line.size() > max) return Status::too_long;
        line.push_back(static_cast<char>(ch));
    }
    if (std::ferror(f)) return Status::error;
    if (!any) return Status::eof;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line.size() > max ? Status::too_long : Status::ok;
}

// A stream for reading and writing, made when missing; an existing file is
// opened as it stands (never emptied, whatever the permissions say).
std::FILE* open_update(const std::string& path, const char* mode) {
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT, 0666);
    if (fd < 0) return nullptr;
    std::FILE* f = fdopen(fd, mode);
    if (!f) ::close(fd);
    return f;
}

// A stream for reading only; an empty file is made first when the file is
// missing, and only then.
std::FILE* open_read_create(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "r");
    if (f || errno != ENOENT) return f;
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
    if (fd >= 0) ::close(fd);
    return std::fopen(path.c_str(), "r");
}

// False, and the path noted, when a file to be read only is not a regular file.
bool may_read(const std::string& path) {
    if (kind_of(path) != Kind::other) return true;
    g_refused = path;
    return false;
}

// Cuts the text file of u where it stands: what follows is dropped. Only a
// regular file has a length to cut; a device or a pipe is left as it stands.
bool cut_here(Unit& u) {
    if (std::fflush(u.f) != 0) return false;
    struct stat st {};
    return !(fstat(fileno(u.f), &st) == 0 && S_ISREG(st.st_mode) &&
             ftruncate(fileno(u.f), std::ftell(u.f)) != 0);
}

}  // namespace

bool is_control(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7f;
}

Kind kind_of(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) return S_ISREG(st.st_mode) ? Kind::regular : Kind::other;
    return errno == ENOENT ? Kind::missing : Kind::unknown;
}

std::string refused_not_regular() {
    return g_refused;
}

bool open_text(int lun, const std::string& path, Open how) {
    close(lun);
    g_refused.clear();
    g_open_errno = 0;
    if (how != Open::create && how != Open::append && !may_read(path)) return false;
    std::FILE* f = nullptr;
    switch (how) {
        case Open::existing:
            f = std::fopen(path.c_str(), "r");
            break;
        case Open::read_create:
            f = open_read_create(path);
            break;
        case Open::create:
        case Open::append:
            f = open_update(path, "r+");
            break;
    }
    if (f && how == Open::append && std::fseek(f, 0, SEEK_END) != 0) {
        const int why = errno;
        std::fclose(f);
        f = nullptr;
        errno = why;
    }
    if (!f) {
        g_open_errno = errno;
        return false;
    }
    table()[lun] = Unit{f, path, 0, how != Open::append, false};
    return true;
}

bool open_direct(int lun, const std::string& path, int reclen, Access how) {
    close(lun);
    g_refused.clear();
    g_open_errno = 0;
    if (how == Access::read && !may_read(path)) return false;
    std::FILE* f = how == Access::read ? std::fopen(path.c_str(), "rb") : open_update(path, "r+b");
    if (!f) {
        g_open_errno = errno;
        return false;
    }
    table()[lun] = Unit{f, path, reclen, false, false};
    return true;
}

void close(int lun) {
    Unit* u = find(lun);
    if (!u) return;
    close_stream(*u);
    table().erase(lun);
}

void report_failures(int lun) {
    if (Unit* u = find(lun))
        u->watched = true;
    else if (lun == STDOUT_UNIT)
        standard_output().watched = true;
}

void report_not_written(const std::string& name, int why) {
    report_lost(name, "WRITE", why != 0 ? std::strerror(why) : "write error");
}

void report_not_opened(const std::string& name, const std::string& reason) {
    report_lost(name, "OPEN", reason);
}

std::string open_failure_reason() {
    if (!g_refused.empty()) return "Not a regular file";
    return g_open_errno != 0 ? std::strerror(g_open_errno) : "cannot be opened";
}

void flush_stdout() {
    errno = 0;
    note_stdout(std::fflush(stdout) == 0);
}

void write_stdout(std::string_view text) {
    errno = 0;
    std::fwrite(text.data(), 1, text.size(), stdout);
    note_stdout(true);
}

std::vector<std::string> files_not_written() {
    return lost();
}

bool is_open(int lun) {
    return lun == STDIN_UNIT || lun == STDOUT_UNIT || find(lun) != nullptr;
}

std::string path_of(int lun) {
    Unit* u = find(lun);
    return u ? u->path : std::string();
}

Status read_line(int lun, std::string& line, std::size_t keep) {
    if (lun == STDIN_UNIT && !find(lun)) {
        // Everything written so far (listing, command log, history, error
        // file) is out before the program waits on the keyboard.
        flush_all();
        Status s = get_line(stdin, line, keep, g_mark_column);
        g_kept_columns = keep;
        if (s == Status::eof) g_stdin_eof = true;
        if (s == Status::ok) ++g_stdin_lines;
        return s;
    }
    Unit* u = text_to_read(lun);
    if (!u) return Status::error;
    const Status s = get_line(u->f, line, keep, g_mark_column);
    g_kept_columns = keep;
    if (s == Status::ok) ++u->lines;
    return s;
}

std::size_t column_in_file(std::size_t column) {
    return column == g_kept_columns + 1 && g_mark_column != 0 ? g_mark_column : column;
}

Status read_data_line(int lun, std::string& line) {
    Unit* u = text_to_read(lun);
    if (!u) return Status::error;
    const Status s = get_whole_line(u->f, line, DATA_LINE_MAX);
    if (s == Status::ok) ++u->lines;
    return s;
}

long lines_read(int lun) {
    if (lun == STDIN_UNIT && !find(lun)) return g_stdin_lines;
    const Unit* u = find(lun);
    return u ? u->lines : 0;
}

Status read_data_lines(int lun, std::vector<std::string>& lines) {
    std::string line;
    for (;;) {
        const Status s = read_data_line(lun, line);
        if (s == Status::eof) return Status::ok;
        if (s != Status::ok) return s;
        lines.push_back(std::move(line));
    }
}

bool write_line(int lun, std::string_view line) {
    // Text lines carry no trailing blanks: a fixed-width field that ends a
    // line is written up to its last non-blank character.
    while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
    if (lun == STDOUT_UNIT && !find(lun)) {
        errno = 0;
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fputc('\n', stdout);
        return note_stdout(true);
    }
    Unit* u = find(lun);
    if (!u || u->reclen != 0) return false;
    if (!u->last_was_write) std::fseek(u->f, 0, SEEK_CUR);
    errno = 0;
    if (u->cut_on_write) {
        if (!cut_here(*u)) return note(*u, false);
        u->cut_on_write = false;
    }
    u->last_was_write = true;
    std::fwrite(line.data(), 1, line.size(), u->f);
    std::fputc('\n', u->f);
    return note(*u, !std::ferror(u->f));
}

void rewind(int lun) {
    Unit* u = find(lun);
    if (!u) return;
    errno = 0;
    note(*u, std::fflush(u->f) == 0);
    std::rewind(u->f);
    u->cut_on_write = u->reclen == 0;
    u->last_was_write = false;
}

void truncate(int lun) {
    Unit* u = find(lun);
    if (!u || u->reclen != 0) return;
    errno = 0;
    note(*u, cut_here(*u));
    u->cut_on_write = false;
}

bool write_record(int lun, int rec, const void* data, std::size_t len) {
    Unit* u = find(lun);
    if (!u || u->reclen == 0 || rec < 1) return false;
    std::vector<unsigned char> buf(static_cast<std::size_t>(u->reclen), ' ');
    std::memcpy(buf.data(), data, std::min(len, buf.size()));
    long pos = static_cast<long>(rec - 1) * u->reclen;
    errno = 0;
    if (std::fseek(u->f, pos, SEEK_SET) != 0) return note(*u, false);
    std::fwrite(buf.data(), 1, buf.size(), u->f);
    return note(*u, !std::ferror(u->f));
}

Status read_record(int lun, int rec, void* data, std::size_t len) {
    Unit* u = find(lun);
    if (!u || u->reclen == 0 || rec < 1) return Status::error;
    std::vector<unsigned char> buf(static_cast<std::size_t>(u->reclen), 0);
    long pos = static_cast<long>(rec - 1) * u->reclen;
    errno = 0;
    note(*u, std::fflush(u->f) == 0);
    if (std::fseek(u->f, pos, SEEK_SET) != 0) return Status::error;
    std::size_t got = std::fread(buf.data(), 1, buf.size(), u->f);
    if (got < buf.size()) return std::ferror(u->f) ? Status::error : Status::eof;
    std::memcpy(data, buf.data(), std::min(len, buf.size()));
    return Status::ok;
}

bool stdin_at_end() {
    return g_stdin_eof;
}

void open_standard_streams() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // The lowest free descriptor is fd itself, the others below it being open.
        int got = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (got >= 0 && got != fd) {
            dup2(got, fd);
            ::close(got);
        }
    }
}

void flush_all() {
    flush_stdout();
    std::fflush(stderr);
    for (auto& [lun, u] : table()) {
        if (!u.f) continue;
        errno = 0;
        note(u, std::fflush(u.f) == 0);
    }
}

void close_all() {
    flush_all();
    for (auto& [lun, u] : table()) close_stream(u);
    table().clear();
}

void reset() {
    for (auto& [lun, u] : table()) {
        u.watched = false;  // what fails now belonged to the run before
        close_stream(u);
    }
    table().clear();
    lost().clear();
    standard_output() = Unit{nullptr, "standard output"};
    g_stdin_eof = false;
    g_stdin_lines = 0;
    g_kept_columns = 0;
    g_mark_column = 0;
    g_refused.clear();
    g_open_errno = 0;
}

}  // namespace kavren::units
