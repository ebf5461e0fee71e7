// The number texts are written without string copies and without a format string; these cases
// compare them with straightforward versions that build the same texts from std::string pieces
// and fmt, one case table per function and a seeded sweep over many magnitudes.

#include "numbers/DecimalFormat.hpp"
#include "numbers/Digit.hpp"
#include "numbers/ScientificNotation.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace tavo {
namespace {

// The decimal text rounded as a string: shortest fixed text, split at the point, half to even.
std::string referenceFormatDecimal(double x, int maximumFractionDigits) {
    if (std::isnan(x)) {
        return "NaN";
    }
    if (std::isinf(x)) {
        return x > 0 ? "∞" : "-∞";
    }
    const size_t places = maximumFractionDigits > 0 ? static_cast<size_t>(maximumFractionDigits) : 0;
    std::vector<char> buffer(1100);
    const auto end =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), std::fabs(x),
                      std::chars_format::fixed)
            .ptr;
    const std::string text(buffer.data(), end);
    const size_t point = text.find('.');
    std::string integerPart = text.substr(0, point);
    std::string fractionPart = point == std::string::npos ? "" : text.substr(point + 1);
    const auto allZeros = [](const std::string& digits) {
        return digits.find_first_not_of('0') == std::string::npos;
    };
    if (fractionPart.size() > places) {
        const std::string dropped = fractionPart.substr(places);
        std::string kept = integerPart + fractionPart.substr(0, places);
        const bool roundUp =
            dropped[0] > '5' ||
            (dropped[0] == '5' && (!allZeros(dropped.substr(1)) || (kept.back() - '0') % 2 == 1));
        if (roundUp) {
            size_t index = kept.size();
            while (index > 0 && kept[index - 1] == '9') {
                kept[--index] = '0';
            }
            if (index == 0) {
                kept.insert(kept.begin(), '1');
            } else {
                ++kept[index - 1];
            }
        }
        integerPart = kept.substr(0, kept.size() - places);
        fractionPart = kept.substr(kept.size() - places);
    }
    while (!fractionPart.empty() && fractionPart.back() == '0') {
        fractionPart.pop_back();
    }
    const bool isZero = allZeros(integerPart) && fractionPart.empty();
    return (x < 0 && !isZero ? "-" : "") + integerPart +
           (fractionPart.empty() ? "" : "." + fractionPart);
}

std::string referenceFormatG(double x) {
    return fmt::format("{:g}", x);
}

bool referenceShowsPowerOfTen(double x, int fractionDigits) {
    if (!std::isfinite(x) || x == 0) {
        return false;
    }
    const double lastPlace = std::pow(10.0, -std::clamp(fractionDigits, 0, 300));
    return std::fabs(x) >= 1e12 || std::fabs(x) < std::min(lastPlace, 1e-4);
}

// Values where a fast path could part from the plain one: halves at and beyond the places,
// nines that carry, whole numbers at the edges of six digits, tiny and huge magnitudes, both
// zeros, subnormals and the special values.
const std::vector<double>& edgeValues() {
    static const std::vector<double> values{
        0.0, -0.0, 1.0, -1.0, 0.5, 1.5, 2.5, -2.5, 0.125, 0.135, 2.675, 1.005, 1.0000005,
        0.05, 0.0005, 0.00005, 9.5, 99.5, 9.995, 9.9999999, 999999.5, 999999.4999, 0.9999995,
        123456.0, 999999.0, 1000000.0, -999999.0, 1234567.0, 1e6 - 0.5, 100000.5, 1e-4,
        9.99999e-5, 1e-5, 5e-7, 1.5e-7, 1e-10, 1e-300, 5e-324, -5e-324,
        std::numeric_limits<double>::min(), 1e12, 1e12 - 0.5, 999999999999.995, 1e15, 1e16,
        9007199254740993.0, 1e21, 1e22, 1e300, std::numeric_limits<double>::max(),
        -std::numeric_limits<double>::max(), 1.0 / 3.0, 2.0 / 3.0, -2.0 / 3.0, 0.1 + 0.2,
        38.21321070173819, 81.78678929826181, 6.928203230275509, 17.320508075688775,
        4.330127018922194, 3.141592653589793, 2.718281828459045, 1234.5678, 0.045, 0.0451,
        std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
        std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::quiet_NaN(),
    };
    return values;
}

