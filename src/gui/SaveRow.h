#pragma once

#include <QString>

#include "monitor/SaveCommand.h"

class QWidget;

namespace gui {

// A tool row with a "Сохранить…" button and the label that tells how the saving went; the
// button asks for the file with a file dialog over `window`. `suggestedName` takes the
// date and time as %1. More tools may be put into the row's horizontal layout.
QWidget* makeSaveRow(monitor::SaveCommand& save, QWidget& window, const QString& suggestedName);

}  // namespace gui
