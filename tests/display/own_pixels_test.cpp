// The program's own pixel routines: the exclusive-or ellipse inverts no
// pixel twice and spans exactly its radii; the 5 x 7 text puts each glyph's
// bottom row on the given row, 6 columns a character.
#include "tests/display/screen_fixture.h"

#include <functional>

#include "display/small_font.h"

using namespace screen_fixture;

namespace {

class OwnPixels : public ::testing::Test {
protected:
    void SetUp() override {
        start_display();
        current_colour = 1;
    }
    std::set<Pixel> drawn(uint16_t mode, const std::function<void()>& draw) {
        clear_page(0);
        current_mode = mode;
        draw();
        current_mode = KIT_XOR;
        return lit(0);
    }
};

TEST_F(OwnPixels, EllipseInvertsNoPixelTwiceAndSpansItsRadii) {
    const int cx = 300, cy = 170;
    for (int rx = 0; rx <= 48; ++rx)
        for (int ry : {0, 1, 2, 3, 5, 8, 13, 21, 34, 48, rx}) {
            auto ellipse = [&] { draw_ellipse(cx, cy, rx, ry); };
            std::set<Pixel> once = drawn(KIT_XOR, ellipse);
            std::set<Pixel> all = drawn(KIT_REPLACE, ellipse);
            ASSERT_EQ(once, all) << "rx " << rx << " ry " << ry << ": a pixel is inverted twice";
            int top = 1 << 20, bottom = -1, left = 1 << 20, right = -1;
            for (Pixel p : once) {
                top = std::min(top, p.first);
                bottom = std::max(bottom, p.first);
                left = std::min(left, p.second);
                right = std::max(right, p.second);
                // Symmetric about both axes through the centre.
                ASSERT_TRUE(once.count({2 * cy - p.first, p.second})) << rx << " " << ry;
                ASSERT_TRUE(once.count({p.first, 2 * cx - p.second})) << rx << " " << ry;
            }
            EXPECT_EQ(top, cy - ry) << rx << " " << ry;
            EXPECT_EQ(bottom, cy + ry) << rx << " " << ry;
            EXPECT_EQ(left, cx - rx) << rx << " " << ry;
            EXPECT_EQ(right, cx + rx) << rx << " " << ry;
        }
}

// Radii where the point of one half of the walk equals a point the other
// half plotted two points earlier, where the two halves meet.
TEST_F(OwnPixels, EllipseInvertsNoPixelTwiceWhereTheTwoHalvesOfTheWalkMeet) {
    const int radii[][2] = {{2, 4}, {4, 2}, {2, 11}, {11, 2}, {9, 11}, {11, 9}, {67, 134}, {134, 67}};
    for (const auto& r : radii) {
        auto ellipse = [&] { draw_ellipse(300, 170, r[0], r[1]); };
        EXPECT_EQ(drawn(KIT_XOR, ellipse), drawn(KIT_REPLACE, ellipse))
            << "rx " << r[0] << " ry " << r[1] << ": a pixel is inverted twice";
    }
}

TEST_F(OwnPixels, EllipseDrawnTwiceRestoresThePageAndFollowsTheOrigin) {
    fill_noise(0);
    Page before = snapshot(0);
    set_view_origin(500, 700);
    draw_ellipse(900, 650, 120, 60);
    EXPECT_NE(snapshot(0), before);
    draw_ellipse(900, 650, 120, 60);
    EXPECT_EQ(snapshot(0), before);
    clear_page(0);
    draw_ellipse(900, 650, 20, 10);
    std::set<Pixel> got = lit(0);
    EXPECT_TRUE(got.count({150 - 10, 200}));  // top of the ellipse, screen row 140
    EXPECT_TRUE(got.count({150, 200 + 20}));
}

TEST_F(OwnPixels, EllipseIsClippedToTheDrawingArea) {
    drawing_right = 100;
    std::set<Pixel> got = drawn(KIT_XOR, [] { draw_ellipse(100, 5, 30, 30); });
    ASSERT_FALSE(got.empty());
    for (Pixel p : got) {
        EXPECT_LE(p.second, 100);
        EXPECT_GE(p.first, 0);
    }
}

// The pixels of one glyph of the font, placed with its bottom-left at (y, x).
std::set<Pixel> glyph_pixels(char c, int y, int x) {
    std::set<Pixel> out;
    const uint8_t* g = small_font_glyph(static_cast<unsigned char>(c));
    for (int r = 1; r <= 7; ++r)
        for (int col = 0; col < 8; ++col)
            if (g[r] & (0x80 >> col))
                out.insert({y - 7 + r, x + col});
    return out;
}

TEST_F(OwnPixels, SmallTextPlacesGlyphsOnTheirBottomRowSixColumnsApart) {
    std::set<Pixel> got = drawn(KIT_XOR, [] { small_text(50, 20, "AB"); });
    std::set<Pixel> want = glyph_pixels('A', 50, 20);
    for (Pixel p : glyph_pixels('B', 50, 26))
        want.insert(p);
    EXPECT_EQ(got, want);
    int top = 1000, bottom = 0;
    for (Pixel p : got) {
        top = std::min(top, p.first);
        bottom = std::max(bottom, p.first);
    }
    EXPECT_EQ(bottom, 50);
    EXPECT_EQ(top, 44);
    // Codes above 122 print as a blank but still take their place.
    got = drawn(KIT_XOR, [] { small_text(50, 20, "{I"); });
    EXPECT_EQ(got, glyph_pixels('I', 50, 26));
}

TEST_F(OwnPixels, FontIsFiveColumnsWideAndEveryVisibleCharacterHasPixels) {
    for (int code = SMALL_FONT_FIRST; code <= SMALL_FONT_LAST; ++code) {
        const uint8_t* g = small_font_glyph(code);
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g[0], 0) << code;
        bool any = false;
        for (int r = 1; r <= 7; ++r) {
            EXPECT_EQ(g[r] & 0x07, 0) << "code " << code << " row " << r;
            any = any || g[r];
        }
        EXPECT_EQ(any, code != ' ') << code;
    }
    EXPECT_EQ(small_font_glyph(123), nullptr);
    EXPECT_EQ(small_font_glyph(31), nullptr);
    // The tilde of short file names (LONGNA~1) has a glyph of its own, not
    // the blank of the other codes above 122, and is not the hyphen.
    const uint8_t* tilde = small_font_glyph('~');
    ASSERT_NE(tilde, nullptr);
    EXPECT_EQ(tilde[0], 0);
    bool any = false;
    for (int r = 1; r <= 7; ++r) {
        EXPECT_EQ(tilde[r] & 0x07, 0) << "tilde row " << r;
        any = any || tilde[r];
    }
    EXPECT_TRUE(any);
    EXPECT_NE(std::vector<uint8_t>(tilde, tilde + 8), std::vector<uint8_t>(small_font_glyph('-'), small_font_glyph('-') + 8));
}

TEST_F(OwnPixels, SmallTextInReplaceModeAndOnTheHerculesDisplay) {
    fill_noise(0);
    current_mode = KIT_REPLACE;
    current_colour = 14;
    small_text(30, 30, "I");
    const uint8_t* p = kit_page_pixels(0);
    for (Pixel q : glyph_pixels('I', 30, 30))
        EXPECT_EQ(p[q.first * kit_width() + q.second], 14);

    start_display(true);
    clear_page(0);
    small_text(30, 30, "I");
    small_text(30, 30, "-");
    std::set<Pixel> want = glyph_pixels('I', 30, 30);
    for (Pixel q : glyph_pixels('-', 30, 30)) {
        if (want.count(q))
            want.erase(q);
        else
            want.insert(q);
    }
    EXPECT_EQ(lit(0), want);  // Hercules pixels are inverted
}

}  // namespace
