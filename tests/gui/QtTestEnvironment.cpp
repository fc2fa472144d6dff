// One QApplication for the whole test program, on the offscreen platform, so the GUI
// tests need no display.

#include <gtest/gtest.h>

#include <QApplication>
#include <QByteArray>
#include <memory>

namespace {

class QtEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    application_ = std::make_unique<QApplication>(argc_, argv_);
  }
  void TearDown() override { application_.reset(); }

 private:
  // QApplication keeps references to these for its whole life.
  int argc_ = 1;
  char name_[10] = "gui_tests";
  char* argv_[2] = {name_, nullptr};
  std::unique_ptr<QApplication> application_;
};

[[maybe_unused]] ::testing::Environment* const kQtEnvironment =
    ::testing::AddGlobalTestEnvironment(new QtEnvironment);

}  // namespace

// Qt is not built with ThreadSanitizer: its own locking (futex-based) is invisible to it,
// so the allocations Qt makes under that locking would be taken for races. Our code hands
// data between threads through its own std::mutex, which ThreadSanitizer does see.
extern "C" const char* __tsan_default_suppressions() {
  return "called_from_lib:libQt6Core.so.6\n"
         "called_from_lib:libQt6Gui.so.6\n"
         "called_from_lib:libQt6Widgets.so.6\n";
}
