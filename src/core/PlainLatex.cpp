#include "core/PlainLatex.hpp"

#include "core/TavoStringOutput.hpp"
#include "numbers/TextReplace.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

namespace tavo {
namespace {

// In about the order of how often step texts use them: the look-up goes down the list.
constexpr std::array<std::pair<std::string_view, std::string_view>, 30> kCommands{{
    {"cdot", "·"},        {"circ", "°"},   {"left", ""},         {"right", ""},
    {"ldots", "…"},       {"sin", "sin"},  {"approx", "≈"},      {"gamma", "γ"},
    {"beta", "β"},        {"alpha", "α"},  {"arccos", "arccos"}, {"cos", "cos"},
    {"arcsin", "arcsin"}, {"tan", "tan"},  {"arctan", "arctan"}, {"pi", "π"},
    {"delta", "δ"},       {"times", "×"},  {"div", "÷"},         {"dots", "…"},
    {"infty", "∞"},       {"degree", "°"}, {"pm", "±"},          {"leq", "≤"},
    {"geq", "≥"},         {"neq", "≠"},    {"quad", "  "},       {"qquad", "    "},
    {"cdots", "⋯"},       {"to", "→"},
}};

constexpr std::array<std::pair<char, std::string_view>, 11> kSuperscripts{{
    {'-', "⁻"},
    {'0', "⁰"},
    {'1', "¹"},
    {'2', "²"},
    {'3', "³"},
    {'4', "⁴"},
    {'5', "⁵"},
    {'6', "⁶"},
    {'7', "⁷"},
    {'8', "⁸"},
    {'9', "⁹"},
}};

// Writes the converted text into one string as it reads; only the parts whose conversion decides
// how they are shown (the two parts of a fraction, a power, a root's index) are converted apart.
//
// Reading a step's text as its clean-up would leave it (see appendPlainStepText), each run of
// spaces counts as one space, and a bracket read as an argument is refused: the clean-up puts a
// "\left" or "\right" before it, which reads as the argument instead.
class Converter {
  public:
    enum class Spaces { asWritten, runsAsOne };

    explicit Converter(std::string_view text, Spaces spaces = Spaces::asWritten)
        : text_(text), spaces_(spaces) {}

    std::string run() {
        std::string out;
        out.reserve(text_.size());
        sequence(out, false);
        return out;
    }

    // Appends the converted text; false where a bracket stood as an argument.
    bool appendTo(std::string& out) {
        sequence(out, false);
        return !refused_;
    }

  private:
    // Converts until the end of the text, or until the closing brace of the current group.
    void sequence(std::string& out, bool inGroup) {
        while (position_ < text_.size()) {
            const char c = text_[position_];
            if (c == '}' && inGroup) {
                ++position_;
                return;
            }
            if (c == '\\') {
                command(out);
            } else if (c == '{') {
                ++position_;
                sequence(out, true);
            } else if (c == '}') {
                ++position_;  // a stray closing brace
            } else if (c == '^') {
                ++position_;
                const size_t start = out.size();
                argument(out);
                raiseFrom(out, start);
            } else if (c == '_') {
                ++position_;
                out += '_';
                argument(out);
            } else {
                out += c;
                advance();
            }
        }
    }

    // Past the current character, and past the rest of a run of spaces where runs count as one.
    void advance() {
        const bool space = text_[position_] == ' ';
        ++position_;
        if (space && spaces_ == Spaces::runsAsOne) {
            while (position_ < text_.size() && text_[position_] == ' ') {
                ++position_;
            }
        }
    }

    // A braced group or the single character that follows.
    void argument(std::string& out) {
        if (position_ >= text_.size()) {
            return;
        }
        if (text_[position_] == '{') {
            ++position_;
            sequence(out, true);
            return;
        }
        if (text_[position_] == '\\') {
            command(out);
            return;
        }
        if (spaces_ == Spaces::runsAsOne && (text_[position_] == '(' || text_[position_] == ')')) {
            refused_ = true;
        }
        out += text_[position_];
        advance();
    }

    static bool isSimple(std::string_view text) {
        for (char c : text) {
            if (c == ' ' || c == '+' || c == '-' || c == '/' || c == '(' || c == ')' || c == '*') {
                return false;
            }
        }
        return true;
    }

    // Puts the text from `start` to the end of `out` in brackets where it is more than one term.
    static void groupFrom(std::string& out, size_t start) {
        if (!isSimple(std::string_view(out).substr(start))) {
            out.insert(start, 1, '(');
            out += ')';
        }
    }

    // Raises the text from `start` to the end of `out`: as superscript characters where each has
    // one, else after a '^'.
    static void raiseFrom(std::string& out, size_t start) {
        const std::string_view power = std::string_view(out).substr(start);
        if (power == "°") {
            return;
        }
        std::string raisedPower;
        for (char c : power) {
            const auto raised = std::find_if(kSuperscripts.begin(), kSuperscripts.end(),
                                             [c](const auto& entry) { return entry.first == c; });
            if (raised == kSuperscripts.end()) {
                out.insert(start, 1, '^');
                groupFrom(out, start + 1);
                return;
            }
            raisedPower += raised->second;
        }
        out.replace(start, std::string::npos, raisedPower);
    }

