#pragma once

#include "core/ByteLock.hpp"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

namespace tavo {

// A formula's typeset text, kept from one step text to the next until the symbols are loaded
// again. A copy starts empty; uses from several threads take turns. Only the few formulas a
// calculation takes are typeset, so the text lies on the heap and an empty cache is small.
class StepTextCache {
  public:
    StepTextCache() = default;
    StepTextCache(const StepTextCache&) {}
    StepTextCache& operator=(const StepTextCache&) {
        const std::lock_guard lock(lock_);
        typeset_.reset();
        return *this;
    }

    // The typeset text as `typeset()` writes it from the symbols of load number `symbolLoads`.
    template <typename Typeset>
    std::string typesetText(std::uint64_t symbolLoads, Typeset typeset) const {
        {
            const std::lock_guard lock(lock_);
            if (typeset_ && typeset_->first == symbolLoads) {
                return typeset_->second;
            }
        }
        // Written outside the lock, which a slow typesetting would hold up.
        std::string text = typeset();
        auto kept =
            std::make_unique<const std::pair<std::uint64_t, std::string>>(symbolLoads, text);
        const std::lock_guard lock(lock_);
        typeset_ = std::move(kept);
        return text;
    }

  private:
    mutable ByteLock lock_;
    mutable std::unique_ptr<const std::pair<std::uint64_t, std::string>> typeset_;
};

}  // namespace tavo
