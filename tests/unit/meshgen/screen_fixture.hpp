// The generator fixture with the recording screen backend in place of the
// window, and lines typed at the keyboard, where the drawings show.
#pragma once

#include <fstream>
#include <string>

#include "geometry_fixture.hpp"
#include "graphics/draw.hpp"
#include "graphics/screen.hpp"
#include "recording_backend.hpp"
#include "support/units.hpp"

namespace kavren::testing {

class GeneratorScreenTest : public GeneratorTest {
  protected:
    RecordingBackend* screen = nullptr;

    void SetUp() override {
        GeneratorTest::SetUp();
        screen = &install_recording();
        wsize.WSIZE = 450.0;
        machine.ICOLOR = 1;
        draw_detail::reset();
    }
    void TearDown() override {
        uninstall_recording();
        GeneratorTest::TearDown();
    }
    // Lines typed at the keyboard from now on.
    void keyboard(const std::string& text) {
        std::ofstream(dir / "kbd.txt") << text;
        units::open_text(units::STDIN_UNIT, "kbd.txt", units::Open::existing);
        cinout.LUIN = cinout.LUKBD;
    }
};

}  // namespace kavren::testing
