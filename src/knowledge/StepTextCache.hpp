#pragma once

#include "knowledge/KeyReplacement.hpp"

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace tavo {

// What a formula's step texts reuse from one step to the next: the places of its keys, found on
// the first step, and its typeset text, which holds until the symbols are loaded again. A copy
// starts empty; uses from several threads take turns.
class StepTextCache {
  public:
    StepTextCache() = default;
    StepTextCache(const StepTextCache&) {}
    StepTextCache& operator=(const StepTextCache&) {
        const std::lock_guard lock(mutex_);
        places_.reset();
        typeset_.reset();
        return *this;
    }

    // The places in `text` of the keys `makeKeys()` gives; text and keys are the same at every
    // call.
    template <typename MakeKeys>
    const KeyPlaces& places(std::string_view text, MakeKeys makeKeys) const {
        const std::lock_guard lock(mutex_);
        if (!places_) {
            places_.emplace(text, makeKeys());
        }
        return *places_;
    }

    // The typeset text as `typeset()` writes it from the symbols of load number `symbolLoads`.
    template <typename Typeset>
    std::string typesetText(std::uint64_t symbolLoads, Typeset typeset) const {
        {
            const std::lock_guard lock(mutex_);
            if (typeset_ && typeset_->first == symbolLoads) {
                return typeset_->second;
            }
        }
        // Written outside the lock: writing it looks up the key places.
        std::string text = typeset();
        const std::lock_guard lock(mutex_);
        typeset_.emplace(symbolLoads, text);
        return text;
    }

  private:
    mutable std::mutex mutex_;
    mutable std::optional<KeyPlaces> places_;
    mutable std::optional<std::pair<std::uint64_t, std::string>> typeset_;
};

}  // namespace tavo
