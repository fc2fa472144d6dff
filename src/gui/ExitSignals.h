#pragma once

#include <QObject>
#include <functional>

class QSocketNotifier;

namespace gui {

// SIGINT and SIGTERM as events of the loop: the handler runs on the UI thread, where it
// can end the loop and let the program take its normal way out.
class ExitSignals : public QObject {
  Q_OBJECT

 public:
  // Blocks both signals for the calling thread and every thread it starts afterwards;
  // call it first thing in main, before any thread exists.
  static void block();

  explicit ExitSignals(std::function<void()> onSignal);
  ~ExitSignals() override;

 private:
  void drain();

  int fd_ = -1;
  QSocketNotifier* notifier_ = nullptr;
  std::function<void()> on_signal_;
};

}  // namespace gui
