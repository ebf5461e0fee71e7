#include "core/TavoStringOutput.hpp"

#include "numbers/DecimalFormat.hpp"
#include "numbers/ScientificNotation.hpp"
#include "numbers/TextReplace.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace tavo {
namespace {

bool isDecimalDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isAsciiLetterOrDigit(char c) {
    return isDecimalDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Drops the first ".0" unless a digit follows it (1.05 keeps its ".0").
void removeFirstTrailingPointZero(std::string& text) {
    const size_t position = text.find(".0");
    if (position == std::string::npos) {
        return;
    }
    const size_t after = position + 2;
    if (after >= text.size() || !isDecimalDigit(text[after])) {
        text.erase(position, 2);
    }
}

// A solution text may start with a case label such as "II)"; its bracket is no formula bracket.
void restoreCaseLabels(std::string& text) {
    static constexpr std::array<std::string_view, 10> kLabels{"I",   "II", "III", "IV", "V",
                                                              "VI",  "VII", "VIII", "IX", "X"};
    for (std::string_view label : kLabels) {
        const std::string closed = std::string(label) + "\\right)";
        if (text.starts_with(closed)) {
            replaceAll(text, closed, std::string(label) + ")");
        }
    }
}

// The bytes a text may hold: every byte it held when the pass began and every byte a rewrite
// put in since. A rewrite whose target holds a byte outside the set cannot apply, and most of a
// pass's rewrites are skipped that way instead of searching the whole text for them.
class PresentBytes {
  public:
    explicit PresentBytes(std::string_view text) { add(text); }

    void add(std::string_view text) {
        for (char c : text) {
            present_[static_cast<unsigned char>(c)] = true;
        }
    }

    bool holdsAll(std::string_view text) const {
        return std::all_of(text.begin(), text.end(),
                           [this](char c) { return present_[static_cast<unsigned char>(c)]; });
    }

  private:
    std::array<bool, 256> present_{};
};

void rewrite(std::string& text, PresentBytes& present, std::string_view target,
             std::string_view replacement) {
    if (present.holdsAll(target) && replaceAll(text, target, replacement)) {
        present.add(replacement);
    }
}

std::string normalizePass(std::string text) {
    text = std::string(trimmedHorizontalSpace(text));
    PresentBytes present(text);
    rewrite(text, present, "  ", " ");
    rewrite(text, present, "\\quad", "\\quad ");
    rewrite(text, present, ". ", " ");
    rewrite(text, present, "(", "\\left(");
    rewrite(text, present, ")", "\\right)");
    rewrite(text, present, "\\left\\left", "\\left");
    rewrite(text, present, "\\right\\right", "\\right");
    rewrite(text, present, " 1x", "x");
    rewrite(text, present, " 0x", "");
    rewrite(text, present, ".0\\quad", "\\quad");
    if (text.ends_with(".0")) {
        text.resize(text.size() - 2);
    }
    removeFirstTrailingPointZero(text);
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 8> kSignPairs{{
        {"+-", "-"}, {"-+", "-"}, {"+ -", "-"}, {"- +", "-"},
        {"+ +", "+"}, {"++", "+"}, {"--", "+"}, {"- -", "+"},
    }};
    for (const auto& [pair, sign] : kSignPairs) {
        rewrite(text, present, pair, sign);
    }
    rewrite(text, present, "*", "\\cdot ");
    rewrite(text, present, "= +", "=");
    rewrite(text, present, "=+", "=");
    restoreCaseLabels(text);
    return text;
}

// Whether a clean-up pass would give `text` back as it is, found in one walk instead of a pass
// and a comparison; false where that is not certain. A bracket stays only where "\\left" or
// "\\right" stands right before it and no doubled "\\left\\left" or "\\right\\right" is there
// to be merged; no other rewrite may find its target.
bool passKeeps(std::string_view text) {
    if (text.empty()) {
        return true;
    }
    if (isHorizontalSpace(text.front()) || isHorizontalSpace(text.back()) || text.ends_with(".0")) {
        return false;
    }
    // A case label ("I)", "IV)") is only ever at the start.
    if (text.front() == 'I' || text.front() == 'V' || text.front() == 'X') {
        return false;
    }
    bool pointZeroSeen = false;
    for (size_t index = 0; index < text.size(); ++index) {
        const std::string_view rest = text.substr(index);
        const char next = index + 1 < text.size() ? text[index + 1] : '\0';
        switch (text[index]) {
            case ' ':
                if (next == ' ' || rest.starts_with(" 1x") || rest.starts_with(" 0x")) {
                    return false;
                }
                break;
            case '.':
                if (next == ' ') {
                    return false;
                }
                // Only the first ".0" is looked at, and it stays when a digit follows.
                if (next == '0' && !pointZeroSeen) {
                    pointZeroSeen = true;
                    if (index + 2 >= text.size() || !isDecimalDigit(text[index + 2])) {
                        return false;
                    }
                }
                break;
            case '+':
            case '-':
                if (next == '+' || next == '-' ||
                    (next == ' ' && index + 2 < text.size() &&
                     (text[index + 2] == '+' || text[index + 2] == '-'))) {
                    return false;
                }
                break;
            case '=':
                if (next == '+' || rest.starts_with("= +")) {
                    return false;
                }
                break;
            case '*':
                return false;
            case '\\':
                if (rest.starts_with("\\quad") || rest.starts_with("\\left\\left") ||
                    rest.starts_with("\\right\\right")) {
                    return false;
                }
                break;
            case '(':
                if (!text.substr(0, index).ends_with("\\left")) {
                    return false;
                }
                break;
            case ')':
                if (!text.substr(0, index).ends_with("\\right")) {
                    return false;
                }
                break;
            default:
                break;
        }
    }
    return true;
}

}  // namespace

TavoStringOutput& TavoStringOutput::shared() {
    static TavoStringOutput output;
    return output;
}

void TavoStringOutput::reset() {
    solutionSteps.clear();
    solutionStepCounter = 0;
}

void TavoStringOutput::appendStep(std::string title, std::string latex) {
    solutionSteps.push_back(SolutionStep::formula(std::move(title), std::move(latex)));
}

void TavoStringOutput::insertMessageStep(std::string title, std::string message) {
    solutionSteps.insert(solutionSteps.begin(),
                         SolutionStep::message(std::move(title), std::move(message)));
}

std::string TavoStringOutput::numberLatex(double x, const NaturalConstants& constants,
                                          std::string_view variableText, std::string_view unit,
                                          int maximumFractionDigits, bool showInfinity,
                                          bool keepNegativeBare) {
    std::string result;
    // Shown values keep their digits at every size (a power of ten where plain digits would not
    // do); the evaluator's plain texts, without infinities, keep the old cut-off at 1e-10.
    if (x == 0 || (!showInfinity && std::fabs(x) < 1e-10)) {
        result = "0";
    } else if (showInfinity && std::isinf(x)) {
        result = x > 0 ? "\\infty" : "-\\infty";
    } else {
        std::string c;
        for (const NaturalConstant& constant : constants) {
            c += constant.latex;
        }
        const std::string num = showInfinity ? stepNumberText(x, maximumFractionDigits)
                                             : formatDecimal(x, maximumFractionDigits);
        if (!(x < 0) || keepNegativeBare) {
            result = c.empty() ? num : (x == 1 ? c : num + c);
        } else {
            result = c.empty() ? "(" + num + ")" : (x == -1 ? "(-" + c + ")" : "(" + num + c + ")");
        }
    }
    if (!variableText.empty()) {
        if (result == "1" || result == "-1") {
            replaceAll(result, "1", variableText);
        } else {
            result += " ";
            result += variableText;
        }
    }
    if (!unit.empty()) {
        result += " ";
        result += unit;
    }
    return result;
}

std::string TavoStringOutput::normalizeLatex(std::string text) {
    // Every pass of real text reaches its fixed point within a few passes; the bound only keeps
    // a pathological text from holding the screen.
    constexpr int kMaximumPasses = 1000;
    for (int pass = 0; pass < kMaximumPasses && !passKeeps(text); ++pass) {
        std::string next = normalizePass(text);
        if (next == text) {
            break;
        }
        text = std::move(next);
    }
    replaceAll(text, "\\color", "\\;\\color");
    return text;
}

std::string TavoStringOutput::wrapLatex(std::string_view text, int maximumLength) {
    std::string result;
    std::string line;
    int lineLength = 0;  // letters and digits on the current line
    size_t position = 0;
    while (position < text.size()) {
        const size_t end = std::min(text.find(' ', position), text.size());
        const std::string_view piece = text.substr(position, end - position);
        position = end + 1;
        if (piece.empty()) {
            continue;
        }
        if (lineLength > maximumLength) {
            result += line;
            result += "\\\\";
            line.clear();
            lineLength = 0;
        }
        line += piece;
        for (char c : piece) {
            if (isAsciiLetterOrDigit(c)) {
                ++lineLength;
            }
        }
    }
    result += line;
    return result;
}

}  // namespace tavo
