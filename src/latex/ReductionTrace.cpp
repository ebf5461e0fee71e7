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

// The digit runs of `text` at the place where `shape` (a digit shape) begins at `start` of the
// text's digit shape.
std::vector<std::string> runsAt(std::string_view text, const std::vector<size_t>& positions,
                                size_t start, std::string_view shape) {
    std::vector<std::string> runs;
    for (size_t index = 0; index < shape.size(); ++index) {
        if (shape[index] == '#') {
            const size_t begin = positions[start + index];
            runs.emplace_back(text.substr(begin, digitRunEnd(text, begin) - begin));
        }
    }
    return runs;
}

}  // namespace

bool occursAt(bool startsWithDigits, bool endsWithDigits, std::span<const std::string_view> target,
              std::span<const std::string_view> place) {
    for (size_t index = 0; index < target.size(); ++index) {
        const std::string_view run = target[index];
        const std::string_view there = place[index];
        const bool first = index == 0 && startsWithDigits;
        const bool last = index + 1 == target.size() && endsWithDigits;
        if (first && !last ? !there.ends_with(run)
            : last && !first ? !there.starts_with(run)
            : first && last  ? there.find(run) == std::string_view::npos
                             : there != run) {
            return false;
        }
    }
    return true;
}

void ReductionTrace::located(std::string_view text, size_t site, std::string_view target) {
    const size_t found = text.find(target);
    std::vector<size_t> positions;
    const std::string shape = digitShape(text, &positions);
    const std::string targetShape = digitShape(target, nullptr);
    size_t shapeFound = shape.find(targetShape);
    if (found == std::string_view::npos) {
        // Other digits might make the text occur where these do not.
        digitsDecide = digitsDecide || shapeFound != std::string::npos;
        return;
    }
    if (found != site || shapeFound == std::string::npos) {
        digitsDecide = true;
        return;
    }
    // The target begins a digit run or with another character, so its place in the shape is
    // where it begins; the places of the same shape before it are noted.
    EarlierPlaces places;
    while (shapeFound != std::string::npos && positions[shapeFound] < site) {
        places.places.push_back(runsAt(text, positions, shapeFound, targetShape));
        shapeFound = shape.find(targetShape, shapeFound + 1);
    }
    if (shapeFound == std::string::npos || positions[shapeFound] != site) {
        digitsDecide = true;
        return;
    }
    if (places.places.empty()) {
        return;
    }
    std::vector<size_t> targetPositions;
    digitShape(target, &targetPositions);
    places.target = runsAt(target, targetPositions, 0, targetShape);
    places.before = reductions.size();
    places.startsWithDigits = isDigitRunCharacter(target.front());
    places.endsWithDigits = isDigitRunCharacter(target.back());
    earlier.push_back(std::move(places));
}

void ReductionTrace::computed(std::string_view text, size_t site, std::string_view target,
                              const TracedReduction& reduction) {
    located(text, site, target);
    reductions.push_back(reduction);
}

}  // namespace tavo::detail
