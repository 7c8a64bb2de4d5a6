#include "control/reader.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

#include "control/command_area.hpp"
#include "control/echo.hpp"
#include "control/menu.hpp"
#include "control/messages.hpp"
#include "records/control.hpp"
#include "records/io.hpp"
#include "records/window.hpp"
#include "support/convert.hpp"
#include "support/format.hpp"
#include "support/units.hpp"

namespace kavren {

ReaderEvaluator reader_evaluator;

namespace {

std::string i3(int n) {
    return fmt::line("(I3)", {n});
}

void clear_fields() {
    for (int k = 1; k <= NFMAX_FIELDS; ++k) {
        iodati.ITYPE(k) = FT_NONE;
        iodata.FVALUE(k) = 0.0;
        iodatc.FWORD(k) = Word8();
        iodatc.FTEXT(k).clear();
    }
}

double pack_word(const Word8& w) {
    double v;
    static_assert(sizeof(v) == 8);
    std::memcpy(&v, w.c.data(), 8);
    return v;
}

void set_word(int k, std::string_view text) {
    iodati.ITYPE(k) = FT_WORD;
    iodatc.FWORD(k) = Word8(text);
    iodatc.FTEXT(k) = std::string(text);
    iodata.FVALUE(k) = pack_word(iodatc.FWORD(k));
    ctitle.LTITLE = 0;
    if (text.size() > 8) {
        ctitle.CTITLE = Line80(text);
        ctitle.LTITLE = static_cast<int>(std::min<std::size_t>(text.size(), 80));
    }
}

// Builds the number text of a numeric field and reads it; 0 or an error code.
int convert_number(std::string_view f, double& value) {
    std::string t;
    bool point = false, exponent = false, exp_digit = false, exp_sign = false;
    for (std::size_t i = 0; i < f.size(); ++i) {
        char c = f[i];
        if (std::isdigit(static_cast<unsigned char>(c))) {
            t += c;
            if (exponent) exp_digit = true;
        } else if (c == '.') {
            if (point) return 1;
            if (exponent) return 2;
            t += c;
            point = true;
        } else if (c == 'E') {
            if (exponent) return 3;
            if (!point) {
                t += '.';
                point = true;
            }
            t += 'E';
            exponent = true;
        } else if (c == '+' || c == '-') {
            if (i == 0) {
                t += c;
            } else if (!exponent) {
                // A sign after the mantissa begins the exponent: 1.5-3 is 1.5E-3.
                t += 'E';
                t += c;
                exponent = true;
                exp_sign = true;
            } else if (!exp_digit && !exp_sign) {
                t += c;
                exp_sign = true;
            } else {
                return 4;
            }
        } else {
            return 5;
        }
    }
    if (!point) t += '.';
    if (fmt::number_overflows(t)) return 9;
    if (t.size() > 50) return 7;
    // The text must read whole as a number (15-3 gives 15E-3., which does not).
    double v = 0.0;
    if (!fmt::read_number(t, v)) return 7;
    value = v;
    return 0;
}

struct SplitField {
    std::string text;
    bool quoted = false;
    bool unclosed_quote = false;
    std::string after_quote;  // what follows the closing quote, blanks removed
};

// Result of splitting one line.
struct SplitLine {
    bool empty = false;      // no significant character
    bool too_long = false;   // significant character in column 80
    bool continues = false;  // ends with "/"
    std::vector<SplitField> fields;
};

SplitLine prelin(const std::string& line) {
    SplitLine r;
    std::size_t end = line.size();
    std::size_t hash = line.find('#');
    if (hash != std::string::npos) end = hash;
    std::size_t slash = line.find('/');
    if (slash != std::string::npos && slash < end) end = slash + 1;
    while (end > 0 && line[end - 1] == ' ') --end;
    if (end == 0) {
        r.empty = true;
        return r;
    }
    char last = line[end - 1];
    if (end == 80 && last != ',' && last != '/') {
        r.too_long = true;
        return r;
    }
    r.continues = last == '/';
    std::string sig = line.substr(0, end);
    if (last != ',' && last != '/') sig += ',';
    auto is_sep = [](char c) { return c == ',' || c == '=' || c == '/'; };
    std::size_t pos = 0;
    while (pos < sig.size()) {
        SplitField f;
        std::size_t start = pos;
        while (start < sig.size() && sig[start] == ' ') ++start;
        std::size_t sep;
        if (start < sig.size() && sig[start] == '"') {
            // The closing quote must stand within the field's first 30 characters.
            std::size_t limit = std::min(sig.size(), start + 30);
            std::size_t q = std::string::npos;
            for (std::size_t i = start + 1; i < limit; ++i)
                if (sig[i] == '"') {
                    q = i;
                    break;
                }
            if (q != std::string::npos) {
                f.quoted = true;
                f.text = sig.substr(start + 1, q - start - 1);
                sep = q + 1;
                for (; sep < sig.size() && !is_sep(sig[sep]); ++sep)
                    if (sig[sep] != ' ') f.after_quote += sig[sep];
            } else {
                f.unclosed_quote = true;
                sep = start;
                while (sep < sig.size() && !is_sep(sig[sep])) ++sep;
            }
        } else {
            sep = pos;
            while (sep < sig.size() && !is_sep(sig[sep])) ++sep;
            for (std::size_t i = pos; i < sep; ++i)
                if (sig[i] != ' ') f.text += sig[i];
        }
        r.fields.push_back(std::move(f));
        pos = sep + 1;
    }
    return r;
}

void report_field_error(int code, int k, std::string_view text) {
    ffldou(0, MSG_ERROR, reader_detail::field_error_message(code, k, text));
}

// A plot's file name (LASER=name) typed so that it reads as a number, or
// fails as one (E1 is 10.0, E1X an invalid number), would name no file: the
// record is refused, saying how to write the name. A name longer than the 8
// characters a plot file keeps is refused too: cut, it would write over the
// plot of another name.
bool refuse_plot_name(const SplitField& f, int k) {
    if (k < 2 || f.unclosed_quote || iodati.ITYPE(k - 1) != FT_WORD ||
        iodatc.FWORD(k - 1) != Word8("LASER"))
        return false;
    const int t = iodati.ITYPE(k);
    if (t == FT_WORD) return long_name_refused(k);
    if (f.quoted || t == FT_DEFAULT) return false;
    ffldou(0, MSG_ERROR,
           "LASER NAME READS AS A NUMBER IN FIELD " + i3(k) + ": QUOTE IT, \"" + f.text + "\"");
    return true;
}

// A record of INCLUDE, EVAL or "?" that holds a "%" field: true after the
// error message that names the word and the field.
bool refuse_expression_field() {
    const char* const words[] = {"INCLUDE", "EVAL", "?"};
    const auto word = std::find_if(std::begin(words), std::end(words),
                                   [](const char* w) { return chkfld(w, 1); });
    if (word == std::end(words)) return false;
    for (int k = 2; k <= iodati.NFIELD; ++k) {
        const int t = iodati.ITYPE(k);
        if (t != FT_EXPR && t != FT_NEG_EXPR) continue;
        ffldou(0, MSG_ERROR,
               "** " + std::string(*word) + " TAKES NO % FIELD: FIELD " + i3(k) + " IS " +
                   (t == FT_NEG_EXPR ? "-%" : "%") + creadst.EXPTXT(k) +
                   ", THE RECORD IS NOT READ");
        return true;
    }
    return false;
}

// The line that the end of an evaluator file echoes, read as input.
bool end_of_eval(std::string_view line) {
    return line.substr(0, line.find_last_not_of(' ') + 1) == "# END OF EVAL";
}

// What read_raw_line gives.
enum class RawLine {
    read,     // a line
    end,      // the end of the input
    refused,  // a line that held a control character, refused with a message
};

// Reads the next raw line of the current input. Of a line read from a file
// its 80 columns are kept and, when more than blanks follows them, the first
// character of it, so that what was read past the columns is known to be
// there; a tab is read as a blank (units::read_line). A line that holds a
// control character is refused whole. The lines of a replay are the echoes
// of accepted records, and the command area of menu mode takes no control
// keys: neither is looked at.
RawLine read_raw_line(int& luin, int luout, int menu, std::string& line) {
    for (;;) {
        // Menu mode composes the line in the window's command area: the
        // record is what the editor moved up to line 2, after its prompt.
        if (luin == cinout.LUKBD && cmode.IMENU == 1 && window_drawing()) {
            units::flush_all();
            int ipick = 0;
            command_window.getcom(menu, ipick);
            const int len = std::min(cinput.LENLIN(2), 80);
            line = len > 6 ? std::string(cinput.CMDLIN(2).view().substr(
                                 6, static_cast<std::size_t>(len - 6)))
                           : std::string();
            return RawLine::read;
        }
        if (luin == cinout.LUHIST) {
            if (replay.next >= replay.lines.size()) return RawLine::end;
            line = replay.lines[replay.next++];
            return RawLine::read;
        }
        if (luin == cinout.LUKBD && creadst.KBDEND == 1) sstop(0, "FFLDIN");
        if (luin != units::STDIN_UNIT && !units::is_open(luin)) return RawLine::end;
        units::Status s = units::read_line(luin, line, LINE_COLUMNS);
        if (s == units::Status::ok)
            return refuse_control_line(luin, line) ? RawLine::refused : RawLine::read;
        if (s == units::Status::eof) return RawLine::end;
        if (!units::write_line(luout, "          ***ERROR READING INPUT FILE")) {
            ffldou(0, MSG_ERROR, "***ERROR WRITING TO OUTPUT FILE IN FFLDIN");
            sstop(0, " FFLDIN");
        }
        // Standard input that cannot be read (a directory, a terminal that
        // hung up) gives nothing more: the run ends as at the end of the
        // keyboard. A file that cannot be read ends like its end of file.
        if (luin == units::STDIN_UNIT) sstop(0, "FFLDIN");
        return RawLine::end;
    }
}

// The line as it may be shown: each control character as "^" and the
// character 64 places on (a NUL as ^@, DEL as ^?), trailing blanks dropped.
std::string shown_visibly(std::string_view line) {
    std::string s;
    for (char c : line) {
        if (units::is_control(c)) {
            s += '^';
            s += static_cast<char>(static_cast<unsigned char>(c) ^ 0x40);
        } else {
            s += c;
        }
    }
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

}  // namespace

namespace reader_detail {

std::string field_error_message(int code, int k, std::string_view text) {
    switch (code) {
        case 1:
            return "EXTRA DECIMAL POINT IN FIELD " + i3(k);
        case 2:
            return "DECIMAL POINT IN EXPONENT IN FIELD " + i3(k);
        case 3:
            return "DOUBLE OCCURANCE OF E IN NUMERIC FIELD " + i3(k);
        case 4:
            return "EXTRA SIGN IN EXPONENT IN FIELD " + i3(k);
        case 5:
            return "INVALID CHARACTER IN NUMERIC FIELD " + i3(k);
        case 6:
            return "INTERNAL READ ERROR";
        case 7:
            return "INTERNAL WRITE ERROR";
        case 8:
            return "NO DOUBLE-TIC MARK AT END OF EXPLICIT WORD IN FIELD " + i3(k);
        case 9:
            return "NUMBER OUT OF RANGE IN FIELD " + i3(k) + ": " + std::string(text);
        case 10:
            return "VALUE NOT FINITE IN FIELD " + i3(k) + ": " + std::string(text);
        case 11:
            return "EXPRESSION OF MORE THAN " + std::to_string(FIELD_EXPR) +
                   " CHARACTERS IN FIELD " + i3(k) + ": " + std::string(text);
        case 12:
            return "TEXT AFTER THE CLOSING DOUBLE-TIC MARK IN FIELD " + i3(k) + ": " +
                   std::string(text);
        default:
            return "UNKNOWN ERROR";
    }
}

int pfield(std::string_view text, bool quoted, int k) {
    iodati.ITYPE(k) = FT_NONE;
    iodata.FVALUE(k) = 0.0;
    iodatc.FWORD(k) = Word8();
    iodatc.FTEXT(k).clear();
    if (text.empty()) {
        iodati.ITYPE(k) = FT_DEFAULT;
        return 0;
    }
    if (quoted) {
        set_word(k, text);
        return 0;
    }
    char c0 = text[0];
    if (c0 == '%' || (c0 == '-' && text.size() > 1 && text[1] == '%')) {
        bool neg = c0 == '-';
        std::string_view e = text.substr(neg ? 2 : 1);
        // A longer text would be evaluated cut, as another expression (a
        // name cut to a shorter one that is also defined): it is refused.
        if (e.size() > static_cast<std::size_t>(FIELD_EXPR)) return 11;
        creadst.EXPTXT(k) = std::string(e);
        iodati.ITYPE(k) = neg ? FT_NEG_EXPR : FT_EXPR;
        return 0;
    }
    if (c0 == 'E' && text.size() > 1 && std::isdigit(static_cast<unsigned char>(text[1]))) {
        double v = 0.0;
        std::string with_mantissa("1");
        with_mantissa.append(text);
        int err = convert_number(with_mantissa, v);
        if (err) return err;
        iodati.ITYPE(k) = FT_NUMBER;
        iodata.FVALUE(k) = v;
        return 0;
    }
    if (std::isdigit(static_cast<unsigned char>(c0)) || c0 == '+' || c0 == '-' || c0 == '.') {
        double v = 0.0;
        int err = convert_number(text, v);
        if (err) return err;
        iodati.ITYPE(k) = FT_NUMBER;
        iodata.FVALUE(k) = v;
        return 0;
    }
    set_word(k, text);
    return 0;
}

}  // namespace reader_detail

bool refuse_control_line(int lun, std::string_view line) {
    const auto at = std::find_if(line.begin(), line.end(), units::is_control);
    if (at == line.end()) return false;
    std::string place = units::path_of(lun);
    if (place.empty())
        place = lun == units::STDIN_UNIT ? "STANDARD INPUT" : "UNIT " + std::to_string(lun);
    const auto column = units::column_in_file(static_cast<std::size_t>(at - line.begin()) + 1);
    ffldou(0, MSG_ERROR,
           "*** " + place + " LINE " + std::to_string(units::lines_read(lun)) +
               " NOT READ: CONTROL CHARACTER " + shown_visibly(std::string_view(&*at, 1)) +
               " IN COLUMN " + std::to_string(column) + " OF " + shown_visibly(line));
    return true;
}

bool reading_file_of_chain(int luin) {
    return !creadst.CHAIN.empty() && creadst.CHAIN.back().unit == luin;
}

bool reading_evaluator_file() {
    // The lines of an evaluator file, and of the files it includes, are read
    // again by its EVAL record in a replay of the log.
    return reading_file_of_chain(cinout.LUIN) && creadst.CHAIN.front().kind == AUX_EVALUATOR;
}

int lenstr(std::string_view s, int n) {
    if (n < 1) return 0;
    int m = std::min<int>(n, static_cast<int>(s.size()));
    for (int i = m; i >= 1; --i) {
        char c = s[static_cast<std::size_t>(i - 1)];
        if (c != ' ' && c != '\0') return i;
    }
    return 1;
}

void lower(std::string& s) {
    int n = std::min(lenstr(s, static_cast<int>(s.size())), 80);
    for (int i = 0; i < n; ++i)
        if (s[i] >= 'A' && s[i] <= 'Z') s[i] = static_cast<char>(s[i] - 'A' + 'a');
}

void upper(std::string& s) {
    int n = std::min(lenstr(s, static_cast<int>(s.size())), 80);
    for (int i = 0; i < n; ++i)
        if (s[i] >= 'a' && s[i] <= 'z') s[i] = static_cast<char>(s[i] - 'a' + 'A');
}

int ifnum(char c) {
    return (c >= '0' && c <= '9') ? 1 : 0;
}

void chkfld(std::string_view word, int k, int& ires) {
    ires = chkfld(word, k) ? 1 : 0;
}

bool chkfld(std::string_view word, int k) {
    if (k < 1 || k > NFIELD_SLOTS) return false;
    return iodatc.FWORD(k) == Word8(word);
}

std::string field_text(int k) {
    if (k < 1 || k > NFIELD_SLOTS || iodati.ITYPE(k) != FT_WORD) return {};
    return iodatc.FTEXT(k);
}

bool long_name(int k) {
    return field_text(k).size() > static_cast<std::size_t>(Word8::size());
}

std::string long_name_message(int k) {
    return "** NAME LONGER THAN 8 CHARACTERS: " + field_text(k) + " **";
}

bool long_name_refused(int k, int help) {
    if (!long_name(k)) return false;
    ffldou(help, MSG_ERROR, long_name_message(k));
    return true;
}

void findop(std::string_view word, int& nocc, int& ipos) {
    Word8 w(word);
    for (int i = 1; i <= MAX_OCCUR; ++i) iodati.IOCCUR(i) = 0;
    nocc = 0;
    for (int k = 1; k <= iodati.NFIELD && k <= NFIELD_SLOTS; ++k) {
        if (!(iodatc.FWORD(k) == w)) continue;
        ++nocc;
        iodata.FVALUE(k) = 0.0;
        if (nocc <= MAX_OCCUR) iodati.IOCCUR(nocc) = k;
    }
    if (nocc > MAX_OCCUR) {
        errcomc.ERRMSG = "AN ITEM APPEARS MORE THAN 10 TIMES ON ONE DATA CARD";
        write_error_file(" ");
        write_error_file("THE REPEATED WORD IS  " + w.str() +
                         "  INCREASE THE DIMENSION OF IOCCUR IN SUB. GETOP");
        write_error_file("");
        errout(1, "FINDOP");
        nocc = MAX_OCCUR + 1;
        return;
    }
    if (nocc > 0) ipos = iodati.IOCCUR(1) + 1;
}

namespace {

// Closes the files of the chain that are no longer read: input that left the
// chain other than at a file's end (a history replay, a project deck opened
// by DATABASE) does not come back to it. Afterwards the chain is empty, or
// its innermost file is luin.
void settle_chain(int luin) {
    std::vector<InputFile>& chain = creadst.CHAIN;
    const auto at = std::find_if(chain.begin(), chain.end(),
                                 [luin](const InputFile& f) { return f.unit == luin; });
    const std::size_t kept =
        at == chain.end() ? 0 : static_cast<std::size_t>(at - chain.begin()) + 1;
    while (chain.size() > kept) {
        units::close(chain.back().unit);
        chain.pop_back();
    }
}

}  // namespace

bool include(int& luin) {
    // The file's name keeps 8 characters: a longer one would open another file.
    if (long_name_refused(2)) return false;
    std::string name;
    if (iodati.ITYPE(2) == FT_WORD) name = iodatc.FWORD(2).trimmed();
    const std::string file = "DECKS/" + name + ".INC";
    if (iodati.ITYPE(2) != FT_WORD) {
        ffldou(0, MSG_ERROR, "UNABLE TO OPEN INCLUDE FILE: " + file);
        return false;
    }
    settle_chain(luin);
    std::vector<InputFile>& chain = creadst.CHAIN;
    // A file open in the chain would be read from its start again, for ever.
    if (std::any_of(chain.begin(), chain.end(),
                    [&file](const InputFile& f) { return f.path == file; })) {
        ffldou(0, MSG_ERROR, "INCLUDE FILE ALREADY READ IN THIS CHAIN: " + file);
        return false;
    }
    if (chain.size() >= static_cast<std::size_t>(MAX_INCLUDE_DEPTH)) {
        ffldou(0, MSG_ERROR,
               "UNABLE TO OPEN MORE THAN " + std::to_string(MAX_INCLUDE_DEPTH) +
                   " INCLUDE FILES IN ONE CHAIN: " + file);
        return false;
    }
    // The new file takes a unit of its own, so that the file that names it
    // stays open at its place whether or not the new one opens. A missing
    // file is not made: a mistyped name is said.
    const int unit = chain.empty() ? cinout.LUAUX : LUNEST + static_cast<int>(chain.size()) - 1;
    if (!units::open_text(unit, file, units::Open::existing)) {
        if (!report_not_regular("NOTHING INCLUDED"))
            ffldou(0, MSG_ERROR, "UNABLE TO OPEN INCLUDE FILE: " + file);
        return false;
    }
    chain.push_back(InputFile{unit, AUX_INCLUDE, file, luin});
    luin = unit;
    // A "$" comment: a replay does not open the file again, since the
    // commands read from it are echoed one by one.
    echo_line("$INCLUDE," + name);
    return true;
}

void reset_keyboard_end() {
    creadst.KBDEND = 0;
}

namespace {

// Evaluates the "%" fields of the complete record in field order, each into
// a number field, every expression taking the next slot of the store. False,
// after the error, at the first field that finds the store full, that the
// evaluator refuses or whose value is not finite: the record is refused, and
// every slot its fields took is given back, so that a record not read
// leaves the store as it found it.
bool evaluate_fields() {
    creadst.NSLOTS = 0;
    const int first = clac1c.NEXPR;
    auto give_back = [first] {
        for (int e = first + 1; e <= clac1c.NEXPR; ++e) calc1a.CALTXT(e) = Chars<100>();
        clac1c.NEXPR = first;
        return false;
    };
    for (int k = 1; k <= iodati.NFIELD; ++k) {
        const int t = iodati.ITYPE(k);
        if (t != FT_EXPR && t != FT_NEG_EXPR) continue;
        if (clac1c.NEXPR >= MAX_EXPR) {
            // The store keeps its 100 expressions.
            ffldou(0, MSG_ERROR,
                   " UNABLE TO EVALUATE MORE THAN " + fmt::line("(I4)", {MAX_EXPR}) +
                       " EXPRESSIONS");
            return give_back();
        }
        clac1c.NEXPR += 1;
        calc1a.CALTXT(clac1c.NEXPR) = Chars<100>(creadst.EXPTXT(k));
        clac1c.ICALC = 1;
        double v = 0.0;
        if (!reader_evaluator.field(clac1c.NEXPR, v)) return give_back();
        if (!std::isfinite(v)) {
            // Infinity or not-a-number would reach the command as a
            // coordinate, a count or a plot limit: the record is refused as
            // one with a number out of range is.
            const std::string shown = (t == FT_NEG_EXPR ? "-%" : "%") + creadst.EXPTXT(k);
            report_field_error(10, k, shown);
            return give_back();
        }
        iodata.FVALUE(k) = t == FT_NEG_EXPR ? -v : v;
        iodati.ITYPE(k) = FT_NUMBER;
    }
    // The slots the record took stay with it when it acts at its level, and
    // are given back when it does nothing there (control/effect).
    creadst.NSLOTS = clac1c.NEXPR - first;
    return true;
}

// Where the input that ended was read, for a message: the replay, standard
// input, or the file's name.
std::string input_name(int luin) {
    if (luin == cinout.LUHIST) return "THE REPLAY";
    if (luin == cinout.LUKBD) return "STANDARD INPUT";
    const std::string path = units::path_of(luin);
    return path.empty() ? "UNIT " + std::to_string(luin) : path;
}

// The end of an input met inside a record, after one of its lines asked
// for another: the record is not read, and says so, naming the input and the
// lines read of it. The log holds none of them, so that it still reads as the
// session read.
void report_cut_record(int luin) {
    std::string lines;
    for (int l = 1; l <= iodati.NLINE; ++l) {
        const std::string_view text = iodati.LINE(l).view();
        const std::size_t first = text.find_first_not_of(' ');
        if (first == std::string_view::npos) continue;
        if (!lines.empty()) lines += ' ';
        lines.append(text.substr(first, text.find_last_not_of(' ') - first + 1));
    }
    ffldou(0, MSG_ERROR, "*** RECORD NOT READ, CUT BY THE END OF " + input_name(luin) + ": " + lines);
}

}  // namespace

void ffldin(int& luin, int luout, int menu, int& ierr) {
    if (cbinrec.IREPLY == 1) return;
    // A record whose echo was held goes to the log before the next one is read.
    flush_held_echo();
    clac1c.ICALC = 0;
    iodati.NFMAX = NFMAX_FIELDS;
    clear_fields();
    iodati.NLINE = 0;
    if (cmode.IMENU == 1) drmenu(menu);

    std::string raw, last_line;
    for (;;) {
        // Start a record.
        ierr = 0;
        iodati.NFIELD = 0;
        iodati.NLINE = 0;
        clear_fields();
        bool faulty = false;
        bool restart = false;
        bool more = true;
        while (more && !restart) {
            const RawLine got = read_raw_line(luin, luout, menu, raw);
            if (got == RawLine::refused) {
                // Nothing of the line is used, and a record it would have
                // continued is abandoned with it.
                restart = true;
                break;
            }
            if (got == RawLine::end) {
                // End of input.
                ierr = 1;
                bool from_replay = luin == cinout.LUHIST;
                if (!from_replay)
                    units::write_line(6, " +++++++++++++ END OF INPUT FILE ++++++++++++++");
                // A record is read from one input: one the end cuts is lost,
                // but not without a word.
                if (iodati.NLINE > 0) report_cut_record(luin);
                if (reading_file_of_chain(luin)) {
                    // Reading goes on in the file or at the unit that named
                    // this one, after its INCLUDE or EVAL record.
                    const InputFile ended = creadst.CHAIN.back();
                    creadst.CHAIN.pop_back();
                    units::close(ended.unit);
                    const bool calculator = clac1c.ICALC == 1;
                    clac1c.ICALC = 0;
                    luin = ended.back;
                    if (ended.kind == AUX_EVALUATOR) {
                        echo_line("# END OF EVAL");
                    } else {
                        // Calculator mode ends with the include file; the
                        // log says so, so that a replay leaves it there too.
                        if (calculator) echo_line("%");
                        echo_line("# END OF INCLUDE");
                    }
                    restart = true;
                    break;
                }
                // Calculator mode ends with the input, and the log says so:
                // a replay reads on past the end, and would take what the
                // next input gave as calculator lines.
                if (clac1c.ICALC == 1) echo_line("%");
                clac1c.ICALC = 0;
                if (luin == cinout.LUKBD) creadst.KBDEND = 1;
                luin = cinout.LUKBD;
                iodati.NFIELD = 0;
                iodati.NLINE = 0;
                clear_fields();
                return;
            }
            for (char& c : raw)
                if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
            std::string& line = last_line;
            line = raw.substr(0, std::min<std::size_t>(raw.size(), LINE_COLUMNS));
            line.resize(LINE_COLUMNS, ' ');
            if (line.find_first_not_of(' ') == std::string::npos) {
                restart = true;
                break;
            }
            if (line[0] == '#' || line[0] == '$') {
                // What an evaluator file echoes ("#>" lines and its end
                // mark) is passed by in silence: a replay of the history or
                // of the log opens the file again, which echoes it again.
                if (line[1] != '>' && luin != cinout.LUCONF && !end_of_eval(line))
                    echo_line(line);
                restart = true;
                break;
            }
            if (line[0] == '%') {
                clac1c.ICALC = 1 - clac1c.ICALC;
                echo_line("%");
                restart = true;
                break;
            }
            if (clac1c.ICALC == 1) {
                // The calculator takes the line as read, so that it can
                // refuse one whose text runs past column 80.
                reader_evaluator.pack(raw);
                restart = true;
                break;
            }
            if (iodati.NLINE >= MAX_LINES) {
                ffldou(0, MSG_ERROR, "** TOO MANY LINES IN ONE RECORD");
                ffldou(0, MSG_ERROR, "** LIMIT=10   CURRENT NUMBER=" + i3(iodati.NLINE + 1));
                restart = true;
                break;
            }
            iodati.NLINE += 1;
            iodati.LINE(iodati.NLINE) = Line80(line);
            SplitLine s = prelin(line);
            if (s.empty) {
                restart = true;
                break;
            }
            if (s.too_long) {
                ffldou(0, MSG_ERROR, "** TOO MANY CHARACTERS ON THE LINE");
                ffldou(0, MSG_ERROR, "** LIMIT=79   CURRENT NUMBER=" + i3(81));
                restart = true;
                break;
            }
            bool first = true;
            for (const SplitField& f : s.fields) {
                iodati.NFIELD += 1;
                if (iodati.NFIELD > iodati.NFMAX) {
                    ffldou(0, MSG_ERROR,
                           "** ERROR - NUMBER OF INPUT FIELDS EXCEEDS " + i3(iodati.NFMAX));
                    restart = true;
                    break;
                }
                int k = iodati.NFIELD;
                int err = f.unclosed_quote ? 8 : reader_detail::pfield(f.text, f.quoted, k);
                // Nothing of a field follows its closing quote.
                if (!f.after_quote.empty()) err = 12;
                if (refuse_plot_name(f, k)) {
                    faulty = true;
                } else if (err) {
                    report_field_error(err, k, err == 12 ? f.after_quote : f.text);
                    faulty = true;
                }
                if (first) {
                    first = false;
                    if (iodatc.FWORD(1) == Word8("ECHO-OFF") ||
                        iodatc.FWORD(1) == Word8("ECHO-ON")) {
                        restart = true;
                        break;
                    }
                }
            }
            more = s.continues;
        }
        if (restart) continue;

        // INCLUDE, EVAL and "?" take a name or a topic and no value: a "%"
        // field of theirs is refused before anything of it is evaluated. Their
        // echo, when they have one, is not the record as typed, so a replay of
        // the log would not evaluate it again.
        if (!faulty && refuse_expression_field()) faulty = true;

        // The record is complete: its expression fields become numbers.
        if (!faulty && !evaluate_fields()) faulty = true;
        // Calculator mode is for the lines between two "%" lines: the record
        // read is a command, and the next record is read as one too.
        clac1c.ICALC = 0;
        if (faulty) {
            write_error_file(" " + last_line);
            // The record is read again as a command, not as a calculator line.
            clac1c.ICALC = 0;
            continue;
        }

        // Words the reader handles itself.
        if (chkfld("QUIT", 1)) {
            // The log ends as the run did, so that its replay ends the same way.
            if (units::is_open(cinout.LUECHO)) outcom(cinout.LUECHO);
            sstop(1, "END OF KAVREN");
        }
        // An INCLUDE or EVAL that is refused has said why; the record is not
        // handed to the level, which would name it once more as unknown, and
        // the next record is read from the same input.
        if (chkfld("INCLUDE", 1)) {
            include(luin);
            continue;
        }
        if (chkfld("EVAL", 1)) {
            settle_chain(luin);
            const int caller = luin;
            int r = reader_evaluator.eval(luin);
            if (r == REVAL_SWITCHED) {
                creadst.CHAIN.push_back(
                    InputFile{luin, AUX_EVALUATOR, units::path_of(luin), caller});
                continue;
            }
            // The evaluator has said that it cannot open the file; the
            // reason follows when the file is not a regular one.
            if (r == REVAL_NOFILE) report_not_regular("NOTHING EVALUATED");
            continue;
        }
        if (chkfld("?", 1)) {
            if (iodati.ITYPE(2) == FT_WORD) {
                Chars<10> title(iodatc.FWORD(2).str() + "  ");
                for (int m = 1; m <= cmenu.NMENU && cmenu.MFIRST(m) != 0; ++m) {
                    if (cmenu.MENTRY(cmenu.MFIRST(m)) == title) {
                        help(m);
                        chelp.IHELP = -1;
                    }
                }
            }
            help(menu);
            chelp.IHELP = -1;
        }
        return;
    }
}

namespace {

// The common loop of the prompted readers: returns with ipos at the value field.
int prompted_read(std::string_view name, int menu, const char* routine) {
    Word8 w(name);
    for (;;) {
        int ierr = 0;
        ffldin(cinout.LUIN, cinout.LUOUT, menu, ierr);
        if (cbinrec.IREPLY == 1) return 0;
        if (ierr == 1) continue;
        if (chkfld("@", 1)) {
            if (cinout.LUIN == cinout.LUKBD || cinout.LUIN == LUDECK) {
                cinout.LUIN = cinout.LUIN == cinout.LUKBD ? LUDECK : cinout.LUKBD;
                write_terminal(" *** READING SWITCHED ***");
                continue;
            }
        }
        int nocc = 0, ipos = 0;
        findop(w.view(), nocc, ipos);
        if (nocc > 0 && nocc <= MAX_OCCUR) return ipos;
        write_terminal(" MISSING DATA, NAME: " + w.str());
        if (cinout.LUIN == LUDECK) {
            // Logged, so that a replay of the log ends here as the run does.
            outcom(cinout.LUECHO);
            sstop(0, routine);
        }
    }
}

void announce(std::string_view name, const std::string& value, bool log = true) {
    std::string line(" ");
    line.append(Word8(name).view()).append(" = ").append(value);
    write_terminal(line);
    if (log) outcom(cinout.LUECHO);
}

}  // namespace

void readi(std::string_view name, int& ival, bool log) {
    int ipos = prompted_read(name, 25, "READI");
    if (ipos == 0) return;
    ival = ifix(iodata.FVALUE(ipos));
    announce(name, std::to_string(ival), log);
}

void readr(std::string_view name, double& rval) {
    int ipos = prompted_read(name, 0, "READR");
    if (ipos == 0) return;
    rval = iodata.FVALUE(ipos);
    announce(name, fmt::list({rval}).substr(1));
}

void readc(std::string_view name, std::string& cval) {
    int ipos = prompted_read(name, 0, "READC");
    if (ipos == 0) return;
    std::string w = iodatc.FWORD(ipos).str();
    if (!cval.empty()) w.resize(cval.size(), ' ');
    cval = w;
    announce(name, cval);
}

}  // namespace kavren