    // Converts an argument onto the end of `out`, in brackets where it is more than one term.
    void groupedArgument(std::string& out) {
        const size_t start = out.size();
        argument(out);
        groupFrom(out, start);
    }

    void command(std::string& out) {
        ++position_;  // the backslash
        if (position_ >= text_.size()) {
            return;
        }
        const char first = text_[position_];
        if (first == '\\') {
            ++position_;
            out += '\n';
            return;
        }
        if (!std::isalpha(static_cast<unsigned char>(first))) {
            advance();
            // "\;", "\,", "\ " are spaces; "\{", "\%" stand for the character itself.
            out += first == ';' || first == ',' || first == ' ' || first == ':' ? ' ' : first;
            return;
        }
        const size_t start = position_;
        while (position_ < text_.size() &&
               std::isalpha(static_cast<unsigned char>(text_[position_]))) {
            ++position_;
        }
        const std::string_view name = text_.substr(start, position_ - start);
        if (name == "frac" || name == "dfrac") {
            groupedArgument(out);
            out += '/';
            groupedArgument(out);
            return;
        }
        if (name == "sqrt") {
            if (position_ < text_.size() && text_[position_] == '[') {
                const size_t close = text_.find(']', position_);
                const size_t end = close == std::string_view::npos ? text_.size() : close;
                const size_t indexStart = out.size();
                Converter index(text_.substr(position_ + 1, end - position_ - 1), spaces_);
                refused_ = !index.appendTo(out) || refused_;
                position_ = std::min(end + 1, text_.size());
                if (out.size() > indexStart) {
                    raiseFrom(out, indexStart);
                }
            }
            out += "√(";
            argument(out);
            out += ')';
            return;
        }
        if (name == "text" || name == "mathrm" || name == "mathit" || name == "operatorname") {
            argument(out);
            return;
        }
        if (name == "color" || name == "textcolor") {
            const size_t colourStart = out.size();
            argument(out);
            out.resize(colourStart);  // the colour name
            return;
        }
        for (const auto& [command, replacement] : kCommands) {
            if (command == name) {
                out += replacement;
                return;
            }
        }
        out += name;
    }

    std::string_view text_;
    Spaces spaces_;
    size_t position_ = 0;
    bool refused_ = false;
};

bool isDecimalDigit(char c) {
    return c >= '0' && c <= '9';
}

// The first character after `index` and the spaces that follow it; '\0' at the end.
char afterSpaces(std::string_view text, size_t index) {
    while (++index < text.size() && text[index] == ' ') {
    }
    return index < text.size() ? text[index] : '\0';
}

// Whether the clean-up of a trimmed step text does no more than make each run of spaces one
// space and put "\left" and "\right" before the brackets, both of which read alike as plain text
// (a bracket as an argument aside, which the converter refuses). Every other rewrite of the
// clean-up looks for something found here: signs side by side, "= +", ". ", " 1x", " 0x", a
// first ".0" without a digit after it or one at the end, "*", tabs, "\quad", "\color", doubled
// "\left" or "\right", a bracket after a backslash, and a case label's letter at the start.
bool cleansUpToSpacesAndBrackets(std::string_view text) {
    if (text.empty()) {
        return true;
    }
    if (text.front() == 'I' || text.front() == 'V' || text.front() == 'X' || text.ends_with(".0")) {
        return false;
    }
    bool pointZeroSeen = false;
    for (size_t index = 0; index < text.size(); ++index) {
        const std::string_view rest = text.substr(index);
        switch (text[index]) {
            case '\t':
            case '*':
                return false;
            case '.':
                if (rest.starts_with(". ")) {
                    return false;
                }
                if (rest.starts_with(".0") && !pointZeroSeen) {
                    pointZeroSeen = true;
                    if (rest.size() < 3 || !isDecimalDigit(rest[2])) {
                        return false;
                    }
                }
                break;
            case '+':
            case '-':
                if (const char next = afterSpaces(text, index); next == '+' || next == '-') {
                    return false;
                }
                break;
            case '=':
                if (afterSpaces(text, index) == '+') {
                    return false;
                }
                break;
            case ' ': {
                size_t next = index + 1;
                while (next < text.size() && text[next] == ' ') {
                    ++next;
                }
                const std::string_view word = text.substr(next);
                if (word.starts_with("1x") || word.starts_with("0x")) {
                    return false;
                }
                break;
            }
            case '\\':
                if (rest.starts_with("\\(") || rest.starts_with("\\)") ||
                    rest.starts_with("\\quad") || rest.starts_with("\\color") ||
                    rest.starts_with("\\left\\left") || rest.starts_with("\\right\\right")) {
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

std::string plainLatex(std::string_view latex) {
    return Converter(latex).run();
}

void appendPlainStepText(std::string& out, std::string_view latex) {
    const std::string_view trimmed = trimmedHorizontalSpace(latex);
    const size_t start = out.size();
    if (cleansUpToSpacesAndBrackets(trimmed) &&
        Converter(trimmed, Converter::Spaces::runsAsOne).appendTo(out)) {
        return;
    }
    out.resize(start);
    out += plainLatex(TavoStringOutput::normalizeLatex(std::string(latex)));
}

}  // namespace tavo
