#include "gui/QtHost.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QThread>
#include <QTimer>
#include <functional>
#include <utility>

#include "ui/Controls.h"

namespace gui {

namespace {

// The object the wake-ups and the timers live on. A wake-up is queued by the method's
// name, so the call event is made and read inside Qt alone: our code reads nothing the
// posting thread wrote until it holds the queue's lock. (A queued lambda's captures are
// read by our code first, through Qt's own locks, which ThreadSanitizer cannot see.)
class HostContext : public QObject {
  Q_OBJECT

 public:
  explicit HostContext(std::function<void()> wake_up) : wake_up_(std::move(wake_up)) {}

  Q_INVOKABLE void wakeUp() { wake_up_(); }

 private:
  const std::function<void()> wake_up_;
};

}  // namespace

QtHost::QtHost() : context_(std::make_unique<HostContext>([this] { runPosted(); })) {
  ui::set_exception_reporter([this](const std::string& what) { reportException(what); });
}

QtHost::~QtHost() { ui::set_exception_reporter(nullptr); }

void QtHost::post(Task task) {
  std::scoped_lock lock(posted_mutex_);
  posted_.push_back(std::move(task));
  if (wake_up_pending_) return;
  wake_up_pending_ = true;
  [[maybe_unused]] const bool queued =
      QMetaObject::invokeMethod(context_.get(), "wakeUp", Qt::QueuedConnection);
  Q_ASSERT(queued);
}

void QtHost::runPosted() {
  {
    std::scoped_lock lock(posted_mutex_);
    // From here on a new task needs a new wake-up: a task that lets the events run
    // (process_events) must see the tasks posted after it, still in order.
    wake_up_pending_ = false;
  }
  for (;;) {
    Task task;
    {
      std::scoped_lock lock(posted_mutex_);
      if (posted_.empty()) return;
      task = std::move(posted_.front());
      posted_.pop_front();
    }
    ui::raise(task);
  }
}

bool QtHost::on_ui_thread() const { return QThread::currentThread() == context_->thread(); }

void QtHost::process_events() {
  QCoreApplication::processEvents();
  runPosted();
}

ui::Host::TimerId QtHost::start_timer(std::chrono::milliseconds interval, Task tick) {
  const TimerId id = ++last_timer_;
  auto* timer = new QTimer(context_.get());
  timer->setTimerType(Qt::PreciseTimer);
  timer->setInterval(interval);
  QObject::connect(timer, &QTimer::timeout, timer, [tick = std::move(tick)] { ui::raise(tick); });
  timers_[id] = timer;
  timer->start();
  return id;
}

ui::Host::TimerId QtHost::start_single_shot(std::chrono::milliseconds delay, Task task) {
  const TimerId id = ++last_timer_;
  auto* timer = new QTimer(context_.get());
  timer->setTimerType(Qt::PreciseTimer);
  timer->setSingleShot(true);
  timer->setInterval(delay);
  QObject::connect(timer, &QTimer::timeout, timer, [this, id, task = std::move(task)] {
    // Gone from the map before the task runs: the task may start timers of its own, and a
    // stop_timer of this id from now on is a no-op.
    const Task run = task;
    stop_timer(id);
    ui::raise(run);
  });
  timers_[id] = timer;
  timer->start();
  return id;
}

void QtHost::stop_timer(TimerId id) {
  const auto it = timers_.find(id);
  if (it == timers_.end()) return;
  // The timer may be stopping itself from its own tick: delete it once that has returned.
  it->second->stop();
  it->second->deleteLater();
  timers_.erase(it);
}

void QtHost::beep() {
  if (!on_ui_thread()) {
    post([this] { beep(); });
    return;
  }
  beeps_requested_.fetch_add(1);
  if (!beep_merger_.soundNow(BeepMerger::Clock::now())) return;
  beeps_sounded_.fetch_add(1);
  QApplication::beep();
}

bool QtHost::ask_yes_no(const std::string& text, const std::string& caption) {
  QMessageBox box(QMessageBox::Warning, QString::fromStdString(caption),
                  QString::fromStdString(text), QMessageBox::Yes | QMessageBox::No,
                  QApplication::activeWindow());
  box.setDefaultButton(QMessageBox::No);
  box.setEscapeButton(QMessageBox::No);
  box.setWindowModality(Qt::ApplicationModal);
  return box.exec() == QMessageBox::Yes;
}

std::optional<std::string> QtHost::ask_file_name(FileDialog kind, const std::string& caption,
                                                 const std::string& folder, const std::string& name) {
  const QString filter = QStringLiteral("Профили (*.json);;Все файлы (*)");
  const QString title = QString::fromStdString(caption);
  // A folder that does not exist yet leaves the dialog where it would open anyway.
  const QString start = QString::fromStdString(name.empty() ? folder : folder + "/" + name);
  const QString path = kind == FileDialog::Save
                           ? QFileDialog::getSaveFileName(QApplication::activeWindow(), title, start, filter)
                           : QFileDialog::getOpenFileName(QApplication::activeWindow(), title, start, filter);
  if (path.isEmpty()) return std::nullopt;
  return path.toStdString();
}

void QtHost::show_message(const std::string& text, const std::string& caption) {
  QMessageBox box(QMessageBox::Warning, QString::fromStdString(caption), QString::fromStdString(text),
                  QMessageBox::Ok, QApplication::activeWindow());
  box.setWindowModality(Qt::ApplicationModal);
  box.exec();
}

void QtHost::quit() {
  quit_requested_.store(true);
  // Queued, so that a request made before the loop runs still ends it once it does.
  post([] { QCoreApplication::exit(0); });
}

int QtHost::exec() {
  if (quit_requested_.load()) return 0;
  return QApplication::exec();
}

void QtHost::reportException(const std::string& what) {
  // Shown from the loop, never from inside the handler that failed or from another thread.
  post([this, what] { showException(what); });
}

void QtHost::showException(const std::string& what) {
  QMessageBox::critical(QApplication::activeWindow(), QCoreApplication::applicationName(),
                        QString::fromStdString(what));
}

}  // namespace gui

#include "QtHost.moc"
