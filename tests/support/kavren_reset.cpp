/*
 * Puts kavren's process-wide state back as it stood when the program started, so tests can run one
 * after another in a single process. A function-local Seams value copies every seam and hook the
 * first time reset_kavren runs, so that first call has to come before any test installs its own.
 * Each later call writes those copies back through install(). The reset goes in order: records and
 * units first, then the seams and the stop hook, then the screen, drawing and PostScript state,
 * and last the work counters.
 */
#include "kavren_reset.hpp"

#include "control/command_area.hpp"
#include "control/messages.hpp"
#include "control/reader.hpp"
#include "fem/element.hpp"
#include "fem/mesh_seams.hpp"
#include "fem/shape.hpp"
#include "frontal/frontal.hpp"
#include "graphics/draw.hpp"
#include "graphics/postscript.hpp"
#include "graphics/screen.hpp"
#include "graphics/screen_backend.hpp"
#include "plot/artcoord.hpp"
#include "plot/post.hpp"
#include "plot/profile.hpp"
#include "plot/scales.hpp"
#include "records/reset.hpp"
#include "support/units.hpp"
#include "user/identify.hpp"
#include "user/problem.hpp"

namespace kavren::testing {

namespace {

// Every seam a test or start-up can fill, as it stands.
struct Seams {
    // Each default initializer reads its global at the moment the Seams object is built. Every
    // member here has to be written back to the same global in install(), one to one.
    ReaderEvaluator evaluator = reader_evaluator;
    CommandWindow window = command_window;
    ExactSolution exact = problem_exact;
    DomainCoefficients mcoeff = problem_mcoeff;
    BoundaryCoefficients bcoeff = problem_bcoeff;
    Symmetrizer symmetr = problem_symmetr;
    FrontalCallbacks frontal = frontal_callbacks;
    Decod2Source sides = bcelem_sides;
    ElementValuesSource values = element_values_hook;
    MeetingSideSource meeting = meeting_side_hook;
    PlotRepaint repaint = plot_repaint;
    StampRoutine stamp = plot_stamp;
    PostMeshLevel post = post_mesh_level;
    SetSelector select_set = art_select_set;
    ProfileSelector select_profile = profile_select;
    identify_detail::ShellRunner shell = identify_detail::shell;

    void install() const {
        reader_evaluator = evaluator;
        command_window = window;
        problem_exact = exact;
        problem_mcoeff = mcoeff;
        problem_bcoeff = bcoeff;
        problem_symmetr = symmetr;
        frontal_callbacks = frontal;
        bcelem_sides = sides;
        element_values_hook = values;
        meeting_side_hook = meeting;
        plot_repaint = repaint;
        plot_stamp = stamp;
        post_mesh_level = post;
        art_select_set = select_set;
        profile_select = select_profile;
        identify_detail::shell = shell;
    }
};

}  // namespace

void reset_kavren() {
    // This is built on the first call only, so it keeps the seams as start-up left them. A seam
    // that is left out of Seams keeps whatever the last test put in it.
    static const Seams at_start;
    units::reset();
    reset_run();
    at_start.install();
    set_stop_hook(nullptr);  // the program installs none
    // No backend: the next use makes the program's own, as at start.
    install_screen_backend(nullptr);
    screen_detail::reset();
    draw_detail::reset();
    ps_detail::reset();
    fold_stats = FoldStats();
    element_stats = ElementStats();
    frontal_stats = FrontalStats();
}

}  // namespace kavren::testing
