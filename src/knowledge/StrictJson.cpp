#include "knowledge/StrictJson.hpp"

// The reader scans strings and white space 16 bytes at a time where the processor has SSE2
// (every x86-64). This file is the library's only user.
#if defined(__SSE2__) && !defined(RAPIDJSON_SSE2)
#define RAPIDJSON_SSE2
#endif
#include <rapidjson/reader.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <optional>
#include <memory>
#include <system_error>
#include <vector>

namespace tavo::detail {
namespace {

// Whether the number a JSON number text stands for is below 1 in magnitude, by the decimal
// exponent of its first significant digit. Asked only of numbers that fit no double, where it
// tells a number too small from one too large.
bool belowOne(std::string_view text) {
    const std::size_t exponentStart = text.find_first_of("eE");
    long long exponent = 0;
    if (exponentStart != std::string_view::npos) {
        std::string_view digits = text.substr(exponentStart + 1);
        if (digits.starts_with('+')) {
            digits.remove_prefix(1);
        }
        // Beyond this the exponent's sign alone decides, and the sum below cannot overflow.
        constexpr long long decisive = 1'000'000'000'000;
        const auto [end, error] =
            std::from_chars(digits.data(), digits.data() + digits.size(), exponent);
        if (error != std::errc{} || exponent < -decisive || exponent > decisive) {
            return digits.starts_with('-');
        }
    }
    const std::string_view mantissa = text.substr(0, exponentStart);
    const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
    const std::size_t first = mantissa.find_first_of("123456789");
    if (first == std::string_view::npos) {
        return true;
    }
    const long long leading = first < point ? static_cast<long long>(point - first) - 1
                                            : -static_cast<long long>(first - point);
    return exponent + leading < 0;
}

// A JSON number text as the nearest double, the reading of the C library's strtod: a number
// too small for a double is zero of its sign, one too large has no value. An integer text
// such as "-0" is an integer first and so a positive zero.
std::optional<double> exactNumber(std::string_view text) {
    double value = 0;
    const char* last = text.data() + text.size();
    const auto [end, error] = std::from_chars(text.data(), last, value);
    if (error == std::errc::result_out_of_range && belowOne(text)) {
        return text.starts_with('-') ? -0.0 : 0.0;
    }
    if (error != std::errc{} || end != last) {
        return std::nullopt;
    }
    if (value == 0 && text.find_first_of(".eE") == std::string_view::npos) {
        return 0.0;
    }
    return value;
}

// Whether `text` is well-formed UTF-8 by Unicode's table of byte sequences: no overlong
// forms, no surrogates, nothing above U+10FFFF. Checked here once over the whole text: the
// reader's own check, character by character, costs more than the reading itself. Outside
// strings only ASCII is valid JSON anyway, so the verdict is the same.
bool isUtf8(std::string_view text) {
    const auto* byte = reinterpret_cast<const unsigned char*>(text.data());
    const auto* const end = byte + text.size();
    constexpr std::uint64_t highBits = 0x8080808080808080;
    while (byte != end) {
        if (end - byte >= 8) {
            std::uint64_t eight = 0;
            std::memcpy(&eight, byte, 8);
            if ((eight & highBits) == 0) {
                byte += 8;
                continue;
            }
        }
        const unsigned char lead = *byte;
        if (lead < 0x80) {
            ++byte;
            continue;
        }
        // The sequence's length and the range of its second byte, which rules out overlong
        // forms, surrogates and code points above U+10FFFF; later bytes are 80..BF.
        std::ptrdiff_t length = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            low = lead == 0xE0 ? 0xA0 : low;
            high = lead == 0xED ? 0x9F : high;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            low = lead == 0xF0 ? 0x90 : low;
            high = lead == 0xF4 ? 0x8F : high;
        } else {
            return false;
        }
        if (end - byte < length || byte[1] < low || byte[1] > high) {
            return false;
        }
        for (std::ptrdiff_t next = 2; next < length; ++next) {
            if (byte[next] < 0x80 || byte[next] > 0xBF) {
                return false;
            }
        }
        byte += length;
    }
    return true;
}

// Whether a decoded string holds a UTF-16 surrogate written out as UTF-8 (ED A0..BF ..): the
// reader writes a \u escape of a lone low surrogate so.
bool holdsSurrogate(std::string_view text) {
    for (std::size_t at = text.find('\xED'); at != std::string_view::npos;
         at = text.find('\xED', at + 1)) {
        if (at + 1 < text.size() && static_cast<unsigned char>(text[at + 1]) >= 0xA0) {
            return true;
        }
    }
    return false;
}

}  // namespace

// Builds values from the reader's events, adding the checks the reader leaves out: numbers
// arrive as their texts and are read exactly, strings are refused when they hold an escaped
// lone surrogate (looked for only in a text with \u escapes at all), and nesting is limited.
// Values wait on a stack until their array or object ends, then move side by side to the
// current block of values, or to a new one where they do not fit. Each child of a root of the
// expected kind (an element of an array, a member's value of an object) is handed out as soon
// as it is whole; then its values are dropped and the first block is used again. Returning
// false stops the reading with an error.
class ChildReader : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, ChildReader> {
  public:
    enum class Kind { other, array, object };
    using OnChild = std::function<void(std::string_view name, const JsonValue& value)>;

    static constexpr std::size_t maxDepth = 256;
    // An element of the formula file holds about 25 values.
    static constexpr std::size_t blockSize = 256;

    ChildReader(Kind expected, const OnChild& onChild, bool withEscapes)
        : expected_(expected), onChild_(onChild), withEscapes_(withEscapes) {
        pending_.reserve(64);
    }

