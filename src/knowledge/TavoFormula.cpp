/*
 * Holds one topic's formulas at a time and finds those that compute a searched key from the keys
 * at hand. A search goes through indexOf, which loads the topic if another is held and then has
 * index() bring the index up to date; masks and positions fit the formulas only after that.
 * Loading prefers a matching snapshot to parsing the file, and both ways end in replaceFormulas,
 * which drops the old index.
 */
#include "knowledge/TavoFormula.hpp"

#include "knowledge/HeldSnapshot.hpp"
#include "knowledge/JsonFields.hpp"
#include "knowledge/TavoFormulaSymbol.hpp"
#include "platform/Log.hpp"
#include "platform/ResourceBundle.hpp"

#include <algorithm>
#include <functional>
#include <utility>

namespace tavo {
namespace {

Formula decodeFormula(const detail::JsonValue& object) {
    Formula formula;
    formula.category = detail::requireString(object, "category");
    formula.subcategory = detail::requireString(object, "subcategory");
    formula.topic = detail::requireString(object, "topic");
    formula.type = detail::requireString(object, "type");
    formula.imageName = detail::requireString(object, "imageName");
    formula.searched = detail::requireString(object, "searched");
    formula.given = detail::requireStringArray(object, "given");
    formula.latex = detail::requireString(object, "latex");
    formula.identifier = detail::requireString(object, "identifier");
    formula.conditions = detail::optionalStringArray(object, "conditions");
    formula.description = detail::requireString(object, "description");
    formula.alternativeOf = detail::optionalString(object, "alternativeOf");
    formula.note = detail::optionalString(object, "note");
    return formula;
}

// Only logs: the formulas stay in the list, and one with several malformed conditions gets a line
// for each.
void reportMalformedConditions(std::span<const Formula> formulas) {
    for (const Formula& formula : formulas) {
        if (!formula.conditions) {
            continue;
        }
        for (const std::string_view condition : formula.conditions->malformed()) {
            logLine("FORMULAS: formula \"{}\" ({}) is never applied: malformed condition \"{}\"",
                    formula.identifier, formula.latex, condition);
        }
    }
}

}  // namespace

std::vector<Formula> decodeFormulas(std::string json) {
    std::vector<Formula> formulas = detail::decodeArray<Formula>(std::move(json), decodeFormula);
    reportMalformedConditions(formulas);
    return formulas;
}

TavoFormula& TavoFormula::shared() {
    static TavoFormula catalogue;
    return catalogue;
}

void TavoFormula::loadFormulas(std::string_view topic) {
    const std::string_view name = formulaFileName(topic);
    const std::optional<std::filesystem::path> location =
        name.empty() ? std::nullopt : ResourceBundle::shared().path(name, "json");
    if (location) {
        if (const FormulaFileSnapshot* snapshot = heldSnapshot(snapshots_, name, *location)) {
            // The snapshot's own formulas where it has them, else copies made from its records.
            FormulaList loaded = snapshot->built.empty() ? FormulaList(formulasOf(*snapshot))
                                                         : FormulaList::viewing(snapshot->built);
            // Reported before `loaded` is moved away below; decodeFormulas does the same for a
            // parsed file, so a load reports once whichever way it takes.
            reportMalformedConditions(loaded);
            replaceFormulas(std::move(loaded), topic, snapshot->index);
            return;
        }
    }
    std::optional<std::string> content = location ? readFile(*location) : std::nullopt;
    if (!content) {
        logLine("FORMULAS: {} for topic \"{}\" (file \"{}\")",
                toString(FormulaError::configurationFailed), topic, name);
        return;
    }
    try {
        // decodeFormulas finishes or throws before replaceFormulas runs, so a rejected file leaves
        // the formulas, topic and index untouched.
        replaceFormulas(decodeFormulas(std::move(*content)), topic);
    } catch (const detail::DecodeError& error) {
        logLine("FORMULAS: {}.json rejected: {}", name, error.what());
    }
}

void TavoFormula::replaceFormulas(FormulaList loaded, std::string_view topic,
                                  const FormulaIndexData* builtIndex) {
    formulas = std::move(loaded);
    currentTopic = std::string(topic);
    // The old index goes even if the new list happens to have the same address and size, which
    // index() would take for unchanged.
    index_.reset();
    indexedData_ = nullptr;
    builtIndex_ = builtIndex;
    // Taken after the move, so that they describe the list now held; index() uses builtIndex_ only
    // while both still match.
    loadedData_ = formulas.data();
    loadedSize_ = formulas.size();
}

std::vector<Formula> TavoFormula::candidateFormulas(std::string_view subcategory,
                                                    std::string_view topic,
                                                    std::string_view searched,
                                                    const std::vector<std::string>& available) {
    std::vector<Formula> candidates;
    for (const Formula* formula : candidateFormulaRefs(subcategory, topic, searched, available)) {
        candidates.push_back(*formula);
    }
    return candidates;
}

std::vector<const Formula*> TavoFormula::candidateFormulaRefs(
    std::string_view subcategory, std::string_view topic, std::string_view searched,
    const std::vector<std::string>& available) {
    // Has to come first: it may load another topic, and rebuilding the index clears
    // lastMaskValid_, since the bits of a mask belong to one index's key table.
    const FormulaIndex& formulaIndex = indexOf(topic);
    const bool masked = formulaIndex.keys()->fitsMask();
    // With the givens as masks of key bits, whether a formula's givens are all available is one
    // test instead of a search of `available` per given key.
    if (masked && (!lastMaskValid_ || lastAvailable_ != available)) {
        lastMask_ = formulaIndex.maskOf(available);
        lastAvailable_ = available;
        lastMaskValid_ = true;
    }
    const uint64_t availableMask = lastMask_;
    const auto allAvailable = [&](size_t position) {
        if (masked) {
            // Leaves the givens that are missing: givens 0b0110 with 0b0010 available leave
            // 0b0100, so the formula is out; with 0b1110 available nothing is left and it passes.
            return (formulaIndex.givenMask(position) & ~availableMask) == 0;
        }
        return std::all_of(formulas[position].given.begin(), formulas[position].given.end(),
                           [&available](std::string_view key) {
                               return std::find(available.begin(), available.end(), key) !=
                                      available.end();
                           });
    };
    const FormulaPlace place = placeOf(subcategory, topic);
    std::vector<const Formula*> candidates;
    for (const size_t position : formulaIndex.computing(searched)) {
        const Formula& formula = formulas[position];
        if (place.holds(formula) && allAvailable(position)) {
            candidates.push_back(&formula);
        }
    }
    return candidates;
}

const FormulaIndex& TavoFormula::indexOf(std::string_view topic) {
    // A failed load keeps the old topic and formulas, so the index returned may be of another
    // topic, and the next call tries the load again. candidateFormulaRefs drops such formulas
    // through FormulaPlace::holds.
    if (formulas.empty() || !currentTopic || *currentTopic != topic) {
        loadFormulas(topic);
    }
    return index();
}

const FormulaIndex& TavoFormula::index() {
    if (!index_ || indexedData_ != formulas.data() || indexedSize_ != formulas.size()) {
        // The snapshot's ready index fits only the list it was loaded with; once `formulas` has
        // been replaced from outside, the index is built from the list itself.
        if (builtIndex_ && loadedData_ == formulas.data() && loadedSize_ == formulas.size()) {
            index_.emplace(*builtIndex_);
        } else {
            index_.emplace(formulas);
        }
        lastMaskValid_ = false;
        indexedData_ = formulas.data();
        indexedSize_ = formulas.size();
    }
    return *index_;
}

FormulaPlace TavoFormula::placeOf(std::string_view subcategory, std::string_view topic) {
    // Where all formulas share one place, the first speaks for the rest: a match spares holds its
    // text comparisons, while a mismatch leaves them to reject each formula.
    const bool everyFormula = index().onePlace() && formulas.front().subcategory == subcategory &&
                              formulas.front().topic == topic;
    return {subcategory, topic, everyFormula};
}

// Being const, this cannot build an index, so it uses one only if present and current, and
// otherwise scans the list. `formula` may be a copy kept elsewhere, hence the range test, with
// std::less because a plain < between unrelated pointers has no specified result. For &formulas[3]
// the distance from data() is 3, its position in the index.
std::vector<const Formula*> TavoFormula::alternativesOf(const Formula& formula) const {
    std::vector<const Formula*> alternatives;
    // A formula of the indexed file has them listed.
    const std::less<const Formula*> before;
    if (index_ && indexedData_ == formulas.data() && indexedSize_ == formulas.size() &&
        !before(&formula, formulas.data()) && before(&formula, formulas.data() + formulas.size())) {
        for (const uint32_t position :
             index_->alternatives(static_cast<size_t>(&formula - formulas.data()))) {
            alternatives.push_back(&formulas[position]);
        }
        return alternatives;
    }
    // Works for copies too: an alternative names its formula by identifier, so the address does
    // not matter.
    for (const Formula& candidate : formulas) {
        if (candidate.alternativeOf && *candidate.alternativeOf == formula.identifier.view()) {
            alternatives.push_back(&candidate);
        }
    }
    return alternatives;
}

}  // namespace tavo
