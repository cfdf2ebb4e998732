#pragma once

#include <QIcon>

#include <string_view>

// The pictures of Quillet's ribbon commands, drawn for large (32 x 32) and small (16 x 16)
// buttons, by the command's identifier ("ID_BUTTON_BARCODE"). A null icon for a command
// without a picture of its own.
QIcon RibbonIcon(std::string_view command);
