// The message queue of a unit thread and the records that cross from one thread to another.
//
// What GetMessageW serves, in this order: messages sent by other threads (handled inside the call,
// never returned), posted messages, input (pen and keys), WM_QUIT once quit was posted and nothing
// else is posted, WM_PAINT while a window of the thread has something to repaint, WM_TIMER. The
// queue is a Waitable so that a thread blocks on it like on any kernel object.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "kernel/kernel.h"
#include "wince/user.h"

namespace unit::windows {

class MessageQueue;
class Window;

// A message sent to a window of another thread, or a call carried out there on the sender's behalf
// (ShowWindow, SetWindowPos, DestroyWindow of another thread's window). The sender waits until it
// is done; a notification has no sender waiting (activation and capture changes told to another
// thread's window).
struct SentMessage {
  std::shared_ptr<MessageQueue> replyTo;  // the waiting sender's queue; null for a notification
  std::shared_ptr<Window> window;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  std::function<LRESULT()> work;  // carried out instead of calling the window procedure
  LRESULT result = 0;
  bool done = false;
  bool cancelled = false;  // the sender ended before the receiver came to it
  uint64_t traced = 0;     // the message's number in a trace of the run (kernel/tracer.h), if traced

  void Complete(LRESULT value);
};

struct QueuedMessage {
  MSG msg{};
  // A key message whose characters were queued with it (PostKeybdMessage): TranslateMessage
  // makes no further WM_CHAR of it.
  bool translated = false;
  uint64_t traced = 0;  // the message's number in a trace of the run (kernel/tracer.h), if traced
};

// Posted or input messages in the order they arrived: a vector and the index of the oldest live
// entry. Taking the oldest message only moves the index, and the storage is kept for the next
// messages, so a queue that is filled and emptied in turn allocates nothing once it has grown.
class MessageList {
 public:
  using iterator = std::vector<QueuedMessage>::iterator;
  using const_iterator = std::vector<QueuedMessage>::const_iterator;

  bool empty() const { return head_ == items_.size(); }
  size_t size() const { return items_.size() - head_; }
  iterator begin() { return items_.begin() + static_cast<ptrdiff_t>(head_); }
  iterator end() { return items_.end(); }
  const_iterator begin() const { return items_.begin() + static_cast<ptrdiff_t>(head_); }
  const_iterator end() const { return items_.end(); }
  QueuedMessage& back() { return items_.back(); }

  void push_back(QueuedMessage message) {
    // The dead entries before the oldest live one are dropped once they are most of the storage,
    // so a queue that never empties does not grow without end.
    if (head_ >= kCompactAt && head_ * 2 >= items_.size()) {
      items_.erase(items_.begin(), begin());
      head_ = 0;
    }
    items_.push_back(std::move(message));
  }
  void erase(iterator at) {
    if (at == begin()) {
      if (++head_ == items_.size()) clear();
    } else {
      items_.erase(at);
    }
  }
  void clear() {
    items_.clear();
    head_ = 0;
  }
  template <typename Predicate>
  friend void erase_if(MessageList& list, Predicate dead) {
    list.items_.erase(list.items_.begin(), list.begin());
    list.head_ = 0;
    std::erase_if(list.items_, dead);
  }

 private:
  static constexpr size_t kCompactAt = 64;
  std::vector<QueuedMessage> items_;
  size_t head_ = 0;
};

struct Timer {
  HWND hwnd = nullptr;
  UINT_PTR id = 0;
  UINT elapse = 0;
  TIMERPROC proc = nullptr;
  uint64_t due = 0;
  bool fired = false;  // it has gone off at least once: from then on its wake-ups are ticks
};

// Which messages a retrieval takes: those of one window (and its children) or of every window,
// within a range of message numbers (0, 0 for all).
struct MessageFilter {
  HWND hwnd = nullptr;
  UINT min = 0;
  UINT max = 0;
  bool Accepts(const MSG& msg) const;
  bool AcceptsNumber(UINT message) const { return (min == 0 && max == 0) || (message >= min && message <= max); }
};

class MessageQueue final : public Waitable {
 public:
  explicit MessageQueue(Thread& owner) : Waitable(ObjectType::Internal), owner(&owner) {}

  Thread* owner;  // null once the thread has ended
  std::deque<std::shared_ptr<SentMessage>> sent;
  MessageList posted;
  MessageList input;
  bool quit = false;
  int quitCode = 0;
  std::vector<Timer> timers;
  std::vector<Window*> dirty;  // windows with something to repaint, in the order they became so
  // QS_* bits of what arrived since the thread last looked at its queue (MsgWaitForMultipleObjectsEx
  // without MWMO_INPUTAVAILABLE wakes only for these).
  uint32_t arrived = 0;

  // What the owner is waiting for; set by the owner just before it waits (only the owner waits on
  // its own queue).
  struct WaitCondition {
    uint32_t mask = 0;                   // QS_* bits that end the wait
    bool onlyNew = false;                // only what arrived since the thread last looked
    MessageFilter filter;                // for posted and input messages
    const SentMessage* reply = nullptr;  // a reply the owner waits for
  };
  WaitCondition waiting;

  bool IsSignaled(const Thread& waiter) const override;
  std::string WaitName() const override;

  // QS_* bits of what the queue holds now for `filter` (sent messages whatever the filter).
  uint32_t Status(const MessageFilter& filter) const;
  // The earliest time a timer of the queue is due, or UINT64_MAX.
  uint64_t NextTimer() const;
  // Whether every timer of the queue has gone off before, so that waiting for them is ticking.
  bool TimersTick() const;
  // Whether anything waits in the queue for its owner to take (sent, posted, input, quit, paint).
  bool HoldsWork() const;

  void Arrive(uint32_t bits) {
    arrived |= bits;
    Signal();
  }
};

// The window manager's data about one thread: its queue, active and focus windows, and the sent
// messages it is handling.
struct ThreadState {
  explicit ThreadState(Thread& thread) : queue(std::make_shared<MessageQueue>(thread)) {}
  std::shared_ptr<MessageQueue> queue;
  Window* active = nullptr;  // the thread's window that is the foreground window, if any
  Window* focus = nullptr;   // the thread's window that receives key input
  // Sent messages being handled on this thread, the innermost last.
  std::vector<std::shared_ptr<SentMessage>> receiving;
  // Messages this thread sent and waits for, the innermost last.
  std::vector<std::shared_ptr<SentMessage>> awaiting;
  // The last message GetMessageW or PeekMessageW gave out.
  MSG last{};
  bool lastTranslated = false;
  // A traced posted message taken from the queue, until DispatchMessageW hands it to its window.
  MSG traced{};
  uint64_t tracedId = 0;
  // The key state as of the key messages the thread has taken (GetKeyState), 0x80 down, 0x01
  // toggled.
  std::array<uint8_t, 256> keys{};
  // When the thread last took the messages sent to it, and whether it waits on its queue now (and
  // so would take a sent message at once): what tells a hung thread (IsHung).
  uint64_t servedAt = 0;
  bool looking = false;
};

}  // namespace unit::windows
