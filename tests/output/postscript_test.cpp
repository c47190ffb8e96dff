// PostScript and EPS documents: the header, the set-up for paper,
// orientation and margins, the drawing operations, and Ghostscript
// rendering every document without an error.
#include "tests/output/print_fixture.h"

namespace {

// The tests place figures and change the global settings first, then print and search the returned
// text. A check for one exact string pins both the numbers and the order of the operators around
// them.
class PostScriptTest : public PrintTest {
protected:
    // The document of the type, checked by Ghostscript.
    std::string document(int type, const char* name) {
        // EXPECT rather than ASSERT, because ASSERT returns without a value and so cannot stand in
        // a function that returns the text. A document Ghostscript rejects still goes on to the
        // text checks.
        std::string ps = print(type);
        EXPECT_TRUE(ghostscript_renders(ps, name));
        return ps;
    }
    // A text shorter than the prefix compares unequal, so an empty document fails the check and
    // does not throw.
    static bool starts_with(const std::string& text, const std::string& prefix) {
        return text.compare(0, prefix.size(), prefix) == 0;
    }
    // The search goes on one character after each match, so overlapping matches count. In
    // "\nsmall\nsmall\n" the pattern "\nsmall\n" is found twice although both matches share the
    // middle newline.
    static int occurrences(const std::string& text, const std::string& what) {
        int n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) n++;
        return n;
    }
    // Covers both text sizes, the alignments 0, 1 and 2, a text of two lines and connectors of
    // differing styles. The figures that are connected must exist first, as connect takes their
    // pointers.
    void a_bit_of_everything() {
        Figure* a = figure(BOX, 10, 20, 40, 120, "Box", 1, 0);
        Figure* b = figure(CIRCLE, 200, 20, 72, 100, "Round\rtwo", 0, 1);
        Figure* c = figure(SOLID_BOX, 10, 400, 40, 120, "Left", 1, 2);
        figure(ROUNDED_BOX, 300, 400, 60, 120, "Rounded");
        figure(ELLIPSE, 400, 20, 50, 150, "Oval");
        figure(HEXAGON, 500, 300, 50, 120);
        connect(a, b, 1, 3, 1);
        connect(a, c, 3, 1, 2);
        connect(c, a, 4, 2);
        connect(b, c, 2, 1);
    }
};

TEST_F(PostScriptTest, EpsOnLetterStartsWithItsTwoLinesAndSelectsNoTray) {
    figure(BOX, 10, 20, 40, 120);
    std::string ps = document(PRINTER_EPS, "eps_letter");
    EXPECT_TRUE(starts_with(ps, "%!PS-Adobe-2.0 EPSF-1.2\n%%BoundingBox: 0 0 612 792\n%%Creator: TANO\n"));
    EXPECT_EQ(ps.find("statusdict"), std::string::npos);
    EXPECT_NE(ps.find("\n%%Creator: TANO\n%%Copyright: "), std::string::npos);
    // The two closing lines are 9 and 6 characters long with their newlines, hence 15.
    EXPECT_EQ(ps.substr(ps.size() - 15), "showpage\n%%EOF\n");
}

TEST_F(PostScriptTest, TheTrayFollowsThePaper) {
    figure(BOX, 10, 20, 40, 120);
    printer_setup.paper = PAPER_LEDGER;
    std::string ps = document(PRINTER_POSTSCRIPT, "ledger");
    EXPECT_TRUE(starts_with(ps, "%!PS-Adobe-2.0\n%%Creator: TANO\n"));
    // stopped catches the error of an interpreter that does not know the tray operator, and pop
    // drops the flag stopped leaves, so the document goes on printing.
    EXPECT_NE(ps.find("\n%%BeginSetup\n{ statusdict begin 11x17tray end } stopped pop\n"), std::string::npos);
    printer_setup.paper = PAPER_A4;
    ps = document(PRINTER_POSTSCRIPT, "a4");
    EXPECT_NE(ps.find("\n{ statusdict begin lettertray end } stopped pop\n"), std::string::npos);
    // EPS of A4 paper bounds the portrait sheet.
    ps = print(PRINTER_EPS);
    // The sheet of 8.3 by 11.7 inches is 597.6 by 842.4 points, rounded to whole points.
    EXPECT_TRUE(starts_with(ps, "%!PS-Adobe-2.0 EPSF-1.2\n%%BoundingBox: 0 0 598 842\n"));
}

