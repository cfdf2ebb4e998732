#pragma once

#include <QIcon>

// The pictures of Dalvex's toolbar buttons and its window, drawn at 32 x 32 pixels.
enum class DalvexPicture { Import, Export, Download, New, Add, Delete, Setting, Language, Program };

QIcon DalvexIcon(DalvexPicture picture);
