/*
 * Decodes three kinds of remote JSON into typed values: the app catalogue, the promotions and the
 * video tutorial links. Each decoder walks its JSON from the outside in, checks the kind of a
 * value before reading it, and gives up at the first mismatch with a message that holds the path
 * to the faulty spot. MemberReader does this checking for the members of one object and is shared
 * by the catalogue and the promotions. Results are built in local values, so a caller gets a
 * complete value or none.
 */
#include "remote/AppMetaData.hpp"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>

namespace tavo {

namespace {

using Json = nlohmann::json;

// Reads one member of an object; each overload fails with a message naming the member.
class MemberReader {
  public:
    // Keeps references to the object and the error text, so both must outlive the reader. The
    // context is the path put in front of each message, such as "apps[2]".
    MemberReader(const Json& object, std::string context, std::string& error)
        : object_(object), context_(std::move(context)), error_(error) {}

    // Writes `out` only after both checks pass. An empty string is accepted, but null is not a
    // string and fails.
    bool text(const char* key, std::string& out) {
        const Json* member = required(key);
        if (member == nullptr || !expect(member->is_string(), key, "a string")) {
            return false;
        }
        out = member->get<std::string>();
        return true;
    }

    bool boolean(const char* key, bool& out) {
        const Json* member = required(key);
        if (member == nullptr || !expect(member->is_boolean(), key, "a boolean")) {
            return false;
        }
        out = member->get<bool>();
        return true;
    }

    // An absent or null member leaves `out` empty.
    bool optionalBoolean(const char* key, std::optional<bool>& out) {
        auto found = object_.find(key);
        if (found == object_.end() || found->is_null()) {
            return true;
        }
        if (!expect(found->is_boolean(), key, "a boolean")) {
            return false;
        }
        out = found->get<bool>();
        return true;
    }

    // A number written with a fraction, such as 3.0, is held as floating point and is refused even
    // though its value is whole.
    bool integer(const char* key, std::int64_t& out) {
        const Json* member = required(key);
        if (member == nullptr || !expect(member->is_number_integer(), key, "an integer")) {
            return false;
        }
        out = member->get<std::int64_t>();
        return true;
    }

    // Appends to `out` without clearing it and may leave the first items there when a later one
    // fails, so the caller must pass an empty list and drop it on failure. An empty array is
    // valid.
    bool textList(const char* key, std::vector<std::string>& out) {
        const Json* member = required(key);
        if (member == nullptr || !expect(member->is_array(), key, "an array of strings")) {
            return false;
        }
        for (const auto& item : *member) {
            if (!expect(item.is_string(), key, "an array of strings")) {
                return false;
            }
            out.push_back(item.get<std::string>());
        }
        return true;
    }

    bool textMap(const char* key, std::map<std::string, std::string>& out) {
        const Json* member = required(key);
        if (member == nullptr || !expect(member->is_object(), key, "an object of strings")) {
            return false;
        }
        for (const auto& [name, item] : member->items()) {
            if (!expect(item.is_string(), key, "an object of strings")) {
                return false;
            }
            out.emplace(name, item.get<std::string>());
        }
        return true;
    }

  private:
    // Finds a member that must be present and records the error when it is not. A null member
    // counts as present; the type check that follows in the callers rejects it. The pointer refers
    // into the object and is valid only while that object is unchanged.
    const Json* required(const char* key) {
        auto found = object_.find(key);
        if (found == object_.end()) {
            error_ = fmt::format("{}: the member \"{}\" is missing", context_, key);
            return nullptr;
        }
        return &*found;
    }

    // Returns the condition unchanged so that callers can chain it after the null check; the error
    // text is touched only on failure.
    bool expect(bool condition, const char* key, const char* what) {
        if (!condition) {
            error_ = fmt::format("{}: the member \"{}\" is not {}", context_, key, what);
        }
        return condition;
    }

