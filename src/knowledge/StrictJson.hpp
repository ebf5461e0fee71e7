#pragma once

// The reader scans strings and white space 16 bytes at a time where the processor has SSE2
// (every x86-64). Set here, before the library's only inclusion, so that all its users agree.
#if defined(__SSE2__) && !defined(RAPIDJSON_SSE2)
#define RAPIDJSON_SSE2
#endif
#include <rapidjson/document.h>

#include <stdexcept>
#include <string>
#include <string_view>

// Reading of the knowledge base's JSON files. They are read with RapidJSON rather than the
// general JSON library of the rest of the program: its document model costs several times as
// much to build, and the formula file is read on every start.
namespace tavo::detail {

struct DecodeError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

using JsonValue = rapidjson::Value;

// One JSON text read strictly: RFC 8259 (UTF-8 checked, no comments, no trailing commas,
// nothing after the value; a byte order mark in front is skipped), numbers read exactly and
// refused when too large for a double. The strings are decoded in place in the text, which the
// document keeps: passing it in by move saves a copy of a large file.
class JsonDocument {
  public:
    // Throws DecodeError("not valid JSON").
    explicit JsonDocument(std::string text);
    // The document's strings point into its text.
    JsonDocument(const JsonDocument&) = delete;
    JsonDocument& operator=(const JsonDocument&) = delete;

    const JsonValue& root() const { return document_; }

  private:
    std::string text_;
    rapidjson::Document document_;
};

}  // namespace tavo::detail
