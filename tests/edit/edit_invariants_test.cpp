// The shared check of the editing invariants catches what it is for: a
// stray exclusive-or mark, an arrowhead counter that a fresh redraw does not
// give, and a change that was not marked modified.
#include "tests/support/edit_invariants.h"

#include "display/redraw.h"
#include "edit/connectors.h"
#include "tests/display/screen_fixture.h"
#include "tests/edit/diagram_fixture.h"

using namespace screen_fixture;
using namespace diagram_fixture;

namespace {

class EditInvariants : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        free_diagram();
        start_display(GetParam());
        set_view_origin(1000, 2000);
        Figure* a = add_figure(BOX, 1100, 2100, 40, 80);
        Figure* b = add_figure(BOX, 1300, 2100, 40, 80);
        k = new_connector(a, b, 1, 0);
        redraw_view();
        diagram.modified = 1;
    }
    void TearDown() override {
        free_diagram();
        diagram.modified = 0;
    }
    Connector* k = nullptr;
};

INSTANTIATE_TEST_SUITE_P(BothDisplays, EditInvariants, ::testing::Values(false, true));

TEST_P(EditInvariants, HoldAfterAFreshRedraw) { EXPECT_TRUE(edit_invariants_hold()); }

TEST_P(EditInvariants, CatchAStrayMark) {
    draw_line(1200, 2300, 1200, 2310);
    EXPECT_FALSE(screen_matches_redraw());
    EXPECT_TRUE(screen_matches_redraw()) << "the check redrew the screen";
}

TEST_P(EditInvariants, CatchAWrongArrowheadCounter) {
    k->to->arrows_top = 2;
    EXPECT_FALSE(screen_matches_redraw());
}

TEST_P(EditInvariants, CatchAChangeNotMarkedModified) {
    diagram.modified = 0;
    EXPECT_TRUE(screen_matches_redraw());
    EXPECT_FALSE(edit_invariants_hold());
}

}  // namespace
