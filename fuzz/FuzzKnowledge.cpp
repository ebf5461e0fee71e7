// libFuzzer target for the knowledge files' reader: whatever a formula, symbol or unit file
// holds, decoding it ends with its records or a decode error, and never crashes, hangs or
// touches memory it does not own.

#include "knowledge/TavoFormula.hpp"
#include "knowledge/TavoFormulaSymbol.hpp"
#include "knowledge/TavoFormulaUnit.hpp"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    // The first byte picks the kind of file (formulas, symbols, units), the rest is its text.
    std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    try {
        switch (data[0] % 3) {
            case 0:
                (void)tavo::decodeFormulas(std::move(text));
                break;
            case 1:
                (void)tavo::decodeSymbols(std::move(text));
                break;
            default:
                (void)tavo::decodeUnits(std::move(text));
                break;
        }
    } catch (const std::exception&) {
        // A refused file is an expected outcome.
    }
    return 0;
}
