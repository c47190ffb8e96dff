// MIF documents: read back by a small MIF parser that insists on balanced
// statements and well-formed strings, then checked object by object.
#include <cctype>
#include <cstring>
#include <vector>

#include "tests/output/print_fixture.h"

namespace {

// A MIF statement: <Name value value ... <child> ...>.  Strings are kept
// with their escapes resolved.
struct Statement {
    std::string name;
    // Bare words and quoted strings both land here, in source order, with nothing to tell them
    // apart afterwards: <BRect 36.00 pt ...> gives "36.00", "pt" and so on, and `Default' gives
    // Default.
    std::vector<std::string> values;
    std::vector<Statement> children;

    // The first child of that name, or null. The pointer leads into children, so it lasts only as
    // long as this statement stays unchanged.
    const Statement* child(const std::string& n) const {
        for (const Statement& c : children)
            if (c.name == n) return &c;
        return nullptr;
    }
    // Joins the values with single spaces, so the spacing of the document does not matter here. A
    // missing child yields a marker text instead of a null access, and the failed comparison then
    // shows which name was absent.
    std::string value_of(const std::string& n) const {
        const Statement* c = child(n);
        if (!c) return "<missing " + n + ">";
        std::string s;
        for (const std::string& v : c->values) s += (s.empty() ? "" : " ") + v;
        return s;
    }
};

// Parses a whole MIF text; false with a reason on any malformation.
class MifParser {
public:
    explicit MifParser(const std::string& text) : s(text) {}
    // The comma expression skips white space before each end test, so blank space after the last
    // statement is accepted. Statements read before a failure stay in top.
    bool parse(std::vector<Statement>* top, std::string* error) {
        while (skip_space(), at < s.size()) {
            if (s[at] != '<') return fail("text outside a statement", error);
            Statement st;
            if (!statement(&st, error)) return false;
            top->push_back(st);
        }
        return true;
    }

private:
    // A reference, not a copy: the text must outlive the parser.
    const std::string& s;
    size_t at = 0;

