/*
 * Builds the save tool row: the SaveCommand's button and status label become widgets in a
 * horizontal layout, and the command is given a path chooser that opens a save dialog over
 * `window`. The chooser is taken back from the command when the row is destroyed, because it holds
 * a reference to the window.
 */
#include "gui/SaveRow.h"

#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "gui/Binders.h"

namespace gui {

QWidget* makeSaveRow(monitor::SaveCommand& save, QWidget& window, const QString& suggestedName) {
  auto* row = new QWidget(&window);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(4, 2, 4, 2);
  layout->addWidget(makeWidget(save.Button, row));
  QLabel* status = makeWidget(save.Status, row);
  status->setTextInteractionFlags(Qt::TextSelectableByMouse);
  layout->addWidget(status, 1);
  // The time stamp is read each time the chooser runs, not when the row is built, and fills %1 of
  // `suggestedName` through QString::arg.
  save.SetPathChooser([&window, suggestedName]() -> std::optional<std::string> {
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QString path = QFileDialog::getSaveFileName(
        &window, QString::fromStdString("Сохранить…"),
        QDir::home().filePath(suggestedName.arg(stamp)),
        QStringLiteral("Текст (*.txt);;Все файлы (*)"));
    // A cancelled dialog gives an empty path, which the command receives as no path at all.
    if (path.isEmpty()) return std::nullopt;
    return path.toStdString();
  });
  // The model outlives the window the chooser opens its dialog over.
  QObject::connect(row, &QObject::destroyed, [&save] { save.SetPathChooser({}); });
  return row;
}

}  // namespace gui
