#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>

// Reading of the knowledge base's JSON files and the string tables. They are read with RapidJSON's reader rather than
// the general JSON library of the rest of the program, whose document model costs several times
// as much to build, and these files are read on every start. Only the reader is used, with
// the strings decoded in place: that path never touches its internal stack, whose first use in
// the library's 1.1.0 release is undefined behaviour (pointer arithmetic on null). The values
// are kept in a small value model of our own instead of the library's document, which starts
// with such a stack.
namespace tavo::detail {

struct DecodeError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// One value of a JSON text. A string points into the text, an array or object into the
// reader's blocks of values, so a value lives as long as the reading hands it out.
class JsonValue {
  public:
    // A null.
    JsonValue() = default;

    bool isNull() const { return std::holds_alternative<std::monostate>(content_); }
    bool isNumber() const { return std::holds_alternative<double>(content_); }
    bool isString() const { return std::holds_alternative<std::string_view>(content_); }
    bool isArray() const { return std::holds_alternative<Array>(content_); }
    bool isObject() const { return std::holds_alternative<Object>(content_); }

    // Each only for a value of its type.
    double number() const { return std::get<double>(content_); }
    std::string_view text() const { return std::get<std::string_view>(content_); }
    std::span<const JsonValue> elements() const;
    // The members of an object in the order of the text, each a name (a string) followed by
    // its value.
    std::span<const JsonValue> members() const;

  private:
    friend class ChildReader;
    // An array's or object's values, an object's names among them.
    struct Children {
        const JsonValue* first = nullptr;
        std::uint32_t count = 0;
    };
    struct Array : Children {};
    struct Object : Children {};
    using Content = std::variant<std::monostate, bool, double, std::string_view, Array, Object>;

    Content content_;
};

// One JSON text read strictly: RFC 8259 (UTF-8 checked, no comments, no trailing commas,
// nothing after the value; a byte order mark in front is skipped), numbers read exactly and
// refused when too large for a double, arrays and objects nested at most 256 deep (the reader
// goes down them by recursion). The root must be an array; each of its elements goes to
// `onElement` as soon as it ends and lives only for that call, so the values of the whole file
// are never held at once: the formula file is read on every start, and every page of memory a
// short process touches costs time. The strings are decoded in place in the text: passing it
// in by move saves a copy of a large file.
// Throws DecodeError("not valid JSON") or, for a valid text of another root, DecodeError("not
// a JSON array"). A DecodeError that `onElement` throws stops the handing out of elements, and
// is thrown again once the rest of the text has proved valid JSON.
void readArrayElements(std::string text,
                       const std::function<void(const JsonValue&)>& onElement);

// The same for a root object, each member handed out with its name as the text writes it: of
// several with one name each comes, in order. Throws DecodeError("not a JSON object") for a
// valid text of another root.
void readObjectMembers(
    std::string text,
    const std::function<void(std::string_view name, const JsonValue& value)>& onMember);

inline std::span<const JsonValue> JsonValue::elements() const {
    const Children& array = std::get<Array>(content_);
    return {array.first, array.count};
}

inline std::span<const JsonValue> JsonValue::members() const {
    const Children& object = std::get<Object>(content_);
    return {object.first, object.count};
}

}  // namespace tavo::detail