TEST_F(PostScriptTest, LandscapeRotatesBeforeTheMarginTranslation) {
    figure(BOX, 10, 20, 40, 120);
    settings.orientation = 1;
    std::string ps = document(PRINTER_POSTSCRIPT, "landscape");
    EXPECT_NE(ps.find("%%Orientation: Landscape\n"), std::string::npos);
    // The origin moves to the right edge of the 612 point sheet before the quarter turn, which
    // would otherwise put the page off the paper. The margins come after it and so count along the
    // turned axes.
    EXPECT_NE(ps.find("\n612.0 0 translate 90 rotate\n36.00 36.00 translate\n"), std::string::npos);
    EXPECT_NE(ps.find("0 0 moveto 720.00 0 rlineto\n0 540.00 rlineto -720.00 0 rlineto closepath clip\n"),
              std::string::npos);
}

TEST_F(PostScriptTest, MarginsTranslateAndClipThePrintableArea) {
    figure(BOX, 10, 20, 40, 120);
    std::string ps = document(PRINTER_POSTSCRIPT, "margins");
    EXPECT_NE(ps.find("%%Orientation: Portrait\n%%EndComments\n\n%%BeginProlog\n"), std::string::npos);
    EXPECT_NE(ps.find("\n36.00 36.00 translate\n0 0 moveto 540.00 0 rlineto\n0 720.00 rlineto -540.00 0 rlineto "
                      "closepath clip\n1.00 1.00 scale\n%%EndSetup\n\n%%Page: 1 1\n"),
              std::string::npos);
    settings.margin_left = 1.25f;
    settings.margin_bottom = 2.0f;
    settings.page_scale = 1.5f;
    ps = document(PRINTER_POSTSCRIPT, "margins2");
    // In points of 1/72 inch: 1.25 and 2 inches are 90 and 144, and the clip is 612 - 90 - 36 =
    // 486 wide and 792 - 144 - 36 = 612 high. The scale follows the clip, so it does not change
    // the printable area.
    EXPECT_NE(ps.find("\n90.00 144.00 translate\n0 0 moveto 486.00 0 rlineto\n0 612.00 rlineto -486.00 0 rlineto "
                      "closepath clip\n1.50 1.50 scale\n"),
              std::string::npos);
}

TEST_F(PostScriptTest, OneLineWidthForTwoFigures) {
    figure(BOX, 10, 20, 40, 120);
    figure(BOX, 100, 20, 40, 120);
    std::string ps = document(PRINTER_POSTSCRIPT, "width");
    EXPECT_EQ(occurrences(ps, "setlinewidth"), 1);
    // A column is 0.72 points and a row 0.96, counted down from the top at 720: column 20 gives
    // 14.40, row 10 gives 720 - 9.6 = 710.40, and 120 by 40 gives 86.40 by 38.40.
    EXPECT_NE(ps.find("%%Page: 1 1\n0.72 setlinewidth\nnewpath\n14.40 710.40 moveto\n86.40 0 rlineto\n0 -38.40 "
                      "rlineto\n-86.40 0 rlineto\nclosepath\nstroke\n"),
              std::string::npos);
}

TEST_F(PostScriptTest, SmallThenLargeTextSelectsEachFontOnce) {
    figure(BOX, 10, 20, 40, 120, "one", 1);
    figure(BOX, 100, 20, 40, 120, "two", 1);
    figure(BOX, 200, 20, 40, 120, "three", 0);
    figure(BOX, 300, 20, 40, 120, "four", 0);
    std::string ps = document(PRINTER_POSTSCRIPT, "fonts");
    // The newlines on both sides keep the definition "/small {" in the prolog out of the count.
    EXPECT_EQ(occurrences(ps, "\nsmall\n"), 1);
    EXPECT_EQ(occurrences(ps, "\nlarge\n"), 1);
    EXPECT_LT(ps.find("\nsmall\n"), ps.find("\nlarge\n"));
    EXPECT_NE(ps.find("stroke\nsmall\n57.60 688.32 moveto\n(one) 0 text\n"), std::string::npos);
    // The font procedures carry the cell widths and the configured font.
    EXPECT_NE(ps.find("/small {\n  /fsize 5 def\n  /Courier findfont 7 scalefont setfont\n} def\n/large {\n  /fsize "
                      "7 def\n  /Courier findfont 11 scalefont setfont\n} def\n"),
              std::string::npos);
}

