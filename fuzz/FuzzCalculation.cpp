// libFuzzer target for a whole calculation: whatever a user types into the eleven fields, the
// calculation ends with a result or an error key, and never crashes, hangs or touches memory it
// does not own.

#include "core/TavoStringOutput.hpp"
#include "numbers/TavoMathOperation.hpp"
#include "solver/TavoArbitraryTriangle.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    // The first byte picks the decimal places (6 = exact fractions); the rest holds the field
    // texts separated by new lines, in the order of the input screen.
    const int setting = data[0] % 7;
    std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    tavo::InputFields fields;
    for (const std::string& key : tavo::TavoArbitraryTriangle::fieldKeys()) {
        const size_t end = rest.find('\n');
        const std::string_view text = rest.substr(0, end);
        fields[key] = text.empty() ? std::nullopt : std::optional<std::string>(text);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
    (void)tavo::triangleCalculation().runCalculation(fields, setting == 6 ? 0 : setting,
                                                     setting == 6);
    tavo::TavoStringOutput::shared().reset();
    tavo::TavoMathOperation::shared().withFraction = false;
    return 0;
}
