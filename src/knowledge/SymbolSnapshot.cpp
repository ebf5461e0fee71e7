/*
 * Copies a snapshot's constant records into Symbol objects, one per record and in the same order.
 */
#include "knowledge/SymbolSnapshot.hpp"

namespace tavo {

std::vector<Symbol> symbolsOf(const SymbolFileSnapshot& snapshot) {
    std::vector<Symbol> symbols;
    symbols.reserve(snapshot.symbols.size());
    for (const SymbolRecord& record : snapshot.symbols) {
        Symbol& symbol = symbols.emplace_back();
        symbol.category = record.category;
        symbol.subcategory = record.subcategory;
        symbol.topic = record.topic;
        symbol.key = record.key;
        symbol.latex = record.latex;
        symbol.name = record.name;
        symbol.unit = record.unit;
        // The flag decides, not the length of the span: hasRules with no entries gives an empty
        // rule set rather than an absent one.
        if (record.hasRules) {
            symbol.rules.emplace();
            for (const auto& [key, value] : record.rules) {
                symbol.rules->insert_or_assign(std::string(key), value);
            }
        }
    }
    return symbols;
}

}  // namespace tavo
