#include "latex/ReductionTrace.hpp"

#include "latex/ExpressionScan.hpp"

#include <string>

namespace tavo::detail {
namespace {

// The text with every run of digits and points as one "#": what stays the same when other
// numbers of the same signs stand in it. `positions` gets, for every character of the result,
// where it starts in `text`.
std::string digitShape(std::string_view text, std::vector<size_t>* positions) {
    std::string shape;
    shape.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (isDigitRunCharacter(text[i]) && i > 0 && isDigitRunCharacter(text[i - 1])) {
            continue;
        }
        shape.push_back(isDigitRunCharacter(text[i]) ? '#' : text[i]);
        if (positions != nullptr) {
            positions->push_back(i);
        }
    }
    return shape;
}

}  // namespace

void ReductionTrace::located(std::string_view text, size_t site, std::string_view target) {
    const size_t found = text.find(target);
    std::vector<size_t> positions;
    const std::string shape = digitShape(text, &positions);
    const size_t shapeFound = shape.find(digitShape(target, nullptr));
    if (found == std::string_view::npos) {
        // Other digits might make the text occur where these do not.
        digitsDecide = digitsDecide || shapeFound != std::string::npos;
        return;
    }
    // The target begins a digit run or with another character, so its place in the shape is
    // where it begins.
    digitsDecide = digitsDecide || found != site || shapeFound == std::string::npos ||
                   positions[shapeFound] != site;
}

void ReductionTrace::computed(std::string_view text, size_t site, std::string_view target,
                              const TracedReduction& reduction) {
    located(text, site, target);
    reductions.push_back(reduction);
}

}  // namespace tavo::detail