TEST_F(PostScriptTest, DashPatterns) {
    Figure* a = figure(BOX, 10, 20, 40, 120);
    Figure* b = figure(BOX, 200, 20, 40, 120);
    connect(a, b, 1, 0, 2);
    connect(a, b, 1, 0, 1);
    connect(a, b, 1, 0, 0);
    std::string ps = document(PRINTER_POSTSCRIPT, "dashes");
    // Each search starts at the previous match, so the order is checked too: the dotted connector,
    // the return to solid, then the dashed one.
    size_t dots = ps.find("[1 3] 0 setdash\n");
    size_t solid = ps.find("[] 0 setdash\n", dots);
    size_t dashes = ps.find("[6] 0 setdash\n", solid);
    ASSERT_NE(dots, std::string::npos);
    ASSERT_NE(solid, std::string::npos);
    ASSERT_NE(dashes, std::string::npos);
    EXPECT_EQ(occurrences(ps, "setdash"), 4);  // the solid third connector sends nothing
    EXPECT_EQ(occurrences(ps, "0.48 setlinewidth"), 1);
}

TEST_F(PostScriptTest, ParenthesesAndBackslashesAreEscaped) {
    figure(BOX, 10, 20, 40, 120, "f(x) = \\a)", 1);
    figure(BOX, 100, 20, 40, 120, "plain % text", 1);
    std::string ps = document(PRINTER_POSTSCRIPT, "escapes");
    // Unescaped, the unmatched parenthesis would end the PostScript string early. A percent sign
    // starts a comment only outside a string, so it stays as it is.
    EXPECT_NE(ps.find("\n(f\\(x\\) = \\\\a\\)) 0 text\n"), std::string::npos);
    EXPECT_NE(ps.find("\n(plain % text) 0 text\n"), std::string::npos);
}

TEST_F(PostScriptTest, EveryShapeArrowheadAndAlignmentRenders) {
    a_bit_of_everything();
    // Seven to a row, in cells of 30 rows by 100 columns, so figures of 25 by 80 do not overlap.
    // Type 13 lands at row 630, column 600.
    for (int type = 1; type <= 28; type++)
        if (type != LABEL) figure(type, 600 + (type / 7) * 30, (type % 7) * 100, 25, 80, "t");
    std::string ps = document(PRINTER_POSTSCRIPT, "shapes");
    // An arrowhead: the filled triangle, then the shaft.
    EXPECT_NE(ps.find("closepath fill\nnewpath\n"), std::string::npos);
    // arcto leaves four numbers on the operand stack, which would pile up with each corner if they
    // were not popped.
    EXPECT_NE(ps.find(" arcto\n4 {pop} repeat\n"), std::string::npos);
    // fill clears the current path, so gsave and grestore keep it for the outline stroked
    // afterwards.
    EXPECT_NE(ps.find("gsave .9 setgray fill grestore\n0 setgray\nstroke\n"), std::string::npos);
    settings.orientation = 1;
    printer_setup.paper = PAPER_LEDGER;
    settings.page_scale = 0.5f;
    document(PRINTER_EPS, "shapes_eps");
}

// A small document written out in full, as the printer receives it.
TEST_F(PostScriptTest, AWholeDocument) {
    Figure* a = figure(ELLIPSE, 0, 0, 20, 50, "A", 1, 1);
    Figure* b = figure(BOX, 100, 0, 20, 50);
    connect(a, b, 1, 1);
    std::string ps = print(PRINTER_POSTSCRIPT);
    size_t page = ps.find("%%Page: 1 1\n");
    // Without the page comment, substr would throw on npos, so the test stops here.
    ASSERT_NE(page, std::string::npos);
    // The arrow's tip is at row 99, just above the box at row 100: 720 - 99 * 0.96 = 624.96. Its
    // base is 5 rows back and 3 columns to either side, 18 ± 2.16. The shaft runs back to row 91,
    // where the line from the ellipse's bottom at row 20 meets it at 632.64.
    EXPECT_EQ(ps.substr(page),
              "%%Page: 1 1\n"
              "0.72 setlinewidth\n"
              "newpath 18.00 710.40 18.00 9.60 0 360 ell\n"
              "stroke\n"
              "small\n"
              "26.64 707.52 moveto\n"
              "(A) 1 text\n"
              "newpath\n0.00 624.00 moveto\n36.00 0 rlineto\n0 -19.20 rlineto\n-36.00 0 rlineto\nclosepath\nstroke\n"
              "0.48 setlinewidth\n"
              "newpath\n18.00 624.96 moveto\n20.16 629.76 lineto\n15.84 629.76 lineto\nclosepath fill\n"
              "newpath\n18.00 624.96 moveto\n18.00 632.64 lineto\nstroke\n"
              "newpath\n18.00 700.80 moveto\n18.00 632.64 lineto\nstroke\n"
              "showpage\n%%EOF\n");
    EXPECT_TRUE(ghostscript_renders(ps, "whole"));
}

}  // namespace
