#include "gui/ModulePageWidget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include "gui/Binders.h"

namespace gui {

namespace {

// The bound widget of a control, by its kind.
QWidget* FieldWidget(ui::Control& control, QWidget* parent) {
  if (auto* edit = dynamic_cast<ui::Edit*>(&control)) return makeWidget(*edit, parent);
  if (auto* combo = dynamic_cast<ui::ComboBox*>(&control)) return makeWidget(*combo, parent);
  if (auto* check = dynamic_cast<ui::CheckBox*>(&control)) return makeWidget(*check, parent);
  if (auto* button = dynamic_cast<ui::Button*>(&control)) return makeWidget(*button, parent);
  if (auto* label = dynamic_cast<ui::Label*>(&control)) {
    QLabel* widget = makeWidget(*label, parent);
    widget->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return widget;
  }
  return nullptr;
}

}  // namespace

void FillModulePage(QWidget& container, const ui::PageLayout& layout) {
  auto* columns = new QHBoxLayout(&container);
  for (const auto& group : layout.groups) {
    QWidget* frame = group.title.empty()
                         ? new QWidget(&container)
                         : new QGroupBox(QString::fromStdString(group.title), &container);
    auto* form = new QFormLayout(frame);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    for (const auto& row : group.rows) {
      QWidget* field = row.field ? FieldWidget(*row.field, frame) : nullptr;
      if (row.caption != nullptr) {
        form->addRow(makeWidget(*row.caption, frame), field);
      } else if (field != nullptr) {
        form->addRow(field);
      }
    }
    columns->addWidget(frame, 1, Qt::AlignTop);
  }
}

}  // namespace gui
