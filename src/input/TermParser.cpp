/*
 * Reads a typed term by peeling it from the right: the text is split into code points, a closing
 * constant is cut off, then a closing letter variable, and what is left must be a plain decimal
 * number. The constant goes first because π and e would also count as letters. A failed stage
 * returns its error key at once, so the number is read only from a term that passed the earlier
 * checks.
 */
#include "input/TermParser.hpp"

#include <charconv>
#include <vector>

namespace tavo {
namespace {

struct CodePoint {
    char32_t value;
    std::string_view text;  // its UTF-8 bytes in the term
};

// Splits UTF-8 text into code points; a malformed byte stands for itself, so that it is refused
// later as a stray character.
std::vector<CodePoint> codePoints(std::string_view text) {
    std::vector<CodePoint> points;
    points.reserve(text.size());
    size_t position = 0;
    while (position < text.size()) {
        const auto lead = static_cast<unsigned char>(text[position]);
        size_t length = 1;
        char32_t value = lead;
        // The lead byte gives the length and the top bits of the value, and each continuation byte
        // adds six more. π is CF 80: 0xCF & 0x1F is 0x0F, which shifted left by six gives 0x3C0.
        if (lead >= 0xC0 && lead < 0xE0) {
            length = 2;
            value = lead & 0x1Fu;
        } else if (lead >= 0xE0 && lead < 0xF0) {
            length = 3;
            value = lead & 0x0Fu;
        } else if (lead >= 0xF0 && lead < 0xF8) {
            length = 4;
            value = lead & 0x07u;
        }
        // A stray continuation byte or an invalid lead byte is malformed on its own.
        bool wellFormed =
            position + length <= text.size() && !(lead >= 0x80 && lead < 0xC0) && lead < 0xF8;
        for (size_t i = 1; wellFormed && i < length; ++i) {
            const auto next = static_cast<unsigned char>(text[position + i]);
            wellFormed = (next & 0xC0u) == 0x80u;
            value = (value << 6) | (next & 0x3Fu);
        }
        // Only one byte is consumed on failure, so decoding resumes at the very next byte and an
        // intact character after a broken one is still found.
        if (!wellFormed) {
            length = 1;
            value = 0xFFFD;
        }
        points.push_back({value, text.substr(position, length)});
        position += length;
    }
    return points;
}

const std::string kWrongPosition = "naturalConstantInWrongPositionOfSubstring";
const std::string kParameterError = "inputParameterError";

// Removes `key` from the term: a term that is only the key (or its negative) keeps a 1.
std::string withoutKey(const std::string& term, std::string_view key) {
    // Turns "π" into "1" and "-π" into "-1". Cutting the key alone would leave "" or "-", which
    // has no digit and would be refused as a number.
    if (term == key || term == "-" + std::string(key)) {
        return term.substr(0, term.size() - key.size()) + "1";
    }
    std::string rest;
    size_t start = 0;
    // The key must not be empty, or the search would match at `start` for ever.
    for (size_t position = term.find(key); position != std::string::npos;
         position = term.find(key, start)) {
        rest.append(term, start, position - start);
        start = position + key.size();
    }
    rest.append(term, start, std::string::npos);
    return rest;
}

// A sign, then digits with at most one "."; at least one digit.
std::optional<double> readPlainNumber(std::string_view text) {
    // The sign is taken off here because std::from_chars does not accept a leading plus. The test
    // of text[1] refuses a second sign, as in "+-5", which the recursion alone would accept.
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        const bool negative = text.front() == '-';
        auto magnitude = readPlainNumber(text.substr(1));
        if (!magnitude || text.size() == 1 || text[1] == '+' || text[1] == '-') {
            return std::nullopt;
        }
        return negative ? -*magnitude : *magnitude;
    }
    int digits = 0;
    int points = 0;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            ++digits;
        } else if (c == '.') {
            ++points;
        } else {
            return std::nullopt;
        }
    }
    // "5." and ".5" pass, "." and "1.2.3" do not. As only digits and points get this far,
    // std::from_chars never meets an exponent, "inf" or "nan".
    if (digits == 0 || points > 1) {
        return std::nullopt;
    }
    std::string normalized(text);
    if (normalized.front() == '.') {
        normalized.insert(normalized.begin(), '0');
    }
    double value = 0;
    auto [end, error] =
        std::from_chars(normalized.data(), normalized.data() + normalized.size(), value);
    // A number too long for a double is refused rather than read as infinity.
    if (error != std::errc{} || end != normalized.data() + normalized.size()) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

bool isLetterCodePoint(char32_t c) {
    if (c < 0x80) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    }
    if (c < 0xC0 || c == 0xD7 || c == 0xF7 || c == 0xFFFD) {
        return false;  // Latin-1 punctuation and signs, × and ÷, malformed bytes
    }
    // Beyond ASCII the test works by exclusion: what lies outside these ranges counts as a letter.
    // With combining marks (U+0300 to U+036F) excluded, "a" followed by a mark has one letter that
    // is not last, so parseTerm refuses it.
    const bool symbolBlock = (c >= 0x2000 && c <= 0x2BFF) || (c >= 0x3000 && c <= 0x303F) ||
                             (c >= 0xFE30 && c <= 0xFE6F) || (c >= 0xFF00 && c <= 0xFF20) ||
                             (c >= 0x1F000 && c <= 0x1FAFF) || (c >= 0x0300 && c <= 0x036F);
    return !symbolBlock;
}

std::variant<ParsedTerm, std::string> parseTerm(std::string_view termText) {
    ParsedTerm parsed;
    std::string term(termText);

    std::vector<CodePoint> points = codePoints(term);
    int constantCount = 0;
    for (const CodePoint& point : points) {
        if (NaturalConstant::fromKey(point.text)) {
            ++constantCount;
        }
    }
    if (constantCount > 1) {
        return std::string("toManyNaturalConstantsInSubstring");
    }
    if (constantCount == 1) {
        // "1e5" ends here, since its e is a constant that is not the last character.
        if (!NaturalConstant::fromKey(points.back().text)) {
            return kWrongPosition;
        }
        parsed.constants.push_back(*NaturalConstant::fromKey(points.back().text));
        term = withoutKey(term, points.back().text);
        // Split again because the old points view the replaced text and still contain the
        // constant, which would be counted as a variable below.
        points = codePoints(term);
    }

    std::vector<CodePoint> letters;
    for (const CodePoint& point : points) {
        if (isLetterCodePoint(point.value)) {
            letters.push_back(point);
        }
    }
    if (letters.size() > 1) {
        return std::string("toManyVariablesInSubstring");
    }
    if (letters.size() == 1) {
        // With exactly one letter in the term, equal text means that the last code point is that
        // letter.
        if (points.back().text != letters.front().text) {
            return kWrongPosition;
        }
        // Copied before `term` is reassigned, as the letter is only a view into it.
        parsed.variable = std::string(letters.front().text);
        parsed.power = 1;
        term = withoutKey(term, parsed.variable);
    }

    const auto value = readPlainNumber(term);
    if (!value) {
        return kParameterError;
    }
    parsed.value = *value;
    return parsed;
}

}  // namespace tavo
