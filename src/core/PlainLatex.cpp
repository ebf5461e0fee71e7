#include "core/PlainLatex.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

namespace tavo {
namespace {

constexpr std::array<std::pair<std::string_view, std::string_view>, 30> kCommands{{
    {"alpha", "α"},       {"beta", "β"},        {"gamma", "γ"}, {"delta", "δ"},
    {"pi", "π"},          {"cdot", "·"},        {"times", "×"}, {"div", "÷"},
    {"approx", "≈"},      {"ldots", "…"},       {"dots", "…"},  {"infty", "∞"},
    {"circ", "°"},        {"degree", "°"},      {"pm", "±"},    {"leq", "≤"},
    {"geq", "≥"},         {"neq", "≠"},         {"quad", "  "}, {"qquad", "    "},
    {"sin", "sin"},       {"cos", "cos"},       {"tan", "tan"}, {"arcsin", "arcsin"},
    {"arccos", "arccos"}, {"arctan", "arctan"}, {"left", ""},   {"right", ""},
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
class Converter {
  public:
    explicit Converter(std::string_view text) : text_(text) {}

    std::string run() {
        std::string out;
        out.reserve(text_.size());
        sequence(out, false);
        return out;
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
                std::string power;
                argument(power);
                appendSuperscript(out, power);
            } else if (c == '_') {
                ++position_;
                out += '_';
                argument(out);
            } else {
                out += c;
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
        out += text_[position_++];
    }

    std::string convertedArgument() {
        std::string converted;
        argument(converted);
        return converted;
    }

    static bool isSimple(std::string_view text) {
        for (char c : text) {
            if (c == ' ' || c == '+' || c == '-' || c == '/' || c == '(' || c == ')' || c == '*') {
                return false;
            }
        }
        return true;
    }

    static void appendGrouped(std::string& out, std::string_view text) {
        if (isSimple(text)) {
            out += text;
        } else {
            out.append("(").append(text).append(")");
        }
    }

    static void appendSuperscript(std::string& out, std::string_view power) {
        if (power == "°") {
            out += power;
            return;
        }
        std::string raisedPower;
        for (char c : power) {
            const auto raised = std::find_if(kSuperscripts.begin(), kSuperscripts.end(),
                                             [c](const auto& entry) { return entry.first == c; });
            if (raised == kSuperscripts.end()) {
                out += '^';
                appendGrouped(out, power);
                return;
            }
            raisedPower += raised->second;
        }
        out += raisedPower;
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
            ++position_;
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
            const std::string numerator = convertedArgument();
            const std::string denominator = convertedArgument();
            appendGrouped(out, numerator);
            out += '/';
            appendGrouped(out, denominator);
            return;
        }
        if (name == "sqrt") {
            if (position_ < text_.size() && text_[position_] == '[') {
                const size_t close = text_.find(']', position_);
                const size_t end = close == std::string_view::npos ? text_.size() : close;
                const std::string index =
                    Converter(text_.substr(position_ + 1, end - position_ - 1)).run();
                position_ = std::min(end + 1, text_.size());
                if (!index.empty()) {
                    appendSuperscript(out, index);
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
            convertedArgument();  // the colour name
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
    size_t position_ = 0;
};

}  // namespace

std::string plainLatex(std::string_view latex) {
    return Converter(latex).run();
}

}  // namespace tavo