// A seeded mixture: short decimals (as typed), quotients of small whole numbers (as computed),
// and doubles of random bits over the whole range of exponents.
std::vector<double> sweepValues() {
    std::mt19937_64 random(20261216);
    std::vector<double> values;
    for (int index = 0; index < 250; ++index) {
        const auto small = static_cast<double>(random() % 2000001) - 1000000.0;
        values.push_back(small / std::pow(10.0, static_cast<double>(random() % 8)));
        values.push_back(small / static_cast<double>(random() % 997 + 1));
        values.push_back(std::ldexp(static_cast<double>(random() >> 11), static_cast<int>(random() % 200) - 150));
        values.push_back(std::bit_cast<double>(random()));
    }
    return values;
}

TEST(NumberText, DecimalTextAsTheStringRounding) {
    const std::array places{0, 1, 2, 3, 4, 6, 10, 15, 17};
    for (const std::vector<double>& values : {edgeValues(), sweepValues()}) {
        for (double x : values) {
            for (int digits : places) {
                ASSERT_EQ(formatDecimal(x, digits), referenceFormatDecimal(x, digits))
                    << fmt::format("{:.17g}", x) << " to " << digits;
            }
        }
    }
    EXPECT_EQ(formatDecimal(-1, -3), referenceFormatDecimal(-1, -3));
}

TEST(NumberText, GConversionAsFmtWritesIt) {
    for (const std::vector<double>& values : {edgeValues(), sweepValues()}) {
        for (double x : values) {
            ASSERT_EQ(formatG(x), referenceFormatG(x)) << fmt::format("{:.17g}", x);
        }
    }
}

TEST(NumberText, PowerOfTenFromTheSamePlaces) {
    const std::array places{-1, 0, 1, 2, 3, 4, 5, 10, 15, 22, 23, 40, 300, 301};
    std::vector<double> values = edgeValues();
    for (int exponent = -30; exponent <= 0; ++exponent) {
        const double power = std::pow(10.0, exponent);
        values.insert(values.end(), {power, std::nextafter(power, 0.0), std::nextafter(power, 1.0)});
    }
    for (double x : values) {
        for (int digits : places) {
            ASSERT_EQ(showsPowerOfTen(x, digits), referenceShowsPowerOfTen(x, digits))
                << fmt::format("{:.17g}", x) << " to " << digits;
        }
    }
}

// The step text of a digit: sign in front or kept in the parts, fractions, constants, units.
std::string referenceLatexText(const Digit& digit, std::string_view unit, bool keepSign,
                               int places) {
    const double v = digit.value().value_or(NAN);
    std::string r;
    if (!keepSign && v == 0) {
        r = "0";
    } else if (std::isinf(v)) {
        r = v > 0 ? "\\infty" : "-\\infty";
    } else {
        const double numerator = digit.z.value_or(NAN);
        if (!keepSign && ((numerator < 0 && digit.n > 0) || (numerator > 0 && digit.n < 0))) {
            r += "-";
        }
        std::string zt = stepNumberText(keepSign ? numerator : std::fabs(numerator), places);
        for (const NaturalConstant& constant : digit.zConstants) {
            zt = zt == "1" ? constant.latex : zt == "-1" ? "-" + constant.latex : zt + constant.latex;
        }
        const double shown =
            parseDouble(referenceFormatG(keepSign ? digit.n : std::fabs(digit.n))).value_or(NAN);
        std::string nt = stepNumberText(shown, places);
        for (const NaturalConstant& constant : digit.nConstants) {
            nt = nt == "1" ? constant.latex : nt == "-1" ? "-" + constant.latex : nt + constant.latex;
        }
        r += digit.n != 1 || !digit.nConstants.empty() ? "\\frac{" + zt + "}{" + nt + "}" : zt;
    }
    if (r.starts_with('-')) {
        r = "\\left(" + r + "\\right)";
    }
    return unit.empty() ? r : r + " " + std::string(unit);
}

TEST(NumberText, DigitTextAsBuiltFromPieces) {
    const std::vector<double> denominators{1, -1, -3, 0.5, 999999, 1234567, 1.0 / 3.0, -0.0};
    for (double z : edgeValues()) {
        for (double n : denominators) {
            for (const NaturalConstants& constants :
                 {NaturalConstants{}, NaturalConstants{NaturalConstant::pi()}}) {
                Digit digit;
                digit.z = z;
                digit.n = n;
                digit.zConstants = constants;
                for (bool keepSign : {false, true}) {
                    for (int places : {0, 10}) {
                        ASSERT_EQ(digit.latexText("cm", std::nullopt, keepSign, places),
                                  referenceLatexText(digit, "cm", keepSign, places))
                            << fmt::format("{:.17g} / {:.17g}", z, n) << " keepSign " << keepSign
                            << " places " << places;
                    }
                }
            }
        }
    }
}

}  // namespace
}  // namespace tavo
