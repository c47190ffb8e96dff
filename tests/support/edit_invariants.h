// The editing invariants, checked the same way by every editing test: after
// an operation
//   1. the screen equals a fresh full redraw of the same diagram (nothing
//      left behind by exclusive-or drawing: no residue of an outline, a
//      rubber band, a selection mark or an arrowhead);
//   2. the arrowhead counters of every figure equal those a fresh load and
//      redraw of the diagram gives;
//   3. the diagram is marked modified.
//
// In process (unit tests drawing into the kit's pages):
//
//     start the test from a full redraw (redraw_view), so that the screen
//     holds the diagram border and page outlines a redraw draws;
//     ... run the operation (scripted input through the screen fixture) ...
//     EXPECT_TRUE(edit_invariants_hold());
//
//   edit_invariants_hold redraws the view (the screen afterwards is that
//   fresh redraw, so the test can go on from it).  screen_matches_redraw
//   checks 1 and 2 only, for operations that rightly leave `modified` alone
//   (selecting, a cancelled operation).
//
// Headless (end-to-end runs of the editor acting as a person would):
//
//     EditRun run = run_edit_script(scratch_dir("..."), "drag left 100 100 160 220\n");
//     EXPECT_TRUE(edit_run_invariants_hold(run));
//     ... then read run.file (load_diagram_file) for the saved geometry ...
//
//   run_edit_script runs tanodraw on the person's script and then takes
//   the invariants' own steps: a shot of the screen (edit.png), Alt+R twice
//   (the panel off and on: two full redraws) and a second shot
//   (redrawn.png), Alt+S (the save, which deselects first) and a third shot
//   (saved.png), then Ctrl+Esc.  edit_run_invariants_hold checks that the
//   first two shots agree pixel for pixel (1), and that the saved file,
//   loaded and redrawn afresh in this process at its saved view, gives the
//   picture of the third shot in the drawing area (1 and 2: the running
//   editor's arrowheads are a fresh load's; the pointer's square is left
//   out).  `modified` (3) cannot be read off a headless run yet: the file
//   is saved by the run itself, so `modified` is checked by the unit tests.
#pragma once
#include <gtest/gtest.h>

#include <string>

// ---------------------------------------------------------------- in process

// Checks 1 to 3 on the running program's state.
::testing::AssertionResult edit_invariants_hold();
// Checks 1 and 2.
::testing::AssertionResult screen_matches_redraw();

// ---------------------------------------------------------------- headless runs

struct EditRun {
    std::string dir;       // the scratch folder the editor ran in
    std::string log;       // its log (TANODRAW_LOG)
    std::string file;      // host path of the saved diagram
    bool hercules = false;
    bool panel_shown = true;
    int pointer_row = 0;   // the pointer's screen position at the shots
    int pointer_col = 0;
    bool ran = false;      // the editor ended by itself with status 0 and nothing on stderr
};

// Runs "tanodraw ARGS" in dir (TANOUSER and TANOHOME are dir, so a TANO.CFG
// or TANO.PRF written there applies) on the script, followed by the steps
// above.  The diagram saved is dir/TANO.TNO, or the file that args names
// (a host name in dir, given in upper case).  extra_env: more NAME=VALUE
// words for the editor's environment.
EditRun run_edit_script(const std::string& dir, const std::string& script, bool hercules = false,
                        const std::string& args = "", const std::string& extra_env = "");
// Checks 1 and 2 on the run's shots and saved file.
::testing::AssertionResult edit_run_invariants_hold(const EditRun& run);

// ---------------------------------------------------------------- diagram files

// Empties the in-process diagram (every list, live and deleted) and loads
// the file at the host path; false when it cannot be read or loaded.
bool load_diagram_file(const std::string& path);
// Writes the in-process diagram to a host file with the real writer.
void write_diagram_file(const std::string& path);
// Frees every object of the in-process diagram.
void empty_diagram();
