#include "control/echo.hpp"

#include <algorithm>
#include <string>

#include "control/command_area.hpp"
#include "control/messages.hpp"
#include "control/reader.hpp"
#include "records/control.hpp"
#include "records/io.hpp"
#include "records/window.hpp"
#include "support/units.hpp"

namespace kavren {

namespace {

// An accepted command is marked '+' on line 2 (menu mode), and line 1 shows
// the prompt of the mode the reader is in; both are drawn again.
void mark_command_lines() {
    if (cmode.IMENU == 1 && cinput.LENLIN(2) > 6) cinput.CMDLIN(2).col(5) = '+';
    cinput.CMDLIN(1).col(5) = clac1c.ICALC == 1 ? '%' : '>';
    draw_command_line(1);
    draw_command_line(2);
}

// A line echoed while an evaluator file is read, as a "#>" line: a replay
// of the history or of the log passes it by, since the EVAL record, which is
// echoed as it is, opens the file again and echoes it again. A comment line
// with a blank second column takes the ">" there, one marked already stays;
// any other line, the "$INCLUDE," of an include inside the file among them,
// is put after "#>", so that it reads back whole.
Line80 evaluator_echo(const Line80& line) {
    if ((line.col(1) == '#' || line.col(1) == '$') && (line.col(2) == ' ' || line.col(2) == '>')) {
        Line80 marked = line;
        marked.col(2) = '>';
        return marked;
    }
    std::string marked("#>");
    marked.append(line.view());
    return Line80(marked);
}

// The columns of a line that its echo keeps: every character but the blanks
// outside double quotes, so that a quoted word reads back as it was typed.
// Returns how many there are.
int kept_columns(const Line80& line, bool keep[81]) {
    bool quoted = false;
    int n = 0;
    keep[0] = false;
    for (int i = 1; i <= LINE_COLUMNS; ++i) {
        if (line.col(i) == '"') quoted = !quoted;
        keep[i] = line.col(i) != ' ' || quoted;
        n += keep[i];
    }
    return n;
}

// A final "," is not echoed.
void drop_final_comma(Line80& line) {
    int last = LINE_COLUMNS;
    while (last > 0 && line.col(last) == ' ') --last;
    if (last > 0 && line.col(last) == ',') line.col(last) = ' ';
}

}  // namespace

bool echoes_whole(std::string_view text) {
    if (text.size() > static_cast<std::size_t>(LINE_COLUMNS)) return false;
    Line80 line(text);
    drop_final_comma(line);
    bool keep[LINE_COLUMNS + 1];
    const int n = kept_columns(line, keep);
    if (n < LINE_COLUMNS) return true;
    int last = LINE_COLUMNS;
    while (last > 0 && !keep[last]) --last;
    return line.col(last) == '/';
}

void outcom(int lun) {
    // A held echo keeps its place: it goes before anything echoed after it.
    flush_held_echo();
    if (iodati.NLINE > MAX_LINES) {
        write_terminal(" IN OUTCOM NLINE > 10");
        plain_stop(1, "OUTCOM");
    }
    for (int l = 1; l <= iodati.NLINE; ++l) {
        Line80 line = iodati.LINE(l);
        drop_final_comma(line);
        Line80 out;
        if (line.col(1) == '#' || line.col(1) == '$' || line.col(1) == '%') {
            // Comment and calculator toggles stay as typed, so that a replay
            // reads them as such again.
            out = line;
        } else {
            // Blanks removed, from column INDENT. A line that would reach
            // column 80 there starts as far left as it needs, so that the log
            // and the history keep it whole and the reader takes it again (a
            // line whose last character stands in column 80 is refused unless
            // that is a "/"; only such a line, or one with a "#" comment, has
            // 80 characters).
            bool keep[LINE_COLUMNS + 1];
            const int n = kept_columns(line, keep);
            int c = std::max(1, std::min(iodati.INDENT, LINE_COLUMNS - n));
            for (int i = 1; i <= LINE_COLUMNS; ++i)
                if (keep[i]) out.col(c++) = line.col(i);
        }
        if (reading_evaluator_file()) out = evaluator_echo(out);
        if (cbinrec.IREPLY != 0) continue;
        units::write_line(lun, out.view());
        units::write_record(cinout.LUHIST, cbinrec.NXTREC, out.c.data(), 80);
        cbinrec.NXTREC += 1;
        std::string ring("----");
        ring.append(out.view().substr(0, 67));
        ring_store(ring);
        if (cinout.LUIN == cinout.LUKBD) mark_command_lines();
    }
}

void echo() {
    outcom(cinout.LUECHO);
}

void echo_held() {
    flush_held_echo();
    cechold.HELD = 1;
    cechold.NLINE = iodati.NLINE;
    cechold.INDENT = iodati.INDENT;
    for (int l = 1; l <= iodati.NLINE && l <= MAX_LINES; ++l) cechold.LINE(l) = iodati.LINE(l);
}

void flush_held_echo() {
    if (cechold.HELD == 0) return;
    cechold.HELD = 0;
    // The held lines are echoed as the current record, which is then put back.
    const Iodati current = iodati;
    iodati.NLINE = cechold.NLINE;
    iodati.INDENT = cechold.INDENT;
    for (int l = 1; l <= cechold.NLINE; ++l) iodati.LINE(l) = cechold.LINE(l);
    outcom(cinout.LUECHO);
    iodati = current;
}

void rewrite_record(const std::vector<Line80>& lines) {
    const int n = static_cast<int>(std::min<std::size_t>(lines.size(), MAX_LINES));
    for (int l = 1; l <= n; ++l) iodati.LINE(l) = lines[static_cast<std::size_t>(l - 1)];
    iodati.NLINE = n;
    if (cechold.HELD == 0) return;
    for (int l = 1; l <= n; ++l) cechold.LINE(l) = iodati.LINE(l);
    cechold.NLINE = n;
}

void echo_line(std::string_view text) {
    iodati.LINE(1) = Line80(text);
    iodati.NLINE = 1;
    outcom(cinout.LUECHO);
    iodati.NLINE = 0;
}

void scroll(int n, std::string_view text) {
    std::size_t len = n < 0 ? 0 : std::min<std::size_t>(static_cast<std::size_t>(n), text.size());
    // Line 2 holds 74 characters after its prompt.
    len = std::min<std::size_t>(len, 74);
    if (cmode.IMENU == 1 && cinout.LUIN == cinout.LUKBD) {
        if (cbuftext.ISCROL == 1) {
            show_newest_ring();
            cbuftext.ISCROL = 0;
        }
        shift_command_lines(2, true);
        empty_edit_line();
        draw_command_line(1);
        Line80 line("   -> ");
        for (std::size_t i = 0; i < len; ++i) line.col(7 + static_cast<int>(i)) = text[i];
        line.col(5) = '+';
        cinput.CMDLIN(2) = line;
        cinput.LENLIN(2) = 6 + static_cast<int>(len);
        draw_command_line(2);
        ring_store(line.view());
    }
    iodati.LINE(1) = Line80(text.substr(0, len));
    iodati.NLINE = 1;
    outcom(cinout.LUECHO);
}

}  // namespace kavren
