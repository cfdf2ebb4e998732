#pragma once

class QWidget;

// Waits about milliseconds while the windows keep painting and answering: events are
// dispatched all along. Returns early, with false, when the window is closed meanwhile.
bool WaitPumping(int milliseconds, const QWidget* window = nullptr);
