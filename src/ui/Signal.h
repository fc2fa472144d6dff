#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace ui {

// A list of callbacks on the UI thread. Connections are removed by the returned
// Connection going out of scope, so a binder that dies never leaves a dangling slot.
template <typename... Args>
class Signal {
 public:
  using Slot = std::function<void(Args...)>;

  class Connection {
   public:
    Connection() = default;
    Connection(std::weak_ptr<std::vector<std::pair<int, Slot>>> slots, int id)
        : slots_(std::move(slots)), id_(id) {}
    Connection(Connection&& other) noexcept { *this = std::move(other); }
    Connection& operator=(Connection&& other) noexcept {
      if (this != &other) {
        disconnect();
        slots_ = std::move(other.slots_);
        id_ = std::exchange(other.id_, 0);
      }
      return *this;
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() { disconnect(); }

    void disconnect() {
      if (auto slots = slots_.lock()) {
        std::erase_if(*slots, [this](const auto& entry) { return entry.first == id_; });
      }
      slots_.reset();
    }

   private:
    std::weak_ptr<std::vector<std::pair<int, Slot>>> slots_;
    int id_ = 0;
  };

  [[nodiscard]] Connection connect(Slot slot) {
    const int id = ++last_id_;
    slots_->emplace_back(id, std::move(slot));
    return Connection(slots_, id);
  }

  void emit(Args... args) const {
    // A slot may disconnect itself or others while we run: walk a copy.
    const auto slots = *slots_;
    for (const auto& entry : slots) entry.second(args...);
  }

  bool empty() const { return slots_->empty(); }

 private:
  std::shared_ptr<std::vector<std::pair<int, Slot>>> slots_ =
      std::make_shared<std::vector<std::pair<int, Slot>>>();
  int last_id_ = 0;
};

}  // namespace ui
