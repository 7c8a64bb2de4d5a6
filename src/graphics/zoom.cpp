// The zoom window.
#include "graphics/zoom.hpp"

#include <algorithm>
#include <charconv>
#include <string>
#include <vector>

#include "control/echo.hpp"
#include "control/messages.hpp"
#include "control/reader.hpp"
#include "graphics/pick.hpp"
#include "records/control.hpp"
#include "records/io.hpp"
#include "support/format.hpp"

namespace kavren {

namespace {

// The four numbers after ZOOM on the current record; false when one is missing.
bool zoom_fields(double v[4]) {
    int nocc = 0, ipos = 0;
    findop("ZOOM", nocc, ipos);
    if (nocc <= 0 || ipos < 1) return false;
    for (int i = 0; i < 4; ++i) {
        const int k = ipos + i;
        if (k > iodati.NFIELD || iodati.ITYPE(k) != FT_NUMBER) return false;
        v[i] = iodata.FVALUE(k);
    }
    return true;
}

// Two clicks in the picture, as XMIN, YMIN, XMAX, YMAX; false without a window.
bool zoom_clicks(double v[4]) {
    Arr1<int, 2> a, b;
    char ch = 0;
    if (!wait_release(a, ch) || !wait_release(b, ch)) return false;
    double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
    pick_world(a, x1, y1);
    pick_world(b, x2, y2);
    v[0] = std::min(x1, x2);
    v[1] = std::min(y1, y2);
    v[2] = std::max(x1, x2);
    v[3] = std::max(y1, y2);
    return true;
}

// The window as a deck would give it: the four numbers, each written so that
// it reads back as the same double.
std::string number_text(double v) {
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// The column where the significant part of a line ends: before a "#", after
// its first "/".
std::size_t significant_end(const std::string& line) {
    std::size_t end = std::min(line.find('#'), line.size());
    const std::size_t slash = line.find('/');
    if (slash != std::string::npos && slash < end) end = slash + 1;
    return end;
}

// Writes the window of two clicks into the current record after its first
// ZOOM field, so that the record is logged as a deck gives a window, and a
// replay zooms the same way (as a REFINE by a click is logged as "REFINE, n").
// The ZOOM line is split after ZOOM into lines continued with "/": the line up
// to ZOOM, the four numbers on two lines, and the rest of the line. Nothing
// changes when the record would take more lines than a record may have.
void log_clicked_window(const double v[4]) {
    std::vector<Line80> lines;
    for (int l = 1; l <= iodati.NLINE; ++l) lines.push_back(iodati.LINE(l));
    for (std::size_t l = 0; l < lines.size(); ++l) {
        const std::string line(lines[l].view());
        const std::size_t end = significant_end(line);
        // The fields of the line, as the reader splits them.
        std::size_t pos = 0;
        while (pos < end) {
            std::size_t start = pos;
            while (start < end && line[start] == ' ') ++start;
            std::size_t sep = start;
            if (start < end && line[start] == '"') {
                const std::size_t q = line.find('"', start + 1);
                sep = q == std::string::npos || q >= end ? end : q + 1;
            }
            while (sep < end && line[sep] != ',' && line[sep] != '=' && line[sep] != '/') ++sep;
            std::string field;
            for (std::size_t i = pos; i < sep; ++i)
                if (line[i] != ' ') field += line[i];
            if (field == "ZOOM") {
                if (lines.size() + 3 > static_cast<std::size_t>(MAX_LINES)) return;
                const bool continued = sep < end && line[sep] == '/';
                std::string rest =
                    sep < end && !continued ? line.substr(sep + 1, end - sep - 1) : "";
                if (rest.find_first_not_of(' ') == std::string::npos) rest.clear();
                // The line up to ZOOM ends before column 80 (the reader takes
                // no longer line), so its "/" fits once the blanks after it
                // are gone.
                std::string head = line.substr(0, sep);
                head.erase(head.find_last_not_of(' ') + 1);
                std::vector<Line80> split = {
                    Line80(head + "/"),
                    Line80(number_text(v[0]) + "," + number_text(v[1]) + "/"),
                    Line80(number_text(v[2]) + "," + number_text(v[3]) +
                           (continued || !rest.empty() ? "/" : ""))};
                if (!rest.empty()) split.emplace_back(rest);
                lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(l));
                lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(l), split.begin(),
                             split.end());
                rewrite_record(lines);
                return;
            }
            pos = sep + 1;
        }
    }
}

}  // namespace

void getzoom(double& xmin, double& ymin, double& xmax, double& ymax, int& iflag) {
    double v[4] = {};
    // A deck read in menu mode keeps its numbers: its plots are not on the screen.
    const bool clicks = cmode.IMENU == 1 && cinout.LUIN == cinout.LUKBD;
    if (!(clicks ? zoom_clicks(v) : zoom_fields(v))) {
        ffldou(0, MSG_ERROR, "ZOOMING PARAMETERS UNREADABLE");
        return;
    }
    // Logged whether it is taken or not, so that a replay answers the same.
    if (clicks) log_clicked_window(v);
    // A window without width or height, or with its bounds reversed, says
    // which bounds are at fault.
    for (int axis = 0; axis < 2; ++axis) {
        if (v[axis] < v[axis + 2]) continue;
        const std::string lo = axis == 0 ? "XMIN=" : "YMIN=", hi = axis == 0 ? "XMAX=" : "YMAX=";
        ffldou(0, MSG_ERROR,
               fmt::line("(A,E12.4,A,E12.4)", {"ZOOM WINDOW EMPTY: " + lo, v[axis],
                                               " IS NOT BELOW " + hi, v[axis + 2]}));
        return;
    }
    xmin = v[0];
    ymin = v[1];
    xmax = v[2];
    ymax = v[3];
    iflag = 1;
}

}  // namespace kavren
