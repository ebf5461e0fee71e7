#include "core/PlainLatex.hpp"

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

class Converter {
  public:
    explicit Converter(std::string_view text) : text_(text) {}

    std::string run() { return sequence(false); }

  private:
    // Converts until the end of the text, or until the closing brace of the current group.
    std::string sequence(bool inGroup) {
        std::string out;
        while (position_ < text_.size()) {
            const char c = text_[position_];
            if (c == '}' && inGroup) {
                ++position_;
                return out;
            }
            if (c == '\\') {
                out += command();
            } else if (c == '{') {
                ++position_;
                out += sequence(true);
            } else if (c == '}') {
                ++position_;  // a stray closing brace
            } else if (c == '^') {
                ++position_;
                out += superscript(argument());
            } else if (c == '_') {
                ++position_;
                out += "_" + argument();
            } else {
                out += c;
                ++position_;
            }
        }
        return out;
    }

    // A braced group or the single character that follows.
    std::string argument() {
        if (position_ >= text_.size()) {
            return {};
        }
        if (text_[position_] == '{') {
            ++position_;
            return sequence(true);
        }
        if (text_[position_] == '\\') {
            return command();
        }
        return std::string(1, text_[position_++]);
    }

    static bool isSimple(const std::string& text) {
        if (text.empty()) {
            return true;
        }
        for (char c : text) {
            if (c == ' ' || c == '+' || c == '-' || c == '/' || c == '(' || c == ')' || c == '*') {
                return false;
            }
        }
        return true;
    }

    static std::string grouped(const std::string& text) {
        return isSimple(text) ? text : "(" + text + ")";
    }

    static std::string superscript(const std::string& power) {
        if (power == "°") {
            return power;
        }
        std::string out;
        for (char c : power) {
            bool found = false;
            for (const auto& [digit, raised] : kSuperscripts) {
                if (digit == c) {
                    out += raised;
                    found = true;
                }
            }
            if (!found) {
                return "^" + grouped(power);
            }
        }
        return out;
    }

    std::string command() {
        ++position_;  // the backslash
        if (position_ >= text_.size()) {
            return {};
        }
        const char first = text_[position_];
        if (first == '\\') {
            ++position_;
            return "\n";
        }
        if (!std::isalpha(static_cast<unsigned char>(first))) {
            ++position_;
            // "\;", "\,", "\ " are spaces; "\{", "\%" stand for the character itself.
            return first == ';' || first == ',' || first == ' ' || first == ':'
                       ? " "
                       : std::string(1, first);
        }
        const size_t start = position_;
        while (position_ < text_.size() &&
               std::isalpha(static_cast<unsigned char>(text_[position_]))) {
            ++position_;
        }
        const std::string_view name = text_.substr(start, position_ - start);
        if (name == "frac" || name == "dfrac") {
            const std::string numerator = argument();
            const std::string denominator = argument();
            return grouped(numerator) + "/" + grouped(denominator);
        }
        if (name == "sqrt") {
            std::string index;
            if (position_ < text_.size() && text_[position_] == '[') {
                const size_t close = text_.find(']', position_);
                const size_t end = close == std::string_view::npos ? text_.size() : close;
                index = Converter(text_.substr(position_ + 1, end - position_ - 1)).run();
                position_ = std::min(end + 1, text_.size());
            }
            const std::string radicand = argument();
            return (index.empty() ? "" : superscript(index)) + "√(" + radicand + ")";
        }
        if (name == "text" || name == "mathrm" || name == "mathit" || name == "operatorname") {
            return argument();
        }
        if (name == "color" || name == "textcolor") {
            argument();  // the colour name
            return {};
        }
        for (const auto& [command, replacement] : kCommands) {
            if (command == name) {
                return std::string(replacement);
            }
        }
        return std::string(name);
    }

    std::string_view text_;
    size_t position_ = 0;
};

}  // namespace

std::string plainLatex(std::string_view latex) {
    return Converter(latex).run();
}

}  // namespace tavo
