// The text services of the evaluator: whole-word replacement, the clean-up pass before every
// reduction, and the recognition of numbers.

#include "core/TavoStringOutput.hpp"
#include "latex/ExpressionScan.hpp"
#include "latex/TavoFormulaCalculation.hpp"
#include "numbers/TextReplace.hpp"

#include <array>
#include <cstring>
#include <limits>
#include <utility>

namespace tavo {
namespace {

// The largest finite double in plain digits, the evaluator's stand-in for infinity.
const std::string& infinityDigits() {
    static const std::string digits = TavoStringOutput::numberLatex(
        std::numeric_limits<double>::max(), {}, "", "", 0, false, false);
    return digits;
}

// Replaces every occurrence left to right; a shorter or equal replacement is written in place,
// so the usual clean-up rewrites allocate nothing.
bool replaceEvery(std::string& text, std::string_view target, std::string_view replacement) {
    size_t position = text.find(target);
    if (position == std::string::npos) {
        return false;
    }
    if (replacement.size() > target.size()) {
        return replaceAll(text, target, replacement);
    }
    size_t write = position;
    size_t read = position;
    while (position != std::string::npos) {
        std::memmove(text.data() + write, text.data() + read, position - read);
        write += position - read;
        std::memcpy(text.data() + write, replacement.data(), replacement.size());
        write += replacement.size();
        read = position + target.size();
        position = text.find(target, read);
    }
    std::memmove(text.data() + write, text.data() + read, text.size() - read);
    write += text.size() - read;
    text.resize(write);
    return true;
}

// The characters a text may hold. Most rewrites of the clean-up cannot apply to a given text;
// testing their characters first saves the searches, which are most of the evaluator's time.
class CharacterSet {
  public:
    explicit CharacterSet(std::string_view text) { add(text); }

    void add(std::string_view text) {
        for (const char c : text) {
            present_[static_cast<unsigned char>(c)] = true;
        }
    }

    bool containsAll(std::string_view text) const {
        for (const char c : text) {
            if (!present_[static_cast<unsigned char>(c)]) {
                return false;
            }
        }
        return true;
    }

  private:
    std::array<bool, 256> present_{};
};

struct Rewrite {
    std::string_view find;
    std::string_view replace;
};

// In this order: each rewrite sees the text the ones before it left.
constexpr std::array<Rewrite, 20> kRewrites{{
    {" ", ""},         {",", ""},
    {"Grad", ""},      {"rad", ""},
    {"^{\\circ}", ""}, {"\\infty", ""},  // replaced by infinityDigits(), see below
    {"\\cdot", "*"},   {"\\pi", "3.141592653589793"},
    {"*+", "*"},       {"++", "+"},
    {"+-", "-"},       {"-+", "-"},
    {"--", "+"},       {"\\left(", "("},
    {"\\right)", ")"}, {")(", ")*("},
    {"}(", "}*("},     {"(+", "("},
    {"{+", "{"},       {"[+", "["},
}};
constexpr size_t kInfinityRewrite = 5;

bool isBoundary(std::string_view text, size_t position) {
    const bool before = position > 0 && detail::isWordCharacter(text[position - 1]);
    const bool after = position < text.size() && detail::isWordCharacter(text[position]);
    return before != after;
}

}  // namespace

std::string TavoFormulaCalculation::replaceWholeWord(std::string_view text, std::string_view key,
                                                     std::string_view newText) {
    std::string result;
    if (key.empty()) {
        return std::string(text);
    }
    size_t copied = 0;
    size_t position = text.find(key);
    while (position != std::string_view::npos) {
        if (isBoundary(text, position) && isBoundary(text, position + key.size())) {
            result.append(text, copied, position - copied);
            result.append(newText);
            copied = position + key.size();
            position = text.find(key, copied);
        } else {
            position = text.find(key, position + 1);
        }
    }
    result.append(text, copied);
    return result;
}

bool TavoFormulaCalculation::normalizeExpression(std::string& text) {
    // Only the part after the last "=" counts; the left side of a formula drops away.
    const size_t end = text.find_last_not_of('=');
    if (end == std::string::npos) {
        return false;
    }
    text.erase(end + 1);
    const size_t equals = text.rfind('=');
    if (equals != std::string::npos) {
        text.erase(0, equals + 1);
    }
    CharacterSet characters(text);
    for (size_t step = 0; step < kRewrites.size(); ++step) {
        const Rewrite& rewrite = kRewrites[step];
        if (!characters.containsAll(rewrite.find)) {
            continue;
        }
        const std::string_view replacement =
            step == kInfinityRewrite ? std::string_view(infinityDigits()) : rewrite.replace;
        if (replaceEvery(text, rewrite.find, replacement)) {
            characters.add(replacement);
        }
    }
    if (!text.empty() && text.front() == '+') {
        text.erase(0, 1);
    }
    return true;
}

bool TavoFormulaCalculation::isNumberText(std::string_view text) {
    return detail::numberValue(text).has_value();
}

}  // namespace tavo