    // The result is false in every case, so callers can return it directly. In string_value the
    // offset is already one past the offending character.
    bool fail(const std::string& what, std::string* error) {
        *error = what + " at offset " + std::to_string(at);
        return false;
    }
    void skip_space() {
        while (at < s.size() && std::isspace((unsigned char)s[at])) at++;
    }
    // Recursive descent: entered with at on the '<', it leaves at just past the matching '>'.
    // Values and children go to separate lists, so their order relative to each other is not kept.
    bool statement(Statement* st, std::string* error) {
        at++;  // '<'
        size_t start = at;
        while (at < s.size() && std::isalnum((unsigned char)s[at])) at++;
        // The name must follow the '<' directly and ends at the first character that is no letter
        // or digit, so <String`it' needs no space before its string.
        if (at == start) return fail("statement without a name", error);
        st->name = s.substr(start, at - start);
        for (;;) {
            skip_space();
            if (at >= s.size()) return fail("unclosed <" + st->name, error);
            char c = s[at];
            if (c == '>') {
                at++;
                return true;
            }
            if (c == '<') {
                Statement child;
                if (!statement(&child, error)) return false;
                st->children.push_back(child);
            } else if (c == '`') {
                std::string value;
                if (!string_value(&value, error)) return false;
                st->values.push_back(value);
            } else {
                size_t v = at;
                while (at < s.size() && !std::isspace((unsigned char)s[at]) && s[at] != '>' && s[at] != '<' &&
                       s[at] != '`' && s[at] != '\'')
                    at++;
                // This catches an unescaped quote inside a string: in `it's' the string ends after
                // "it", "s" is read as a bare word, and the last quote stops here.
                if (at < s.size() && s[at] == '\'') return fail("stray quote", error);
                st->values.push_back(s.substr(v, at - v));
            }
        }
    }
    bool string_value(std::string* value, std::string* error) {
        at++;  // '`'
        for (;;) {
            if (at >= s.size()) return fail("unterminated string", error);
            char c = s[at++];
            if (c == '\'') return true;
            // These characters may appear in a string only as escapes; a raw line break usually
            // means that the closing quote is missing.
            if (c == '>' || c == '`' || c == '\n') return fail("raw special character in a string", error);
            if (c != '\\') {
                *value += c;
                continue;
            }
            if (at >= s.size()) return fail("unterminated escape", error);
            char e = s[at++];
            switch (e) {
            case 'q': *value += '\''; break;
            case 'Q': *value += '`'; break;
            case '\\': *value += '\\'; break;
            case '>': *value += '>'; break;
            case 't': *value += '\t'; break;
            default: return fail(std::string("unknown escape \\") + e, error);
            }
        }
    }
};

class MifTest : public PrintTest {
protected:
    // The document of type 3, parsed: the statements inside its page.
    std::vector<Statement> objects;
    // The raw text is kept beside the parsed objects for checks of exact spelling, which parsing
    // loses.
    std::string mif;
    // Figures and connectors must be placed before this call. It replaces objects with copies, so
    // they remain valid when the local parse result goes.
    void print_mif() {
        mif = print(PRINTER_MIF);
        std::vector<Statement> top;
        std::string error;
        ASSERT_TRUE(MifParser(mif).parse(&top, &error)) << error << "\n" << mif;
        ASSERT_EQ(top.size(), 3u) << mif;
        EXPECT_EQ(top[0].name, "MIFFile");
        EXPECT_EQ(top[0].values, std::vector<std::string>{"2.00"});
        EXPECT_EQ(top[1].name, "Units");
        ASSERT_EQ(top[2].name, "Page");
        EXPECT_EQ(top[2].value_of("PageSize"), "612.0 pt 792.0 pt");
        EXPECT_EQ(top[2].value_of("PageBackground"), "Default");
        objects.clear();
        // The page's own properties are dropped, so objects[0] is the first drawn piece.
        for (const Statement& c : top[2].children)
            if (c.name != "PageType" && c.name != "PageSize" && c.name != "PageOrientation" &&
                c.name != "PageBackground")
                objects.push_back(c);
        // Every piece carries the number of the group definition that
        // follows the pieces of its object; groups count up from 1.
        int group = 1;
        // With two figures, the pieces of the first carry 1, its Group has ID 1 and raises the
        // counter, and the pieces of the second must carry 2.
        for (const Statement& o : objects) {
            if (o.name == "Group") {
                EXPECT_EQ(o.value_of("ID"), std::to_string(group));
                group++;
            } else {
                EXPECT_EQ(o.value_of("GroupID"), std::to_string(group)) << o.name;
            }
        }
    }
    std::vector<std::string> names() const {
        std::vector<std::string> n;
        for (const Statement& o : objects) n.push_back(o.name);
        return n;
    }
};

TEST_F(MifTest, AFigureWithTwoTextLinesIsOneGroup) {
    figure(BOX, 0, 0, 40, 120, "first\rsecond", 1, 0);
    figure(BOX, 100, 0, 40, 120, "third", 1, 2);
    print_mif();
    EXPECT_EQ(names(), (std::vector<std::string>{"Rectangle", "TextLine", "TextLine", "Group", "Rectangle",
                                                 "TextLine", "Group"}));
    const Statement& box = objects[0];
    // BRect holds left, top, width and height: 120 columns x 0.72 = 86.40 and 40 rows x 0.96 =
    // 38.40.
    EXPECT_EQ(box.value_of("GroupID"), "1");
    // Margins are half an inch: a figure at the page origin is 36 points in.
    EXPECT_EQ(box.value_of("BRect"), "36.00 pt 36.00 pt 86.40 pt 38.40 pt");
    EXPECT_EQ(box.value_of("Pen"), "0");
    EXPECT_EQ(box.value_of("Fill"), "15");
    EXPECT_EQ(box.value_of("PenWidth"), "0.72 pt");
    // The font goes with the first line of a run of equal sizes only.
    ASSERT_NE(objects[1].child("Font"), nullptr);
    EXPECT_EQ(objects[1].child("Font")->value_of("FFamily"), "Courier");
    EXPECT_EQ(objects[1].child("Font")->value_of("FSize"), "7.0 pt");
    // Object 2 is the second line of the same figure, object 5 the text of the next figure: the
    // run of equal sizes continues across groups.
    EXPECT_EQ(objects[2].child("Font"), nullptr);
    EXPECT_EQ(objects[5].child("Font"), nullptr);
    EXPECT_EQ(objects[1].value_of("String"), "first");
    EXPECT_EQ(objects[1].value_of("TLAlignment"), "Center");
    // The centre column is 60: 36 + 60 x 0.72 = 79.20. The base lines are at rows 19 and 26: 36 +
    // 19 x 0.96 = 54.24 and 36 + 26 x 0.96 = 60.96.
    EXPECT_EQ(objects[1].value_of("TLOrigin"), "79.20 pt 54.24 pt");
    EXPECT_EQ(objects[2].value_of("TLOrigin"), "79.20 pt 60.96 pt");
    EXPECT_EQ(objects[5].value_of("TLAlignment"), "Left");
}

TEST_F(MifTest, AConnectorWithAnArrowheadAtItsToEnd) {
    Figure* a = figure(BOX, 0, 0, 40, 120);
    Figure* b = figure(BOX, 100, 0, 40, 120);
    connect(a, b, 1, 1);
    print_mif();
    // Connectors follow all figures, and the arrowhead and the line are two pieces of one group.
    EXPECT_EQ(names(), (std::vector<std::string>{"Rectangle", "Group", "Rectangle", "Group", "PolyLine", "PolyLine",
                                                 "Group"}));
    const Statement& head = objects[4];
    EXPECT_EQ(head.value_of("TailCap"), "ArrowHead");
    EXPECT_EQ(head.child("ArrowStyle")->value_of("HeadType"), "Filled");
    EXPECT_EQ(head.value_of("NumPoints"), "2");
    // The first point is the tip, just above the lower box (row 99).
    ASSERT_EQ(head.children.size(), 7u);
    EXPECT_EQ(head.children[5].name, "Point");
    // Row 99 gives 36 + 99 x 0.96 = 131.04; the second point is 8 rows back, at row 91: 36 + 91 x
    // 0.96 = 123.36.
    EXPECT_EQ(head.children[5].values, (std::vector<std::string>{"79.20", "pt", "131.04", "pt"}));
    EXPECT_EQ(head.children[6].values, (std::vector<std::string>{"79.20", "pt", "123.36", "pt"}));
    const Statement& line = objects[5];
    // The head is a PolyLine of its own, so the line itself must not carry another.
    EXPECT_EQ(line.value_of("TailCap"), "Square");
    EXPECT_EQ(line.child("ArrowStyle"), nullptr);
}

TEST_F(MifTest, EveryShapeIsWellFormed) {
    Figure* a = figure(ROUNDED_BOX, 0, 0, 40, 120, "round", 0);
    Figure* b = figure(CIRCLE, 100, 0, 72, 100, "c", 1, 1);
    Figure* c = figure(SOLID_BOX, 0, 300, 40, 120);
    figure(ELLIPSE, 300, 0, 40, 120);
    // The types are spread over a grid without overlap: type 9 goes to row 430, column 200.
    for (int type = 1; type <= 28; type++)
        if (type != LABEL) figure(type, 400 + (type / 7) * 30, (type % 7) * 100, 25, 80, "t");
    connect(a, b, 1, 3, 1);
    connect(a, c, 3, 2);
    connect(c, a, 4, 1);
    connect(b, c, 2, 3);
    print_mif();
    EXPECT_EQ(objects[0].name, "RoundRect");
    EXPECT_EQ(objects[0].value_of("Radius"), "9.60 pt");
    bool shaded = false, circle = false;
    for (const Statement& o : objects) {
        if (o.name == "Rectangle" && o.value_of("Fill") == "5") shaded = true;
        // The circle's box is 72.00 by 69.12 points. The smaller side is the diameter, and the
        // left edge moves in by half the difference: 36 + 1.44 = 37.44. The top is 36 + 100 x 0.96
        // = 132.00.
        if (o.name == "Ellipse" && o.value_of("BRect") == "37.44 pt 132.00 pt 69.12 pt 69.12 pt") circle = true;
    }
    EXPECT_TRUE(shaded);
    EXPECT_TRUE(circle);
}

TEST_F(MifTest, QuotesBackslashesAndAnglesAreEscaped) {
    const char* text = "it's `so' \\ a>b\tc";
    figure(BOX, 0, 0, 40, 200, text, 1);
    figure(BOX, 100, 0, 40, 200, "plain text 100%", 1);
    print_mif();
    // The parser has resolved the escapes, so the original text must come back; the search below
    // checks how they are spelled in the document.
    EXPECT_EQ(objects[1].value_of("String"), text);
    EXPECT_NE(mif.find("<String`it\\qs \\Qso\\q \\\\ a\\>b\\tc'>\n"), std::string::npos);
    // A percent sign needs no escape and must arrive unchanged.
    EXPECT_NE(mif.find("<String`plain text 100%'>\n"), std::string::npos);
}

TEST_F(MifTest, TheBeginningAndTheEndOfTheDocument) {
    figure(BOX, 0, 0, 40, 120);
    print_mif();
    // Compared byte for byte, including blanks such as the two after PageSize, which the parser
    // would skip.
    const char* head =
        "<MIFFile 2.00>\n<Units Upt >\n<Page\n<PageType BodyPage >\n<PageSize  612.0 pt 792.0 pt>\n"
        "<PageOrientation Portrait >\n<PageBackground `Default'>\n<Rectangle\n<GroupID 1>\n<Pen 0> <Fill 15>\n"
        "<PenWidth 0.72 pt>\n";
    EXPECT_EQ(mif.compare(0, std::strlen(head), head), 0) << mif;
    // The first '>' closes the Rectangle, the last one the Page.
    const char* tail = ">\n<Group <ID 1>>\n>\n";
    EXPECT_EQ(mif.compare(mif.size() - std::strlen(tail), std::strlen(tail), tail), 0) << mif;
}

}  // namespace
