#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

namespace tavo {

// A formula's typeset text, kept from one step text to the next until the symbols are loaded
// again. A copy starts empty; uses from several threads take turns.
class StepTextCache {
  public:
    StepTextCache() = default;
    StepTextCache(const StepTextCache&) {}
    StepTextCache& operator=(const StepTextCache&) {
        const std::lock_guard lock(mutex_);
        typeset_.reset();
        return *this;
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
        // Written outside the lock, which a slow typesetting would hold up.
        std::string text = typeset();
        const std::lock_guard lock(mutex_);
        typeset_.emplace(symbolLoads, text);
        return text;
    }

  private:
    mutable std::mutex mutex_;
    mutable std::optional<std::pair<std::uint64_t, std::string>> typeset_;
};

}  // namespace tavo
