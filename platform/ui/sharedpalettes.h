#pragma once
// One palette object for each set of colours drawn with. A style names the
// pictures it keeps after the identity of the palette it draws with, not its
// colours, and Qt's picture cache keeps every name it was ever given until
// the same name is asked for again. A window that sets its own colours gets
// a palette of its own, so each new window (and each focus change that
// recolours a view) would leave its names behind for good; drawing with the
// one palette of those colours makes the names repeat instead.

#include <QPalette>

#include <vector>

namespace kx::ui {

class TSharedPalettes {
public:
    // The palette kept for palette's colours; palette itself, kept, when
    // none has them yet.
    const QPalette& Shared(const QPalette& palette);
    int Count() const { return static_cast<int>(palettes_.size()); }

private:
    struct Seen {
        qint64 Key = 0;
        std::size_t Index = 0;
    };
    std::size_t IndexOf(const QPalette& palette);

    std::vector<QPalette> palettes_;
    // Palettes met before, by identity, so that a palette's colours are
    // compared once only.
    std::vector<Seen> seen_;
};

} // namespace kx::ui
