/*
 * Parses a property list with libplist and rebuilds its tree as JSON by recursion. The parsed tree
 * has one owner at the top, and the nodes visited below are only borrowed from it. The first value
 * that cannot be converted ends the whole conversion: its message travels up through the shared
 * error string, and no partial result is returned.
 */
#include "platform/PropertyList.hpp"

#include <plist/plist.h>

#include <cstdlib>
#include <limits>
#include <memory>

namespace tavo {

namespace {

// Frees a node together with all its children, so only the root may be given to it.
struct PlistDeleter {
    void operator()(plist_t node) const { plist_free(node); }
};

// Strings handed out by libplist are malloc'ed.
struct CharDeleter {
    void operator()(char* text) const { std::free(text); }
};
using OwnedText = std::unique_ptr<char, CharDeleter>;

// Nesting deeper than this is refused rather than risking the stack on hostile input.
constexpr int maximumDepth = 64;

// Converts one node and, through itself, everything under it. An absent result means that error
// has been set, so callers pass the failure on without a message of their own.
std::optional<nlohmann::json> toJson(plist_t node, int depth, std::string& error) {
    // The root is at depth 0, so a value at depth 64 is still converted and one at 65 is refused.
    if (depth > maximumDepth) {
        error = "property list nested too deeply";
        return std::nullopt;
    }
    switch (plist_get_node_type(node)) {
        case PLIST_BOOLEAN: {
            std::uint8_t value = 0;
            plist_get_bool_val(node, &value);
            return nlohmann::json(value != 0);
        }
        case PLIST_UINT: {
            // This libplist keeps negative integers as their two's complement.
            std::uint64_t value = 0;
            plist_get_uint_val(node, &value);
            // The cast restores the sign: a stored value with all 64 bits set comes out as -1.
            return nlohmann::json(static_cast<std::int64_t>(value));
        }
        case PLIST_REAL: {
            double value = 0;
            plist_get_real_val(node, &value);
            return nlohmann::json(value);
        }
        case PLIST_STRING: {
            char* raw = nullptr;
            plist_get_string_val(node, &raw);
            // Takes ownership at once, so the copy made below cannot leak the C string.
            OwnedText text(raw);
            return nlohmann::json(text ? std::string(text.get()) : std::string());
        }
        case PLIST_ARRAY: {
            nlohmann::json items = nlohmann::json::array();
            std::uint32_t size = plist_array_get_size(node);
            for (std::uint32_t index = 0; index < size; ++index) {
                auto item = toJson(plist_array_get_item(node, index), depth + 1, error);
                if (!item) {
                    return std::nullopt;
                }
                items.push_back(std::move(*item));
            }
            return items;
        }
        case PLIST_DICT: {
            nlohmann::json members = nlohmann::json::object();
            plist_dict_iter iterator = nullptr;
            plist_dict_new_iter(node, &iterator);
            // The iterator is malloc'ed as well and must be freed on the early return too.
            std::unique_ptr<void, decltype(&std::free)> ownedIterator(iterator, &std::free);
            while (true) {
                char* rawKey = nullptr;
                plist_t value = nullptr;
                plist_dict_next_item(node, iterator, &rawKey, &value);
                OwnedText key(rawKey);
                // A null value marks the end of the dictionary; the loop has no count to go by.
                if (value == nullptr) {
                    break;
                }
                auto member = toJson(value, depth + 1, error);
                if (!member) {
                    return std::nullopt;
                }
                // Assigning by key means that a repeated key keeps its last value.
                members[key ? key.get() : ""] = std::move(*member);
            }
            return members;
        }
        default:
            error = "property list value has no JSON form";
            return std::nullopt;
    }
}

}  // namespace

PropertyListResult propertyListDictionaryToJson(std::string_view content) {
    // The parser takes a 32-bit length. Without this limit, content of 4 GiB plus 10 bytes would
    // be passed on as 10 bytes.
    if (content.empty() || content.size() > std::numeric_limits<std::uint32_t>::max()) {
        return {std::nullopt, "not a property list"};
    }
    plist_t raw = nullptr;
    plist_from_memory(content.data(), static_cast<std::uint32_t>(content.size()), &raw);
    std::unique_ptr<void, PlistDeleter> root(raw);
    // The parser's return code is not needed: raw stays null when nothing could be parsed.
    if (!root) {
        return {std::nullopt, "not a property list"};
    }
    if (plist_get_node_type(root.get()) != PLIST_DICT) {
        return {std::nullopt, "the top level of the property list is not a dictionary"};
    }
    std::string error;
    auto json = toJson(root.get(), 0, error);
    return {std::move(json), std::move(error)};
}

}  // namespace tavo
