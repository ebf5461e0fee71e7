/*
 * Maps a topic text to its resource names and keeps the decoded symbols of one topic for lookup. A
 * search asks holds first and calls loadSymbols only when another topic is needed; that call takes
 * a matching snapshot or else parses the JSON file. Symbols and currentTopic change together, so
 * the topic recorded is the one last loaded successfully. Failures are logged and not thrown, so a
 * caller notices them as a symbol that is not found.
 */
#include "knowledge/TavoFormulaSymbol.hpp"

#include "knowledge/HeldSnapshot.hpp"
#include "knowledge/JsonFields.hpp"
#include "knowledge/SymbolSnapshot.hpp"
#include "platform/Log.hpp"
#include "platform/ResourceBundle.hpp"

#include <algorithm>
#include <utility>

namespace tavo {

std::string_view toString(FormulaError error) {
    switch (error) {
        case FormulaError::configurationFailed:
            return "configurationFailed";
    }
    // Reached only by a value outside the enumerators; without it such a value would run off the
    // end of a function that must return something.
    return "configurationFailed";
}

const std::vector<TopicFiles>& topicTable() {
    static const std::vector<TopicFiles> table = {
        {"Arbitrary Triangle", "f_arbitraryTriangle", "s_arbitraryTriangle"},
        {"Circular Cone", "f_circularCone", "s_circularCone"},
        {"Frustum of a Cone", "f_frustumOfACone", "s_frustumOfACone"},
        {"Frustum of a Pyramid", "f_frustumOfAPyramid", "s_frustumOfAPyramid"},
        {"Isosceles triangle", "f_isoscelesTriangle", "s_isoscelesTriangle"},
        {"Pyramid", "f_pyramid", "s_pyramid"},
        {"Right Triangle", "f_rightTriangle", "s_rightTriangle"},
        {"Sphere", "f_sphereCalculator", "s_sphereCalculator"},
    };
    return table;
}

namespace {

// Null when no row matches exactly: "Right triangle" finds nothing because the row reads "Right
// Triangle". A pointer that is found stays valid, since the table is static and constant.
const TopicFiles* topicFiles(std::string_view topic) {
    const auto& table = topicTable();
    const auto found = std::find_if(table.begin(), table.end(),
                                    [topic](const TopicFiles& row) { return row.topic == topic; });
    return found == table.end() ? nullptr : &*found;
}

Symbol decodeSymbol(const detail::JsonValue& object) {
    Symbol symbol;
    symbol.category = detail::requireString(object, "category");
    symbol.subcategory = detail::requireString(object, "subcategory");
    symbol.topic = detail::requireString(object, "topic");
    symbol.key = detail::requireString(object, "key");
    symbol.latex = detail::requireString(object, "latex");
    symbol.name = detail::requireString(object, "name");
    symbol.unit = detail::requireString(object, "unit");
    // The one field that may be absent; the others are fetched as required strings.
    symbol.rules = detail::optionalNumberMap(object, "rules");
    return symbol;
}

}  // namespace

std::string_view formulaFileName(std::string_view topic) {
    const TopicFiles* files = topicFiles(topic);
    return files == nullptr ? std::string_view() : files->formulaFile;
}

std::string_view symbolFileName(std::string_view topic) {
    const TopicFiles* files = topicFiles(topic);
    return files == nullptr ? std::string_view() : files->symbolFile;
}

std::vector<Symbol> decodeSymbols(std::string json) {
    return detail::decodeArray<Symbol>(std::move(json), decodeSymbol);
}

TavoFormulaSymbol& TavoFormulaSymbol::shared() {
    static TavoFormulaSymbol catalogue;
    return catalogue;
}

void TavoFormulaSymbol::loadSymbols(std::string_view topic) {
    const std::string_view name = symbolFileName(topic);
    // An unknown topic has an empty file name and skips the bundle lookup, so it ends in the same
    // log line as an unreadable file.
    const std::optional<std::filesystem::path> location =
        name.empty() ? std::nullopt : ResourceBundle::shared().path(name, "json");
    if (location) {
        if (const SymbolFileSnapshot* snapshot = heldSnapshot(snapshots_, name, *location)) {
            symbols = symbolsOf(*snapshot);
            currentTopic = std::string(topic);
            return;
        }
    }
    std::optional<std::string> content = location ? readFile(*location) : std::nullopt;
    if (!content) {
        logLine("SYMBOLS: {} for topic \"{}\" (file \"{}\")",
                toString(FormulaError::configurationFailed), topic, name);
        return;
    }
    try {
        // Decoding throws before the assignment, so a rejected file leaves both the earlier
        // symbols and their topic in place.
        symbols = decodeSymbols(std::move(*content));
        currentTopic = std::string(topic);
        ++loads;
    } catch (const detail::DecodeError& error) {
        logLine("SYMBOLS: {}.json rejected: {}", name, error.what());
    }
}

bool TavoFormulaSymbol::holds(std::string_view topic) const {
    // An empty list never counts as held, so a topic whose file decodes to no symbols is loaded
    // again at each lookup.
    return !symbols.empty() && currentTopic && *currentTopic == topic;
}

std::optional<Symbol> TavoFormulaSymbol::findSymbol(std::string_view subcategory,
                                                    std::string_view topic, std::string_view key) {
    const Symbol* symbol = findSymbolRef(subcategory, topic, key);
    return symbol ? std::optional<Symbol>(*symbol) : std::nullopt;
}

const Symbol* TavoFormulaSymbol::findSymbolRef(std::string_view subcategory, std::string_view topic,
                                               std::string_view key) {
    // If this load fails, the symbols of the earlier topic are still searched; the comparison of
    // each symbol's own topic below keeps those of a different topic from matching.
    if (!holds(topic)) {
        loadSymbols(topic);
    }
    // The key first: it tells the symbols of a topic apart, mostly by its length alone.
    const auto found = std::find_if(symbols.begin(), symbols.end(), [&](const Symbol& symbol) {
        return symbol.key == key && symbol.subcategory == subcategory && symbol.topic == topic;
    });
    return found == symbols.end() ? nullptr : &*found;
}

}  // namespace tavo
