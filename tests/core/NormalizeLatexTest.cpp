// The clean-up of step LaTeX stops as soon as one walk shows that a further pass would change
// nothing; these cases compare it with running pass after pass until a pass changes nothing.

#include "core/TavoStringOutput.hpp"
#include "numbers/TextReplace.hpp"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tavo {
namespace {

// One plain pass of the clean-up, written for clarity and not for speed. Each rewrite works on the
// result of the one before it, so the order of the lists is part of the behaviour.
std::string referencePass(std::string text) {
    const size_t first = text.find_first_not_of(" \t");
    // A text of blanks alone has no first character to keep. It becomes empty here, since substr()
    // would throw for a start of npos.
    text = first == std::string::npos ? "" : text.substr(first, text.find_last_not_of(" \t") - first + 1);
    // Brackets that already have "\left" get a second one, which the later pair removes: "\left("
    // becomes "\left\left(" and then "\left(" again. Likewise "\quad" gains a space in each pass,
    // and the first pair takes it away in the next, so the text settles at two spaces.
    const std::vector<std::pair<std::string_view, std::string_view>> early{
        {"  ", " "},        {"\\quad", "\\quad "},          {". ", " "},
        {"(", "\\left("},   {")", "\\right)"},              {"\\left\\left", "\\left"},
        {"\\right\\right", "\\right"}, {" 1x", "x"},        {" 0x", ""},
        {".0\\quad", "\\quad"},
    };
    for (const auto& [target, replacement] : early) {
        replaceAll(text, target, replacement);
    }
    if (text.ends_with(".0")) {
        text.resize(text.size() - 2);
    }
    // Only the first ".0" is looked at. In "1.05 + 2.0 + 3" it belongs to 1.05 and has a digit
    // after it, so 2.0 stays. In "a.0 + b.0" the step above removes the last one and this step the
    // other.
    if (const size_t point = text.find(".0");
        point != std::string::npos && (point + 2 >= text.size() || text[point + 2] < '0' ||
                                       text[point + 2] > '9')) {
        text.erase(point, 2);
    }
    const std::vector<std::pair<std::string_view, std::string_view>> late{
        {"+-", "-"},  {"-+", "-"}, {"+ -", "-"}, {"- +", "-"},       {"+ +", "+"},
        {"++", "+"},  {"--", "+"}, {"- -", "+"}, {"*", "\\cdot "}, {"= +", "="},
        {"=+", "="},
    };
    for (const auto& [target, replacement] : late) {
        replaceAll(text, target, replacement);
    }
    // A case label such as "II)" has no opening bracket, so the "\right)" it got above would have
    // no partner. It is turned back only when the text starts with the label.
    for (const char* label : {"I", "II", "III", "IV", "V", "VI", "VII", "VIII", "IX", "X"}) {
        const std::string closed = std::string(label) + "\\right)";
        if (text.starts_with(closed)) {
            replaceAll(text, closed, std::string(label) + ")");
        }
    }
    return text;
}

std::string referenceNormalize(std::string text) {
    // The limit ends the loop even for a text that would never settle.
    for (int pass = 0; pass < 1000; ++pass) {
        std::string next = referencePass(text);
        if (next == text) {
            break;
        }
        text = std::move(next);
    }
    // This is done once, after the loop: the result still contains "\color", so every further pass
    // would add another "\;".
    replaceAll(text, "\\color", "\\;\\color");
    return text;
}

TEST(NormalizeLatex, StepTextsAsPassAfterPass) {
    const std::vector<std::string> texts{
        "",
        "\\alpha = \\arccos(\\frac{b^{2}+c^{2}-a^{2}}{2\\cdot b\\cdot c}) \\\\  \\ldots = "
        "\\arccos(\\frac{(8 \\text{m})^{2}+(7 \\text{m})^{2}-(5 \\text{m})^{2}}{2\\cdot 8 "
        "\\text{m}\\cdot 7 \\text{m}}) \\approx 38.21 ^{\\circ}",
        "\\left(\\left(a\\right)\\right)",
        "\\left\\left(a\\right\\right)",
        "\\\\left(x\\\\right)",
        "II\\right) x",
        "IV) a",
        "a = 2.0 \\quad b = 1.05",
        "x.0",
        "a.0 + b.0",
        "1.05 + 2.0",
        "\t a - - b + + c \t",
        "y = 2 1x + 0 0x",
        "a = +b * c",
        "\\color{red} a",
        "a . b",
    };
    for (const std::string& text : texts) {
        // No expected texts are written down; the reference supplies them, so a change to the
        // rewrites has to be made in both places.
        EXPECT_EQ(TavoStringOutput::normalizeLatex(text), referenceNormalize(text)) << text;
    }
}

// Texts of the pieces the rewrites look for, shuffled: brackets with and without their
// "\left" and "\right", doubled commands, signs with and without spaces, ".0" with and without
// a digit after it, case labels and spaces at both ends.
TEST(NormalizeLatex, ShuffledPiecesAsPassAfterPass) {
    // The size must match the list: with fewer entries the rest would be empty pieces.
    constexpr std::array<std::string_view, 26> kPieces{
        "(",     ")",      "\\left",  "\\right", "\\left(", "\\right)", " ",  "  ",    "+",
        "-",     "=",      "*",       ".",       ".0",      "0",        "1",  "x",     " 1x",
        "a",     "\\quad", "I",       "V",       "X",       "\t",       "\\", "\\color",
    };
    // The fixed seed and the plain remainder give the same texts on every run, so a failure can be
    // repeated. A text has 0 to 11 pieces, the empty one included.
    std::mt19937 random(1216);
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        const size_t length = random() % 12;
        for (size_t piece = 0; piece < length; ++piece) {
            text += kPieces[random() % kPieces.size()];
        }
        ASSERT_EQ(TavoStringOutput::normalizeLatex(text), referenceNormalize(text)) << text;
    }
}

}  // namespace
}  // namespace tavo
