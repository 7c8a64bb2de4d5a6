// The menu-mode fixture of the window tests: kavren started in menu mode
// under a private Xvfb, commands typed and clicked in its window with xdotool
// (standard input only answers pauses), screenshots polled with a time limit.
//
// Percent point (p, q) is pixel (4.5 p, 450 - 4.5 q) of the 600 x 450 window.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "runner.hpp"
#include "xserver.hpp"

namespace kavren::e2e {

using testing::Colour;
using testing::XServer;
using testing::XwdImage;

inline const Colour kBlack{0, 0, 0};
inline const Colour kWhite{255, 255, 255};
inline const Colour kGray{180, 180, 180};

// The unit square in 2 x 2 bilinear elements under HEAT, ending at the
// GEOMETRY level.
inline const char* const kSquare =
    "STANDARD\nHEAT\nGEOMETRY\nNODES\nGRID\nPOINT=4,IJ=1,1,3,3\nXY,0,0,XY,1,0,XY,1,1,XY,0,1\n"
    "END\nEND\nELEMENT\nILOOP=2\nJLOOP=2\nLINEAR,1,1\nENDLOOPS\nEND\n"
    "BOUNDARY\nBOUNDARY=1,IJ=1,1,3,1\nIJ=3,1,3,3\nIJ=1,3,3,3\nIJ=1,1,1,3\nEND\n";

// Pixel of a percent point.
inline int pxx(double p) {
    return static_cast<int>(4.5 * p);
}
inline int pxy(double q) {
    return static_cast<int>(450 - 4.5 * q);
}

class MenuMode : public ::testing::Test {
  protected:
    XServer server;
    std::unique_ptr<Session> s;
    std::string id;

    void SetUp() override { KAVREN_START_X(server); }

    // Starts kavren in menu mode with deck as decks/job.com, and the further
    // files of the working directory; true once its window is there, waiting
    // for the project's name.
    bool launch(const std::string& deck, const std::map<std::string, std::string>& files = {}) {
        Project p;
        p.config = "MODE=MENU\nDISPLAY=COLOR\nCUSTOM=0\nEND\n";
        p.files = files;
        p.files["decks/job.com"] = deck;
        p.environment["DISPLAY"] = server.display();
        s = std::make_unique<Session>(p, 120);
        id = testing::wait_for_window(server.display(), "Tessark");
        return !id.empty();
    }
    // Opens the project by typing its name in the window.
    bool open_project() {
        type("job");
        return s->wait_for_output("END OF INPUT FILE");
    }
    // launch and open_project: true once the deck has run.
    bool start(const std::string& deck) { return launch(deck) && open_project(); }
    void xdo(const std::vector<std::string>& args) {
        std::vector<std::string> argv{"xdotool"};
        argv.insert(argv.end(), args.begin(), args.end());
        const testing::ToolRun t = testing::run_tool(argv, server.display());
        EXPECT_EQ(t.status, 0) << t.err;
    }
    // Types text and Return in the window (the pointer in it gives it the keys),
    // in one run of xdotool: "\r" types Return ("\n" would be Linefeed, which
    // the window ignores).
    void type(const std::string& text) {
        xdo({"mousemove", "--window", id, "300", "300", "type", "--delay", "20", text + "\r"});
    }
    void click(int x, int y, int button = 1) {
        xdo({"mousemove", "--window", id, std::to_string(x), std::to_string(y), "click",
             std::to_string(button)});
    }
    // The command log once it holds text count times.
    bool logged(const std::string& text, int count = 1) {
        return wait([&] {
            const std::string log = s->run().file("decks/job.out");
            int n = 0;
            for (std::size_t at = log.find(text); at != std::string::npos;
                 at = log.find(text, at + 1))
                ++n;
            return n >= count;
        });
    }
    XwdImage shot() {
        XwdImage image;
        std::string problem;
        EXPECT_TRUE(testing::screenshot(server.display(), id, image, problem)) << problem;
        return image;
    }
    // Polls screenshots until ok holds of one (20 s at most); the last one.
    XwdImage shot_until(const std::function<bool(const XwdImage&)>& ok) {
        XwdImage image;
        wait([&] {
            image = shot();
            return image.width == 600 && ok(image);
        });
        return image;
    }
    static bool wait(const std::function<bool()>& done, int seconds = 20) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        for (;;) {
            if (done()) return true;
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
    // True when some pixel of the box has colour c.
    static bool any(const XwdImage& im, int x0, int y0, int x1, int y1, const Colour& c) {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                if (im.at(x, y) == c) return true;
        return false;
    }
    // Inner part of button face of column col (1, 2), row r, pad.
    static Colour face(const XwdImage& im, int col, int r, int pad) {
        const int x1 = pxx((col == 1 ? 103 : 115) + pad) + 4,
                  x2 = pxx((col == 1 ? 113 : 128) - pad) - 4;
        return im.most_frequent(x1, pxy(89 - 3 * r) + 3, x2, pxy(86 - 3 * r) - 3);
    }
    static bool text_in(const XwdImage& im, int col, int r, int pad) {
        const int x1 = pxx((col == 1 ? 103 : 115) + pad) + 2,
                  x2 = pxx((col == 1 ? 113 : 128) - pad) - 2;
        return any(im, x1, pxy(89 - 3 * r) + 2, x2, pxy(86 - 3 * r) - 2, kBlack);
    }
    // The lowest pixel row of a button, its bottom bevel.
    static Colour bottom(const XwdImage& im, int col, int r, int pad) {
        const int x1 = pxx((col == 1 ? 103 : 115) + pad), x2 = pxx((col == 1 ? 113 : 128) - pad);
        return im.at((x1 + x2) / 2, pxy(86 - 3 * r) - 1);
    }
    RunResult quit() {
        type("quit");
        return s->finish();
    }
    // The log of the session r as the deck of another menu-mode run, which
    // ends with it: what that run left.
    RunResult run_log(const RunResult& r) {
        EXPECT_TRUE(launch(r.file("decks/job.out"))) << show(s->run());
        type("job");
        EXPECT_TRUE(s->wait_for_file("decks/job.err", "RUN COMPLETED SUCCESSFULLY"))
            << show(s->run());
        return s->finish();
    }
};

}  // namespace kavren::e2e
