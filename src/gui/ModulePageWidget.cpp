#include "gui/ModulePageWidget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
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

// The longest value a field of a page holds: a 32-character SSID. MAC addresses in every
// family's spelling, "255.255.255.255" and port numbers are all shorter.
constexpr const char* kLongestValue = "ZELPO-K-WAREHOUSE-SCALES-NET-042";

// Room for the longest value inside the field's frame and text margins.
void FitLongestValue(QWidget& widget) {
  const int text = widget.fontMetrics().horizontalAdvance(QString::fromLatin1(kLongestValue));
  if (auto* edit = qobject_cast<QLineEdit*>(&widget)) {
    // The frame and the line edit's own inner margin, on both sides.
    const QMargins margins = edit->textMargins();
    const int frame = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit);
    edit->setMinimumWidth(text + margins.left() + margins.right() + 2 * frame + 2 * 2 + 2);
  } else if (auto* combo = qobject_cast<QComboBox*>(&widget)) {
    // Lists are as wide as their longest item, whatever items they get later.
    combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  } else if (auto* label = qobject_cast<QLabel*>(&widget)) {
    label->setMinimumWidth(text + 2 * label->margin() + 2 * label->frameWidth() + 2);
  }
}

}  // namespace

void FillModulePage(QWidget& container, const ui::PageLayout& layout) {
  auto* columns = new QHBoxLayout(&container);
  // Tight margins: with every field at its longest value the widest page must still fit
  // a 1366-pixel screen.
  columns->setContentsMargins(4, 4, 4, 4);
  columns->setSpacing(6);
  for (const auto& group : layout.groups) {
    QWidget* frame = group.title.empty()
                         ? new QWidget(&container)
                         : new QGroupBox(QString::fromStdString(group.title), &container);
    auto* form = new QFormLayout(frame);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    for (const auto& row : group.rows) {
      QWidget* field = row.field ? FieldWidget(*row.field, frame) : nullptr;
      if (field != nullptr) FitLongestValue(*field);
      if (row.caption != nullptr) {
        form->addRow(makeWidget(*row.caption, frame), field);
      } else if (!row.caption_text.empty()) {
        form->addRow(new QLabel(QString::fromStdString(row.caption_text), frame), field);
      } else if (field != nullptr) {
        form->addRow(field);
      }
    }
    columns->addWidget(frame, 1, Qt::AlignTop);
  }
}

}  // namespace gui
