/*
 * Keeps one optional text per key slot: the add overloads fill a slot, and numbersOf reads the
 * slots back for one formula, so a value must be added before the step that uses it.
 */
#include "solver/StepValueTexts.hpp"

#include "knowledge/Formula.hpp"
#include "knowledge/TavoFormulaSymbol.hpp"
#include "knowledge/TavoFormulaUnit.hpp"

namespace tavo {

// The two names are viewed, not copied, and must outlive this object; keys must not be null, as
// its size fixes the slot count.
StepValueTexts::StepValueTexts(std::shared_ptr<const KeySlots> keys, std::string_view subcategory,
                               std::string_view topic, int places)
    : keys_(std::move(keys)),
      subcategory_(subcategory),
      topic_(topic),
      places_(places),
      texts_(keys_->size()) {}

std::string StepValueTexts::unitOf(std::string_view key) const {
    const Symbol* symbol = TavoFormulaSymbol::shared().findSymbolRef(subcategory_, topic_, key);
    return symbol ? TavoFormulaUnit::shared().unitLabel(symbol->unit, false) : std::string();
}

void StepValueTexts::add(std::string_view key, const Digit& digit) {
    if (digit.value()) {
        add(key, digit.latexText(unitOf(key), false, false, places_));
    }
}

// A second text for a key replaces the first.
void StepValueTexts::add(std::string_view key, std::string text) {
    if (const uint32_t slot = keys_->slotOf(key); slot != KeySlots::kNoSlot) {
        texts_[slot] = std::move(text);
    }
}

void StepValueTexts::numbersOf(const Formula& formula, std::vector<KeyReplacement>& numbers) const {
    numbers.clear();
    for (const std::string_view key : formula.given) {
        // The slot test must come first: kNoSlot is no index into texts_.
        if (const uint32_t slot = keys_->slotOf(key); slot != KeySlots::kNoSlot && texts_[slot]) {
            numbers.push_back({key, *texts_[slot]});
        }
    }
}

}  // namespace tavo