    const Json& object_;
    std::string context_;
    std::string& error_;
};

// The index serves only the messages: a third app without its link gives `apps[2]: the member
// "appURL" is missing`.
std::optional<AppMetaData> decodeApp(const Json& json, std::size_t index, std::string& error) {
    std::string context = fmt::format("apps[{}]", index);
    if (!json.is_object()) {
        error = context + ": not an object";
        return std::nullopt;
    }
    AppMetaData app;
    MemberReader read(json, context, error);
    // The && chain stops at the first failing member, so the error describes that one and is not
    // overwritten by later reads. Every member here except isMultiApp is required.
    bool ok = read.textList("appIdentifiers", app.appIdentifiers) &&
              read.textMap("appName", app.appName) && read.text("appURL", app.appURL) &&
              read.text("appURLPro", app.appURLPro) && read.text("ratingURL", app.ratingURL) &&
              read.text("ratingURLPro", app.ratingURLPro) && read.text("storeURL", app.storeURL) &&
              read.text("storeURLPro", app.storeURLPro) &&
              read.optionalBoolean("isMultiApp", app.isMultiApp) &&
              read.boolean("shouldShow", app.shouldShow) &&
              read.integer("calculationsUntilInterstitial", app.calculationsUntilInterstitial);
    if (!ok) {
        return std::nullopt;
    }
    return app;
}

}  // namespace

// The code is matched exactly, so "pt-BR" does not find a "pt" entry. An entry that exists but is
// empty is returned as it is, without falling back to English.
std::string AppMetaData::name(std::string_view languageCode) const {
    if (auto found = appName.find(std::string(languageCode)); found != appName.end()) {
        return found->second;
    }
    if (auto english = appName.find("en"); english != appName.end()) {
        return english->second;
    }
    return {};
}

bool AppMetaData::hasIdentifier(std::string_view bundleIdentifier) const {
    return std::find(appIdentifiers.begin(), appIdentifiers.end(), bundleIdentifier) !=
           appIdentifiers.end();
}

// Also copes with the discarded value that a failed parse without exceptions yields: it is not an
// object and is refused at once.
std::optional<AllAppMetaData> decodeAllAppMetaData(const Json& json, std::string& error) {
    if (!json.is_object()) {
        error = "apps: not an object";
        return std::nullopt;
    }
    auto list = json.find("apps");
    if (list == json.end() || !list->is_array()) {
        error = "apps: the member \"apps\" is missing or not an array";
        return std::nullopt;
    }
    AllAppMetaData all;
    for (std::size_t index = 0; index < list->size(); ++index) {
        // One bad app rejects the whole catalogue, so nobody works with a list that silently lacks
        // entries.
        auto app = decodeApp((*list)[index], index, error);
        if (!app) {
            return std::nullopt;
        }
        all.apps.push_back(std::move(*app));
    }
    return all;
}

std::optional<TavoAds> decodeTavoAds(const Json& json, std::string& error) {
    if (!json.is_object()) {
        error = "ads: not an object";
        return std::nullopt;
    }
    TavoAds ads;
    // Group names are data, not fixed members, so any name is accepted and becomes a key. A group
    // with an empty array stays in the result with no entries.
    for (const auto& [group, list] : json.items()) {
        if (!list.is_array()) {
            error = fmt::format("ads[{}]: not an array", group);
            return std::nullopt;
        }
        std::vector<TavoAdData> entries;
        for (std::size_t index = 0; index < list.size(); ++index) {
            const Json& item = list[index];
            std::string context = fmt::format("ads[{}][{}]", group, index);
            if (!item.is_object()) {
                error = context + ": not an object";
                return std::nullopt;
            }
            TavoAdData ad;
            MemberReader read(item, context, error);
            if (!read.text("imageName", ad.imageName) ||
                !read.text("linkingString", ad.linkingString) ||
                !read.text("discountNumber", ad.discountNumber)) {
                return std::nullopt;
            }
            entries.push_back(std::move(ad));
        }
        ads.emplace(group, std::move(entries));
    }
    return ads;
}

std::optional<VideoTutorials> decodeVideoTutorials(const Json& json, std::string& error) {
    if (!json.is_object()) {
        error = "videoTutorials: not an object";
        return std::nullopt;
    }
    VideoTutorials tutorials;
    for (const auto& [appKey, languages] : json.items()) {
        if (!languages.is_object()) {
            error = fmt::format("videoTutorials[{}]: not an object", appKey);
            return std::nullopt;
        }
        for (const auto& [language, links] : languages.items()) {
            std::vector<std::string> texts;
            // The array test is needed besides the string test: iterating a JSON object visits its
            // values, so {"a": "x"} would pass the second test alone.
            bool valid =
                links.is_array() && std::all_of(links.begin(), links.end(),
                                                [](const Json& link) { return link.is_string(); });
            if (!valid) {
                error = fmt::format("videoTutorials[{}][{}]: not an array of strings", appKey,
                                    language);
                return std::nullopt;
            }
            for (const auto& link : links) {
                texts.push_back(link.get<std::string>());
            }
            tutorials[appKey].emplace(language, std::move(texts));
        }
        // The inner loop creates the app's entry only when there is a language. This adds an empty
        // entry for an app such as {"calc": {}} and leaves an existing one untouched.
        tutorials.try_emplace(appKey);
    }
    return tutorials;
}

}  // namespace tavo
