// A screen backend for tests: it logs every primitive with its pixels, colour
// cell, font and clip rectangle, keeps the colour cells, and hands out a
// scripted list of events and a pointer position set by the test.
// install_recording() puts a fresh one in place of the run's backend and
// forgets the window, so a test starts with none open.
#pragma once

#include <algorithm>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "graphics/screen_backend.hpp"

namespace kavren::testing {

struct Drawn {
    enum Kind { LINE, FILL, TEXT, CLEAR } kind;
    int cell = 0;
    std::vector<Pixel> points;  // the two ends of a line, the polygon, the text position, or none
    std::string text;           // the characters of a text
    std::string font;           // the font loaded when it was drawn
    Pixel clip0, clip1;         // the clip rectangle then (of several, the box around them)
    std::vector<PixelBox> clip_boxes;  // the rectangles of the clip then
};

struct Rgb {
    int r = -1, g = -1, b = -1;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// A font of the recording server: the pixels each character takes, and its
// ascent and descent.
struct FontShape {
    int char_width = 9;
    FontExtent extent{12, 3};
};

// The misc fixed fonts of the base fonts, with the sizes an X server gives
// them, and "fixed" (6x13) among them.
inline std::map<std::string, FontShape> misc_fixed_fonts() {
    return {{"5x8", {5, {7, 1}}},     {"6x10", {6, {8, 2}}},  {"6x13", {6, {11, 2}}},
            {"7x13", {7, {11, 2}}},   {"8x13", {8, {11, 2}}}, {"9x15", {9, {12, 3}}},
            {"10x20", {10, {16, 4}}}, {"fixed", {6, {11, 2}}}};
}

class RecordingBackend final : public ScreenBackend {
  public:
    bool open_succeeds = true;
    std::vector<std::vector<std::string>> opens;  // argument list of every open
    std::vector<Drawn> drawn;
    std::map<int, Rgb> cells;
    std::string font;
    Pixel clip0, clip1;
    std::vector<PixelBox> clip_boxes;
    int flushes = 0;
    int closes = 0;
    std::deque<ScreenEvent> events;  // handed out in order; then Return keys
    int events_taken = 0;
    Pixel pointer_at;    // where the pointer is
    int char_width = 9;  // pixels a character takes, in a font the server has not
    FontExtent extent{12, 3};  // ascent and descent of a font the server has not
    // The fonts the server has; none by default, so that every name is
    // missing and every font takes char_width and extent.
    std::map<std::string, FontShape> server_fonts;

    bool open(const std::vector<std::string>& args) override {
        opens.push_back(args);
        return open_succeeds;
    }
    void set_cell(int cell, int r, int g, int b) override { cells[cell] = {r, g, b}; }
    void set_font(std::string_view name) override { font = name; }
    bool measure(std::string_view name, std::string_view text, int& width, FontExtent& e) override {
        const auto f = server_fonts.find(std::string(name));
        if (f == server_fonts.end()) return false;
        width = f->second.char_width * static_cast<int>(text.size());
        e = f->second.extent;
        return true;
    }
    bool use_font(std::string_view name) override {
        if (!server_fonts.contains(std::string(name))) return false;
        font = name;
        return true;
    }
    void set_clip(Pixel a, Pixel b) override {
        clip0 = a;
        clip1 = b;
        clip_boxes = {{a, b}};
    }
    void set_clip_boxes(const std::vector<PixelBox>& boxes) override {
        clip_boxes = boxes;
        clip0 = clip1 = {};
        for (std::size_t k = 0; k < boxes.size(); ++k) {
            const PixelBox& b = boxes[k];
            const Pixel lo{std::min(b.a.x, b.b.x), std::min(b.a.y, b.b.y)};
            const Pixel hi{std::max(b.a.x, b.b.x), std::max(b.a.y, b.b.y)};
            clip0 = k == 0 ? lo : Pixel{std::min(clip0.x, lo.x), std::min(clip0.y, lo.y)};
            clip1 = k == 0 ? hi : Pixel{std::max(clip1.x, hi.x), std::max(clip1.y, hi.y)};
        }
    }
    void line(int cell, Pixel a, Pixel b) override { add(Drawn::LINE, cell, {a, b}, ""); }
    void fill_polygon(int cell, const std::vector<Pixel>& points) override {
        add(Drawn::FILL, cell, points, "");
    }
    void text(int cell, Pixel at, std::string_view text) override {
        add(Drawn::TEXT, cell, {at}, std::string(text));
    }
    int text_width(std::string_view text) override {
        return shape().char_width * static_cast<int>(text.size());
    }
    FontExtent font_extent() override { return shape().extent; }
    void clear(int cell) override { add(Drawn::CLEAR, cell, {}, ""); }
    void flush() override { ++flushes; }
    Pixel pointer() override { return pointer_at; }
    void close() override { ++closes; }
    ScreenEvent next_event() override {
        ++events_taken;
        if (events.empty()) return {EV_KEY, 13, 0, 0};
        ScreenEvent e = events.front();
        events.pop_front();
        return e;
    }

    // The drawn items of one kind.
    std::vector<Drawn> of(Drawn::Kind kind) const {
        std::vector<Drawn> v;
        for (const Drawn& d : drawn)
            if (d.kind == kind) v.push_back(d);
        return v;
    }

  private:
    // The font loaded last as the server has it, or char_width and extent.
    FontShape shape() const {
        const auto f = server_fonts.find(font);
        return f == server_fonts.end() ? FontShape{char_width, extent} : f->second;
    }
    void add(Drawn::Kind kind, int cell, std::vector<Pixel> points, std::string text) {
        drawn.push_back(
            {kind, cell, std::move(points), std::move(text), font, clip0, clip1, clip_boxes});
    }
};

// Installs a fresh recording backend for the rest of the test (and closes the
// window of the drawing layer, so the next plot or opwind opens it anew).
RecordingBackend& install_recording();
// Puts the run's own backend back and forgets the window.
void uninstall_recording();

}  // namespace kavren::testing
