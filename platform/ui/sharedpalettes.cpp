#include "platform/ui/sharedpalettes.h"

#include <algorithm>

namespace kx::ui {
namespace {

// A program uses a few dozen sets of colours; more means colours are made
// up as it runs, and the store starts again rather than grow.
constexpr std::size_t kMostPalettes = 64;
constexpr std::size_t kMostSeen = 256;

bool SameColours(const QPalette& a, const QPalette& b) {
    return a == b && a.resolveMask() == b.resolveMask();
}

} // namespace

const QPalette& TSharedPalettes::Shared(const QPalette& palette) {
    return palettes_[IndexOf(palette)];
}

std::size_t TSharedPalettes::IndexOf(const QPalette& palette) {
    const qint64 key = palette.cacheKey();
    const auto seen =
        std::find_if(seen_.begin(), seen_.end(), [key](const Seen& s) { return s.Key == key; });
    if (seen != seen_.end())
        return seen->Index;
    auto kept = std::find_if(palettes_.begin(), palettes_.end(),
                             [&palette](const QPalette& p) { return SameColours(p, palette); });
    if (kept == palettes_.end()) {
        if (palettes_.size() >= kMostPalettes) {
            palettes_.clear();
            seen_.clear();
        }
        palettes_.push_back(palette);
        kept = palettes_.end() - 1;
    }
    if (seen_.size() >= kMostSeen)
        seen_.clear();
    const auto index = static_cast<std::size_t>(kept - palettes_.begin());
    seen_.push_back({key, index});
    return index;
}

} // namespace kx::ui
