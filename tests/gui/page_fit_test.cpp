// Every field of every module page holds its longest value whole, at the window's own size
// and the default font: a value cut at either end is a value the operator misreads.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabWidget>
#include <memory>
#include <string>

#include "FakePortSource.h"
#include "QtTestSupport.h"
#include "app/MainForm.h"
#include "app/Settings.h"
#include "gui/MainWindow.h"
#include "gui/QtHost.h"

namespace {

using gui_test::processUntil;
using testing_support::FakePortSource;

// The longest values the pages show: MACs as each family spells them, the widest address,
// a 32-character SSID, a port number.
const char* const kLongestValues[] = {
    "5C:CF:7F:A1:B2:C3", "5c:cf:7f:a1:b2:c3", "5CCF7FA1B2C3", "5C-CF-7F-A1-B2-C3",
    "0013A20040B2C3D4",  "255.255.255.255",   "ZELPO-K-WAREHOUSE-SCALES-NET-042",
    "65535",
};

// Width left for text inside a line edit: its contents less its text margins and the
// style's own inner margin (2 px a side in every Qt style).
int TextRoom(const QLineEdit& edit) {
  const QMargins m = edit.textMargins();
  return edit.contentsRect().width() - m.left() - m.right() - 2 * 2;
}

int ComboTextRoom(const QComboBox& combo) {
  QStyleOptionComboBox option;
  option.initFrom(&combo);
  option.editable = combo.isEditable();
  const QRect field = combo.style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                    QStyle::SC_ComboBoxEditField, &combo);
  return field.width();
}

// The longest value a field shows, by what it holds (its name tells).
QString LongestValueFor(const QObject& field) {
  const QString name = field.objectName();
  if (name.contains("Mac", Qt::CaseInsensitive) || name.contains("SSID_MAC")) return "5C:CF:7F:A1:B2:C3";
  if (name.contains("Address") || name.contains("Mask") || name.contains("Gateway")) {
    return "255.255.255.255";
  }
  if (name.contains("Port")) return "65535";
  return "ZELPO-K-WAREHOUSE-SCALES-NET-042";
}

TEST(ModulePages, EveryFieldHoldsItsLongestValueAtTheWindowsOwnSize) {
  gui::QtHost host;
  app::TProgramSettings settings;
  settings.ComPortNumber = 200;  // outside the port map: no device is touched
  auto form = std::make_unique<app::MainForm>(host, settings, std::make_unique<FakePortSource>(
                                                                  std::make_shared<FakePortSource::Data>()));
  auto window = std::make_unique<gui::MainWindow>(*form);
  window->show();
  ASSERT_TRUE(processUntil([&] { return window->isVisible(); }));
  const QRect screen(0, 0, 1366, 768);
  EXPECT_LE(window->width(), screen.width()) << "the window fits a 1366x768 screen";
  EXPECT_LE(window->minimumSizeHint().width(), screen.width());

  auto* tabs = window->findChild<QTabWidget*>("WIFI_ModulesTab");
  ASSERT_NE(tabs, nullptr);
  for (int page = 0; page < tabs->count(); ++page) {
    tabs->setCurrentIndex(page);
    QWidget* widget = tabs->widget(page);
    processUntil([] { return false; }, 30);  // let the page lay itself out
    const std::string name = tabs->tabText(page).toStdString();
    for (QLineEdit* edit : widget->findChildren<QLineEdit*>()) {
      if (!edit->isVisibleTo(widget)) continue;
      // Filled as the module fills it (the picture shows it), and every other long value too.
      edit->setText(LongestValueFor(*edit));
      EXPECT_LE(edit->fontMetrics().horizontalAdvance(edit->text()), TextRoom(*edit))
          << name << ": " << edit->objectName().toStdString();
      for (const char* value : kLongestValues) {
        const int needed = edit->fontMetrics().horizontalAdvance(QString::fromLatin1(value));
        EXPECT_LE(needed, TextRoom(*edit)) << name << ": " << edit->objectName().toStdString()
                                           << " cuts \"" << value << "\"";
      }
    }
    for (QComboBox* combo : widget->findChildren<QComboBox*>()) {
      if (!combo->isVisibleTo(widget)) continue;
      for (int item = 0; item < combo->count(); ++item) {
        const int needed = combo->fontMetrics().horizontalAdvance(combo->itemText(item));
        EXPECT_LE(needed, ComboTextRoom(*combo))
            << name << ": " << combo->objectName().toStdString() << " cuts \""
            << combo->itemText(item).toStdString() << "\"";
      }
    }
    for (QLabel* label : widget->findChildren<QLabel*>()) {
      // Value labels only: they are the ones that can be selected for copying.
      if (!label->isVisibleTo(widget) || !(label->textInteractionFlags() & Qt::TextSelectableByMouse)) continue;
      label->setText(LongestValueFor(*label));
      for (const char* value : kLongestValues) {
        const int needed = label->fontMetrics().horizontalAdvance(QString::fromLatin1(value));
        EXPECT_LE(needed, label->contentsRect().width() - 2 * label->margin())
            << name << ": " << label->objectName().toStdString() << " cuts \"" << value << "\"";
      }
    }
    processUntil([] { return false; }, 30);
    if (const char* dir = std::getenv("ZELPO_PAGE_SHOTS")) {
      window->grab().save(QString::fromUtf8(dir) + "/page-" + QString::number(page) + ".png");
    }
  }
  window.reset();
  form.reset();
}

}  // namespace
