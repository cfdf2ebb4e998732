#pragma once

// Dalvex's start: the interface language and locale from the settings or the system, then the
// main window, run until the user closes it.
class CDalvexApp
{
public:
    // Needs a QApplication; returns the program's exit status.
    int Run();
};
