#pragma once
// What a window leaves behind once it has closed and gone.

class QObject;

namespace kx::ui {

// Once the window and everything it owns are destroyed, drops the pictures
// the style drew for controls and kept for reuse, and gives the freed
// memory back to the system. A window that closes frees its lists, pictures
// and widgets, the most the user's work in it took; the pictures of its
// controls would otherwise stay in Qt's cache, which keeps them until it
// holds megabytes, and those of the windows still open are drawn again
// when they next paint.
void GiveMemoryBackWhenGone(QObject& window);

} // namespace kx::ui