    // Numbers are asked for as texts, so the reader sends no other number event.
    bool Default() { return false; }
    bool Null() { return push({}); }
    bool Bool(bool value) { return push(value); }
    bool RawNumber(const char* text, rapidjson::SizeType length, bool) {
        const std::optional<double> number = exactNumber({text, length});
        return number && push(*number);
    }
    bool String(const char* text, rapidjson::SizeType length, bool) {
        const std::string_view decoded(text, length);
        return wellFormed(decoded) && push(decoded);
    }
    bool Key(const char* text, rapidjson::SizeType length, bool copy) {
        if (!inStreamedRoot()) {
            return String(text, length, copy);
        }
        name_ = std::string_view(text, length);
        return wellFormed(name_);
    }
    bool StartObject() { return start(Kind::object); }
    bool EndObject(rapidjson::SizeType memberCount) {
        return end() || push(JsonValue::Object{close(std::size_t{memberCount} * 2)});
    }
    bool StartArray() { return start(Kind::array); }
    bool EndArray(rapidjson::SizeType elementCount) {
        return end() || push(JsonValue::Array{close(elementCount)});
    }

    Kind rootKind() const { return rootKind_; }
    // The first error of a child, once the reader has succeeded.
    const std::optional<DecodeError>& childError() const { return childError_; }

  private:
    // Directly inside a root whose children are handed out.
    bool inStreamedRoot() const { return depth_ == 1 && rootKind_ == expected_; }

    bool start(Kind kind) {
        if (depth_ == 0) {
            rootKind_ = kind;
        }
        return ++depth_ <= maxDepth;
    }

    // Whether this is the end of a streamed root, whose children are gone already.
    bool end() {
        if (!inStreamedRoot()) {
            return false;
        }
        --depth_;
        return true;
    }

    bool push(JsonValue::Content content) {
        pending_.emplace_back().content_ = content;
        if (inStreamedRoot()) {
            handOut(pending_.back());
            pending_.pop_back();
            blocks_.resize(std::min<std::size_t>(blocks_.size(), 1));
            left_ = blocks_.empty() ? 0 : firstBlockSize_;
            next_ = blocks_.empty() ? nullptr : blocks_.front().get();
        }
        return true;
    }

    void handOut(const JsonValue& child) {
        if (childError_) {
            return;
        }
        try {
            onChild_(name_, child);
        } catch (const DecodeError& error) {
            childError_ = error;
        }
    }

    // Moves the last `count` pending values to a block.
    JsonValue::Children close(std::size_t count) {
        --depth_;
        if (count > left_) {
            left_ = std::max(count, blockSize);
            if (blocks_.empty()) {
                firstBlockSize_ = left_;
            }
            blocks_.push_back(std::make_unique_for_overwrite<JsonValue[]>(left_));
            next_ = blocks_.back().get();
        }
        const auto first = pending_.end() - static_cast<std::ptrdiff_t>(count);
        const JsonValue::Children children{next_, static_cast<std::uint32_t>(count)};
        next_ = std::copy(first, pending_.end(), next_);
        left_ -= count;
        pending_.erase(first, pending_.end());
        return children;
    }

    bool wellFormed(std::string_view decoded) const {
        return !withEscapes_ || !holdsSurrogate(decoded);
    }

    Kind expected_;
    const OnChild& onChild_;
    std::optional<DecodeError> childError_;
    std::vector<std::unique_ptr<JsonValue[]>> blocks_;
    // The size of the first block, the one kept.
    std::size_t firstBlockSize_ = 0;
    JsonValue* next_ = nullptr;
    std::size_t left_ = 0;
    std::vector<JsonValue> pending_;
    std::size_t depth_ = 0;
    Kind rootKind_ = Kind::other;
    // The name of the root object's member being read.
    std::string_view name_;
    bool withEscapes_;
};

namespace {

void readChildren(std::string text, ChildReader::Kind expected, const ChildReader::OnChild& onChild,
                  const char* otherRoot) {
    // A UTF-8 byte order mark in front is no part of the JSON, and the in-place stream does
    // not skip it.
    const std::size_t start = std::string_view(text).starts_with("\xEF\xBB\xBF") ? 3 : 0;
    const std::string_view json = std::string_view(text).substr(start);
    // The reader ends the text at a zero byte, so what follows one is never JSON to check.
    if (!isUtf8(json.substr(0, json.find('\0')))) {
        throw DecodeError("not valid JSON");
    }
    const bool withEscapes = json.find("\\u") != std::string_view::npos;
    // The zero bytes end the text for the reader, and pad it for the reader's 16-byte scans,
    // which may look past the end of a string up to the next 16-byte boundary.
    text.append(16, '\0');
    rapidjson::InsituStringStream input(text.data() + start);
    ChildReader handler(expected, onChild, withEscapes);
    rapidjson::Reader reader;
    constexpr unsigned flags = rapidjson::kParseInsituFlag | rapidjson::kParseNumbersAsStringsFlag;
    if (reader.Parse<flags>(input, handler).IsError()) {
        throw DecodeError("not valid JSON");
    }
    if (handler.rootKind() != expected) {
        throw DecodeError(otherRoot);
    }
    if (handler.childError()) {
        throw *handler.childError();
    }
}

}  // namespace

void readArrayElements(std::string text,
                       const std::function<void(const JsonValue&)>& onElement) {
    readChildren(
        std::move(text), ChildReader::Kind::array,
        [&onElement](std::string_view, const JsonValue& element) { onElement(element); },
        "not a JSON array");
}

void readObjectMembers(
    std::string text,
    const std::function<void(std::string_view name, const JsonValue& value)>& onMember) {
    readChildren(std::move(text), ChildReader::Kind::object, onMember, "not a JSON object");
}

}  // namespace tavo::detail
