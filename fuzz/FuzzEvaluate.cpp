// libFuzzer target for the LaTeX evaluator: any text must end, with or without a result, and
// never crash, hang or touch memory it does not own.

#include "latex/TavoFormulaCalculation.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const tavo::FormulaValues values{
        {"a", 2},         {"b", -3.5},      {"c", 0},     {"alpha", 30},
        {"beta", 1e-300}, {"gamma", 1e300}, {"h_a", 0.1}, {"x", 7},
    };
    // The first byte picks the type, the rest is the formula text.
    if (size == 0) {
        return 0;
    }
    constexpr std::string_view kTypes[] = {"Equation", "Relation", "none"};
    const std::string_view type = kTypes[data[0] % 3];
    const std::string_view latex(reinterpret_cast<const char*>(data + 1), size - 1);
    const tavo::TavoFormulaCalculation calculation;
    const std::vector<std::string> given{"a"};
    (void)calculation.evaluate(type, given, latex, values);
    (void)tavo::TavoFormulaCalculation::replaceWholeWord(latex, "a", "\\frac{1}{2}");
    return 0;
}
