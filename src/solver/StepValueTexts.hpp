#pragma once

#include "knowledge/KeyReplacement.hpp"
#include "latex/SlotValues.hpp"
#include "numbers/Digit.hpp"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavo {

struct Formula;

// The number texts, units included, that a derivation's steps put in for its known values. Each
// is written once, when its value becomes known, and then put into every step whose formula
// names its key. Keys go by their slot of the topic's key table; a key outside it has no text.
class StepValueTexts {
  public:
    StepValueTexts(std::shared_ptr<const KeySlots> keys, std::string_view subcategory,
                   std::string_view topic, int places);

    // The unit of the key's symbol in the topic, as the steps show it; empty without a symbol.
    std::string unitOf(std::string_view key) const;

    // The text of a value as the steps show it; a digit without a value has none.
    void add(std::string_view key, const Digit& digit);
    // A text already written for the key, with the key's unit.
    void add(std::string_view key, std::string text);

    // Into `numbers`, emptied first: the texts of the formula's given keys that have one, in the
    // order of its given keys, as Formula::appendSubstitutedLatex takes them.
    void numbersOf(const Formula& formula, std::vector<KeyReplacement>& numbers) const;

  private:
    std::shared_ptr<const KeySlots> keys_;
    std::string_view subcategory_;
    std::string_view topic_;
    int places_;
    std::vector<std::optional<std::string>> texts_;  // by slot
};

}  // namespace tavo
