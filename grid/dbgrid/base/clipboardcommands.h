#pragma once
// The clipboard commands the grid's edit actions run on its selection: the
// grid's export unit provides them when the grid library starts, and the
// clipboard format of the library's own cell data.

#include <functional>

namespace kx {

class TCustomDBGridX;

// The flag asks for the whole grid instead of the selection.
struct TGridClipboardCommands {
    std::function<void(TCustomDBGridX* grid, bool wholeGrid)> Copy;
    std::function<void(TCustomDBGridX* grid, bool wholeGrid)> Paste;
    std::function<void(TCustomDBGridX* grid, bool wholeGrid)> Cut;
    std::function<void(TCustomDBGridX* grid, bool wholeGrid)> Delete;
};
inline TGridClipboardCommands GridClipboardCommands;

// The clipboard's format of the grid library's own cell data.
inline constexpr const char* GridClipboardMimeType = "application/x-kx-vcldbif";

} // namespace kx
