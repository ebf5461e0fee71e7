#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavo {

// A named constant that may stand in a typed number, kept symbolic in the LaTeX.
struct NaturalConstant {
    std::string key;    // the character as typed ("π" or "e")
    std::string latex;  // how it is written in LaTeX
    double value = 0;

    bool operator==(const NaturalConstant&) const = default;

    static NaturalConstant pi();
    static NaturalConstant e();

    // The recognised constants in the order the input parser looks for them, π first.
    static const std::vector<NaturalConstant>& all();

    // The constant typed as `key`, if there is one.
    static std::optional<NaturalConstant> fromKey(std::string_view key);
};

using NaturalConstants = std::vector<NaturalConstant>;

// A plain fraction of the number vocabulary shared with the product's calculators.
struct Fraction {
    std::optional<double> z;
    double n = 1;

    bool operator==(const Fraction&) const = default;
};

}  // namespace tavo
