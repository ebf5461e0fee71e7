/*
 * Builds π and e and finds them by their exact key.
 */
#include "numbers/NaturalConstant.hpp"

namespace tavo {

NaturalConstant NaturalConstant::pi() {
    return {"π", "\\pi", 3.141592653589793};
}

NaturalConstant NaturalConstant::e() {
    return {"e", "e", 2.718281828459045};
}

const std::vector<NaturalConstant>& NaturalConstant::all() {
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // returned reference.
    static const std::vector<NaturalConstant> constants{pi(), e()};
    return constants;
}

std::optional<NaturalConstant> NaturalConstant::fromKey(std::string_view key) {
    for (const NaturalConstant& constant : all()) {
        if (constant.key == key) {
            return constant;
        }
    }
    return std::nullopt;
}

}  // namespace tavo
