// The message queue's state as waits see it.
#include "windows/queue.h"

#include <algorithm>

#include "windows/core.h"
#include "windows/manager.h"

namespace unit::windows {

void SentMessage::Complete(LRESULT value) {
  if (done) return;
  result = value;
  done = true;
  if (replyTo) replyTo->Signal();
}

bool MessageFilter::Accepts(const MSG& msg) const {
  if (!AcceptsNumber(msg.message)) return false;
  if (hwnd == nullptr) return true;
  if (hwnd == reinterpret_cast<HWND>(static_cast<intptr_t>(-1))) return msg.hwnd == nullptr;
  if (msg.hwnd == hwnd) return true;
  auto window = Manager().Lookup(msg.hwnd);
  auto parent = Manager().Lookup(hwnd);
  return window && parent && window->IsDescendantOf(*parent);
}

namespace {

uint32_t InputBits(UINT message) {
  if (message >= WM_KEYFIRST && message <= WM_KEYLAST) return QS_KEY;
  if (message == WM_MOUSEMOVE) return QS_MOUSEMOVE;
  return QS_MOUSEBUTTON;
}

}  // namespace

uint32_t MessageQueue::Status(const MessageFilter& filter) const {
  uint32_t bits = 0;
  for (const auto& record : sent)
    if (!record->cancelled) {
      bits |= QS_SENDMESSAGE;
      break;
    }
  for (const auto& entry : posted)
    if (filter.Accepts(entry.msg)) {
      bits |= QS_POSTMESSAGE;
      break;
    }
  if (quit && posted.empty()) bits |= QS_POSTMESSAGE;
  for (const auto& entry : input)
    if (filter.Accepts(entry.msg)) bits |= InputBits(entry.msg.message);
  if (!dirty.empty() && NextToPaint(const_cast<MessageQueue&>(*this), filter)) bits |= QS_PAINT;
  const uint64_t now = TheKernel().Now();
  for (const auto& timer : timers)
    if (timer.due <= now && filter.Accepts(MSG{timer.hwnd, WM_TIMER, timer.id, 0, 0, {}})) {
      bits |= QS_TIMER;
      break;
    }
  return bits;
}

uint64_t MessageQueue::NextTimer() const {
  uint64_t next = UINT64_MAX;
  for (const auto& timer : timers) next = std::min(next, timer.due);
  return next;
}

bool MessageQueue::TimersTick() const {
  return !timers.empty() && std::all_of(timers.begin(), timers.end(), [](const Timer& t) { return t.fired; });
}

bool MessageQueue::HoldsWork() const {
  for (const auto& record : sent)
    if (!record->cancelled) return true;
  return !posted.empty() || !input.empty() || quit || !dirty.empty();
}

bool MessageQueue::IsSignaled(const Thread&) const {
  if (waiting.reply && waiting.reply->done) return true;
  const uint32_t now = Status(waiting.filter);
  const uint32_t bits = waiting.onlyNew ? ((arrived & now & ~QS_TIMER) | (now & QS_TIMER)) : now;
  return (bits & waiting.mask) != 0;
}

// Only the owner waits on its queue: for a reply to what it sent, or for messages.
std::string MessageQueue::WaitName() const {
  return waiting.reply ? "the reply to a sent message" : "its message queue";
}

}  // namespace unit::windows
