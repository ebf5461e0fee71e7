#pragma once

#include "platform/FileIdentity.hpp"

#include <map>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace tavo {

// A language's string table decoded when the program was built, with the exact text it was
// decoded from; taken instead of the file only while the file holds that text (see
// heldSnapshot).
struct StringTableSnapshot {
    std::string_view name;    // the language, e.g. "en"
    std::string_view source;  // the file's bytes
    std::span<const std::pair<std::string_view, std::string_view>> entries;  // in key order
    // The identity of the file the source was read from, when the program was built, where it
    // was taken (see the snapshot writer); null where the snapshot has no table of identities.
    const std::optional<FileIdentity>* identity = nullptr;
};

// The entries of a string table's text (an object of key -> text; of several entries with one
// key the last counts, values that are no text are passed over); throws detail::DecodeError
// where the text is no JSON object.
std::map<std::string, std::string, std::less<>> decodeStringTable(std::string json);

// The snapshots built into the program that links the generated table.
std::span<const StringTableSnapshot> builtInStringTableSnapshots();

}  // namespace tavo
