// The window of menu mode: menu column, command area and line editor.
#include "graphics/menu_window.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "control/command_area.hpp"
#include "control/menu.hpp"
#include "graphics/draw.hpp"
#include "graphics/pick.hpp"
#include "graphics/screen.hpp"
#include "records/control.hpp"
#include "records/io.hpp"
#include "records/window.hpp"

namespace kavren {

namespace {

// Shade of the window's background: cell 12 on colour displays, white on
// monochrome ones.
int background() {
    return machine.ICOLOR == 1 ? 12 : 1;
}

// Depth of the current level as the column shows it: its rows stop at the
// eighth path title.
int column_depth() {
    return std::min((iodati.INDENT - 1) / 3 + 1, MENU_DEPTH);
}

// Text of entry i (1 the title) of menu, up to its length.
std::string_view entry(int menu, int i) {
    const int k = cmenu.MFIRST(menu) + i - 1;
    return cmenu.MENTRY(k).view().substr(0, static_cast<std::size_t>(cmenu.MLEN(k)));
}

std::string_view trimmed(std::string_view text) {
    const std::size_t last = text.find_last_not_of(' ');
    return last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
}

// The left and right edges, percent, of the buttons of column col (1 the
// fixed buttons, 2 the menu) with inset pad.
int button_left(int pad, int col) {
    return col == 1 ? 103 + pad : 115 + pad;
}
int button_right(int pad, int col) {
    return col == 1 ? 113 - pad : 128 - pad;
}

const char* const kFixedLabels[3] = {"HELP", "HIST", "END"};
const char* const kScrollLabels[2] = {"UP", "DOWN"};

// Every label the column can show, each with the span of its button: the
// fixed and scroll buttons, OPTIONS, and the titles and entries of every menu
// of the table (a path title is a menu's title).
std::vector<FitText> column_labels() {
    std::vector<FitText> labels;
    auto add = [&](int pad, int col, std::string_view text) {
        labels.push_back(
            {std::string(trimmed(text)), button_left(pad, col) + 1, button_right(pad, col)});
    };
    for (const char* t : kFixedLabels) add(1, 1, t);
    for (const char* t : kScrollLabels) add(2, 1, t);
    add(0, 2, "OPTIONS");
    for (int m = 1; m <= cmenu.NMENU && cmenu.MFIRST(m) != 0; ++m)
        for (int i = 1; i <= menu_entries(m); ++i) add(0, 2, entry(m, i));
    return labels;
}

}  // namespace

//// menu column ////

void menubox(int pad, int col, int row, int istyle, std::string_view text, int istate) {
    const int x1 = button_left(pad, col), x2 = button_right(pad, col);
    ddrbut(x1, 86 - 3 * row, x2, 89 - 3 * row, istyle, istate);
    mtcolor(machine.ICOLOR == 1 || istyle == 1 ? 0 : 1, 1);
    const std::string_view t = trimmed(text);
    mmovt(x1 + 1, 87 - 3 * row);
    // The window's font is fitted to the labels; where none fits, a label too
    // long for its button is cut at the button's edges, where the next
    // button's repaint covers all it drew.
    mclipbox(x1, 86 - 3 * row, x2, 89 - 3 * row);
    mtext(t, static_cast<int>(t.size()));
    mclipend();
}

void clmenu(int menu) {
    const int n = menu_entries(menu), d = column_depth();
    if (n + d < iwindo.NROWS)
        mdrbox(115, 86 - 3 * iwindo.NROWS, 131, 90 - 3 * (n + d), -background());
    iwindo.NROWS = n + d;
}

void drmenu_column(int menu) {
    if (clmap.MAPMOD != 0) colormap(0);
    const int d = column_depth();
    for (int i = 1; i <= 3; ++i) menubox(1, 1, i, 2, kFixedLabels[i - 1], 1);
    for (int i = 1; i <= 2; ++i) menubox(2, 1, 5 + i, 3, kScrollLabels[i - 1], 1);
    menubox(0, 2, 0, 4, "OPTIONS", 1);
    for (int i = 1; i <= d; ++i)
        menubox(0, 2, i, 5,
                mstack.MTITLE(i).view().substr(0, static_cast<std::size_t>(mstack.MTLEN(i))), 1);
    clmenu(menu);
    const int n = menu_entries(menu);
    for (int i = 2; i <= n; ++i) menubox(0, 2, d + i - 1, 1, entry(menu, i), 2);
    screen_flush();
}

//// command area ////

std::string_view command_text(int k, std::string_view text) {
    text = text.substr(0, std::min<std::size_t>(text.size(), 80));
    std::size_t end = trimmed(text).size();
    // The cursor of the edit line follows its last column, blanks included.
    if (k == 1) {
        const auto cursor = static_cast<std::size_t>(std::clamp(cinput.LENLIN(1), 0, 80));
        end = std::max(end, std::min(cursor, text.size()));
    }
    text = text.substr(0, end);
    // A line starts at 5 percent; its box ends at 98.
    const int room = static_cast<int>(93.0 * wsize.WSIZE / 100.0);
    if (screen_text_width(text) <= room) return text;
    if (k == 1) {
        std::size_t first = 1;
        while (first < text.size() && screen_text_width(text.substr(first)) > room) ++first;
        return text.substr(first);
    }
    std::size_t n = text.size() - 1;
    while (n > 0 && screen_text_width(text.substr(0, n)) > room) --n;
    return text.substr(0, n);
}

namespace {

void draw_shown(int k) {
    const std::string& shown = cinput.SHOWN(k);
    mmovt(5, 3 * k + 2);
    mtext(shown, static_cast<int>(shown.size()));
}

}  // namespace

void viewline(int k, std::string_view text) {
    mfont(2);
    mmovt(5, 3 * k + 2);
    // As tall as the font: a font taller than the line's box would leave the
    // tops of an earlier, longer text beside the new one.
    mdrrow(5, 3 * k + 1, 98, 3 * k + 4, -1);
    mtcolor(0, 1);
    const std::string_view t = command_text(k, text);
    mtext(t, static_cast<int>(t.size()));
    if (claser.ISCRN != 1 || k < 1 || k > 4) return;
    cinput.SHOWN(k) = t;
    // Where the font is taller than the lines are apart, the clear took the
    // descenders of the line above and the tops of the line below: they are
    // drawn again over what is left of them.
    for (const int j : {k - 1, k + 1})
        if (j >= 1 && j <= 4 && !cinput.SHOWN(j).empty()) draw_shown(j);
}

void command_line_shown(int k, std::string_view text) {
    if (k >= 1 && k <= 4) cinput.SHOWN(k) = text;
}

void scrollup() {
    Cbuftext& b = cbuftext;
    b.IVIEW -= 1;
    if (b.IVIEW <= b.NSHOW - 1) {
        if (b.IWRAP == 0) {
            b.IVIEW = b.NSHOW;
            return;
        }
        b.IVIEW = RING_LINES;
    }
    // In a wrapped ring the line after the newest is the oldest.
    if (b.IVIEW == b.ILAST) b.IVIEW = b.ILAST % RING_LINES + 1;
    for (int k = 1; k <= b.NSHOW; ++k) {
        int j = b.IVIEW - k + 1;
        if (j < 1) {
            if (b.IWRAP == 0) break;
            j += RING_LINES;
        }
        viewline(k + 1, b.BUFTXT(j).view());
    }
    b.ISCROL = 1;
}

void scrolldo() {
    Cbuftext& b = cbuftext;
    b.IVIEW += 1;
    if (b.IVIEW > b.ILAST) b.IVIEW = b.ILAST;
    for (int k = 1; k <= b.NSHOW; ++k) {
        int j = b.IVIEW - k + 1;
        if (j > b.ILAST) return;
        if (j < 1) {
            if (b.IWRAP == 0) return;
            j += RING_LINES;
        }
        viewline(k + 1, b.BUFTXT(j).view());
    }
    b.ISCROL = 1;
}

namespace {

// A key whose character would put a control character into the record (a
// line feed or a tab, say, and the codes 128-159 that Escape and Pause give):
// it is not typed into the line, where it would reach file names and logs.
bool control_character(char ch) {
    const auto c = static_cast<unsigned char>(ch);
    return c < 32 || c == 127 || (c >= 128 && c < 160);
}

// Appends text to the edit line when it fits in its 80 columns.
bool append(std::string_view text) {
    const int len = cinput.LENLIN(1);
    if (len + static_cast<int>(text.size()) > 80) return false;
    for (std::size_t i = 0; i < text.size(); ++i)
        cinput.CMDLIN(1).col(len + 1 + static_cast<int>(i)) = text[i];
    cinput.LENLIN(1) = len + static_cast<int>(text.size());
    return true;
}

// A picked menu entry or fixed button goes onto the edit line.
void take_pick(int menu, int d, int ipick) {
    if (iwindo.IPICK > 0) menubox(0, 2, iwindo.IPICK + d - 1, 1, entry(menu, iwindo.IPICK), 2);
    iwindo.IPICK = ipick;
    if (ipick > 0) {
        menubox(0, 2, ipick + d - 1, 1, entry(menu, ipick), 1);
        const int len = cinput.LENLIN(1);
        const bool comma = len > 6 && cinput.CMDLIN(1).col(len) != ',';
        std::string text = comma ? "," : "";
        text += entry(menu, ipick);
        text += ',';
        append(text);
    } else if (ipick < 0) {
        static const char* kFixed[3] = {"?  ", "H  ", "END"};
        append(kFixed[-ipick - 1]);
    }
    draw_command_line(1);
}

// The edit line is submitted: it moves up to line 2 and line 1 is emptied.
void end_line() {
    if (cinput.LENLIN(1) > 6 && cinput.CMDLIN(1).col(cinput.LENLIN(1)) == ',') {
        cinput.CMDLIN(1).col(cinput.LENLIN(1)) = ' ';
        cinput.LENLIN(1) -= 1;
    }
    shift_command_lines(1, cbuftext.NSHOW == 3);
    for (int i = 7; i <= 80; ++i) cinput.CMDLIN(1).col(i) = ' ';
    cinput.LENLIN(1) = 6;
    if (cbuftext.NSHOW == 3) {
        draw_command_line(1);
    } else {
        cbuftext.NSHOW = 3;
        redraws();
    }
    screen_flush();
}

}  // namespace

void getcom(int menu, int& ipick) {
    const int n = menu != 0 ? menu_entries(menu) : 0;
    const int d = column_depth();
    ipick = 0;
    for (;;) {
        int kind = 0;
        char ch = 0;
        Arr1<int, 2> ixy;
        mlocat(kind, ch, ixy);
        if (cmode.IMENU == 0) return;
        if (kind == 1) {
            if (ch == '\\' || ch == '\b') {
                // The line is drawn once its cursor is back, so that a line
                // too long for its box shows the tail that ends there.
                cinput.CMDLIN(1).col(cinput.LENLIN(1)) = ' ';
                if (cinput.LENLIN(1) > 6) cinput.LENLIN(1) -= 1;
                draw_command_line(1);
            } else if (ch == '\r') {
                end_line();
                return;
            } else if (!control_character(ch)) {
                if (append(std::string_view(&ch, 1))) draw_command_line(1);
            }
            continue;
        }
        double px = 0.0, py = 0.0;
        pick_percent(ixy, px, py);
        int iout = 1;
        int picked = 0;
        bool found = false;
        for (int i = 2; i <= n && !found; ++i) {
            const int r = d + i - 1;
            point1(115, 86 - 3 * r, 128, 89 - 3 * r, px, py, iout);
            if (iout == 0) {
                picked = i;
                found = true;
            }
        }
        for (int i = 1; i <= 3 && !found; ++i) {
            point1(104, 86 - 3 * i, 112, 89 - 3 * i, px, py, iout);
            if (iout == 0) {
                picked = -i;
                found = true;
                ddrbut(104, 86 - 3 * i, 112, 89 - 3 * i, 2, -2);
            }
        }
        bool scrolled = false;
        for (int i = 1; i <= 2 && !found && !scrolled; ++i) {
            point1(105, 71 - 3 * i, 111, 74 - 3 * i, px, py, iout);
            if (iout != 0) continue;
            ddrbut(105, 71 - 3 * i, 111, 74 - 3 * i, 3, -2);
            if (i == 1)
                scrollup();
            else
                scrolldo();
            ddrbut(105, 71 - 3 * i, 111, 74 - 3 * i, 3, -1);
            screen_flush();
            scrolled = true;
        }
        if (scrolled) continue;
        const bool button1 = ch == 'g';
        if (!found && !button1) continue;
        ipick = picked;
        take_pick(menu, d, picked);
        if (button1) {
            end_line();
            return;
        }
        screen_flush();
    }
}

//// the window ////

void logo() {
    mdrbox(24, 34, 100, 66, 17);
    mdrbox(25, 35, 99, 65, 1);
}

void tradmark() {
    mfont(3);
    mtcolor(0, 1);
    mmovt(110, 95);
    mtext("kavren  ", 8);
}

void drwind() {
    colormap(0);
    const int k = background();
    mdrbox(0, 0, 133, 100, k);
    mdrbox(0, 2, 100, 17, 1);
    mdrbox(100, 2, 133, 100, -k);
    logo();
    // The font asked for next is fitted to the column's labels, now and
    // after every resize.
    dfitlabels(column_labels());
    mfont(4);
    for (int k = 1; k <= 4; ++k) cinput.SHOWN(k).clear();
    for (int i = 1; i <= 4; ++i) {
        cinput.LENLIN(i) = 6;
        cinput.CMDLIN(i) = Line80("   -> ");
        viewline(i, cinput.CMDLIN(i).view());
    }
    tradmark();
    screen_flush();
}

void closew() {
    if (cmode.IMENU != 0 || claser.ISCRN != 1 || !screen_is_open()) return;
    screen_flush();
    int ipick = 0;
    getcom(0, ipick);
    screen_close();
}

//// the seam ////

namespace {

bool drawing() {
    return claser.ISCRN == 1 && screen_is_open();
}

void area() {
    mfont(2);
    mtcolor(0, 1);
    mdrbox(0, 2, 100, 17, 1);
    if (claser.ISCRN == 1)
        for (int k = 1; k <= 4; ++k) command_line_shown(k, "");
}

}  // namespace

void install_command_window() {
    command_window.drawing = drawing;
    command_window.column = drmenu_column;
    command_window.getcom = getcom;
    command_window.viewline = viewline;
    command_window.area = area;
    command_window.flush = screen_flush;
    command_window.save = dsave;
}

}  // namespace kavren
