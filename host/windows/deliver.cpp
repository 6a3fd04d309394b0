// Delivering messages: window procedure calls, messages sent across threads, posted and input
// messages, and the retrieval that GetMessageW and PeekMessageW share.
#include <algorithm>

#include "wince/errors.h"
#include "wince/kernel.h"
#include "windows/atoms.h"
#include "windows/core.h"

namespace unit::windows {
namespace {

// Desktop Windows refuses to post past 10000 messages in one queue; so do we, rather than let a
// runaway poster fill the host's memory.
constexpr size_t kMaxPosted = 10000;
constexpr uint32_t kErrorNotEnoughQuota = 1816;

uint32_t InputBits(UINT message) {
  if (message >= WM_KEYFIRST && message <= WM_KEYLAST) return QS_KEY;
  if (message == WM_MOUSEMOVE) return QS_MOUSEMOVE;
  return QS_MOUSEBUTTON;
}

// Hands `record` to the owner of `window` and waits for it, serving whatever is sent to this
// thread meanwhile (unless `serve` is false), so that an owner that sends back to us does not
// deadlock. With a timeout, gives up after that much unit time with *timedOut set; the receiver
// then drops the message if it has not begun it.
LRESULT Await(Window& window, const std::shared_ptr<SentMessage>& record, uint32_t timeoutMs = INFINITE,
              bool serve = true, bool* timedOut = nullptr) {
  MessageQueue& target = *window.queue;
  if (!target.owner) return 0;
  ThreadState& self = Manager().Current();
  MessageQueue& mine = *self.queue;
  record->replyTo = self.queue;
  target.sent.push_back(record);
  target.Arrive(QS_SENDMESSAGE);

  self.awaiting.push_back(record);
  struct Unwind {
    ThreadState& state;
    SentMessage& record;
    ~Unwind() {
      // Ended while waiting (the thread is being terminated): the receiver must not come to it.
      if (!record.done) record.cancelled = true;
      state.awaiting.pop_back();
    }
  } unwind{self, *record};

  const uint64_t deadline = timeoutMs == INFINITE ? UINT64_MAX : TheKernel().Now() + timeoutMs;
  while (!record->done) {
    uint32_t wait = INFINITE;
    if (deadline != UINT64_MAX) {
      const uint64_t now = TheKernel().Now();
      if (now >= deadline) {
        *timedOut = true;
        return 0;
      }
      wait = static_cast<uint32_t>(deadline - now);
    }
    mine.waiting = MessageQueue::WaitCondition{serve ? QS_SENDMESSAGE : 0u, false, {}, record.get()};
    self.looking = serve;
    WaitFor(mine, wait);
    self.looking = false;
    mine.waiting.reply = nullptr;
    // A halted unit's receiver never answers: the host thread's send gives up with 0.
    if (!record->done && TheKernel().halted()) return 0;
    if (!record->done && serve) ServeSent(self);
  }
  return record->result;
}

// A message for another thread, told to the trace of the run if one is recorded; its number there,
// or 0.
uint64_t Traced(Thread& to, bool posted, HWND hwnd, UINT message) {
  Tracer* tracer = TheKernel().tracer();
  Thread* from = CurrentThread();
  if (!tracer || !from) return 0;
  Tracer::MessageInfo info{posted, message, {}, reinterpret_cast<uintptr_t>(hwnd), {}, {}};
  std::u16string registered;
  if (message >= AtomTable::kFirst && message <= 0xFFFF) {
    registered = TheKernel().Get<AtomTable>().Name(static_cast<uint16_t>(message));
    info.registered = registered;
  }
  std::shared_ptr<Window> window = hwnd ? Manager().Lookup(hwnd) : nullptr;
  if (window) {
    info.windowClass = window->cls->name;
    info.title = window->text;
  }
  return tracer->Message(*from, to, info);
}

void Delivered(uint64_t traced) {
  Tracer* tracer = TheKernel().tracer();
  if (Thread* thread = CurrentThread(); tracer && thread && traced) tracer->Delivered(*thread, traced);
}

bool Take(MessageList& queue, const MessageFilter& filter, bool remove, MSG* out, bool* translated,
          uint64_t* traced) {
  for (auto it = queue.begin(); it != queue.end(); ++it) {
    if (!filter.Accepts(it->msg)) continue;
    *out = it->msg;
    *translated = it->translated;
    *traced = it->traced;
    if (remove) queue.erase(it);
    return true;
  }
  return false;
}

// The thread's own key state follows the key messages it takes, so that GetKeyState and
// TranslateMessage see the keys as they were when the message was made.
void TakeInputState(ThreadState& state, const MSG& msg) {
  switch (msg.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      SetKeyDown(state.keys, static_cast<BYTE>(msg.wParam), true);
      break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
      SetKeyDown(state.keys, static_cast<BYTE>(msg.wParam), false);
      break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      SetKeyDown(state.keys, VK_LBUTTON, true);
      break;
    case WM_LBUTTONUP:
      SetKeyDown(state.keys, VK_LBUTTON, false);
      break;
    default:
      break;
  }
}

}  // namespace

LRESULT CallProc(Window& window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (window.destroyed || !window.proc) return 0;
  auto keep = window.shared_from_this();
  return window.proc(window.hwnd, message, wParam, lParam);
}

LRESULT Send(Window& window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!window.thread || window.destroyed) return 0;
  if (window.thread == CurrentThread()) return CallProc(window, message, wParam, lParam);
  auto record = std::make_shared<SentMessage>();
  record->window = std::static_pointer_cast<Window>(window.shared_from_this());
  record->message = message;
  record->wParam = wParam;
  record->lParam = lParam;
  if (TheKernel().tracer()) record->traced = Traced(*window.thread, false, window.hwnd, message);
  return Await(window, record);
}

bool SendWithin(Window& window, UINT message, WPARAM wParam, LPARAM lParam, uint32_t timeoutMs, bool serve,
                LRESULT* result) {
  if (!window.thread || window.destroyed) {
    *result = 0;
    return true;
  }
  if (window.thread == CurrentThread()) {
    *result = CallProc(window, message, wParam, lParam);
    return true;
  }
  auto record = std::make_shared<SentMessage>();
  record->window = std::static_pointer_cast<Window>(window.shared_from_this());
  record->message = message;
  record->wParam = wParam;
  record->lParam = lParam;
  if (TheKernel().tracer()) record->traced = Traced(*window.thread, false, window.hwnd, message);
  bool timedOut = false;
  *result = Await(window, record, timeoutMs, serve, &timedOut);
  return !timedOut;
}

bool IsHung(Thread& thread) {
  const ThreadState& state = Manager().StateOf(thread);
  return !state.looking && TheKernel().Now() - state.servedAt >= kHungAfterMs;
}

LRESULT CarryOut(Window& window, std::function<LRESULT()> work) {
  if (!window.thread || window.destroyed) return 0;
  if (window.thread == CurrentThread()) return work();
  auto record = std::make_shared<SentMessage>();
  record->window = std::static_pointer_cast<Window>(window.shared_from_this());
  record->work = std::move(work);
  return Await(window, record);
}

void Notify(Window& window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!window.thread || window.destroyed) return;
  if (window.thread == CurrentThread()) {
    CallProc(window, message, wParam, lParam);
    return;
  }
  MessageQueue& target = *window.queue;
  if (!target.owner) return;
  auto record = std::make_shared<SentMessage>();
  record->window = std::static_pointer_cast<Window>(window.shared_from_this());
  record->message = message;
  record->wParam = wParam;
  record->lParam = lParam;
  if (TheKernel().tracer()) record->traced = Traced(*target.owner, false, window.hwnd, message);
  target.sent.push_back(std::move(record));
  target.Arrive(QS_SENDMESSAGE);
}

bool Post(MessageQueue& queue, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!queue.owner) {
    SetError(ERROR_INVALID_THREAD_ID);
    return false;
  }
  if (queue.posted.size() >= kMaxPosted) {
    SetError(kErrorNotEnoughQuota);
    return false;
  }
  WindowManager& wm = Manager();
  queue.posted.push_back(
      QueuedMessage{MSG{hwnd, message, wParam, lParam, static_cast<DWORD>(TheKernel().Now()), wm.penPos}, false});
  if (TheKernel().tracer()) queue.posted.back().traced = Traced(*queue.owner, true, hwnd, message);
  queue.Arrive(QS_POSTMESSAGE);
  return true;
}

void PostInput(Window& window, UINT message, WPARAM wParam, LPARAM lParam, bool translated) {
  if (!window.queue || !window.queue->owner) return;
  MessageQueue& queue = *window.queue;
  const MSG msg{window.hwnd, message, wParam, lParam, static_cast<DWORD>(TheKernel().Now()), Manager().penPos};
  // Pen moves that the window has not looked at yet are merged: only where the pen is now counts.
  if (message == WM_MOUSEMOVE && !queue.input.empty() && queue.input.back().msg.message == WM_MOUSEMOVE &&
      queue.input.back().msg.hwnd == window.hwnd) {
    queue.input.back().msg = msg;
  } else {
    queue.input.push_back(QueuedMessage{msg, translated});
    if (TheKernel().tracer()) queue.input.back().traced = Traced(*queue.owner, true, window.hwnd, message);
  }
  queue.Arrive(InputBits(message));
}

void Dispatching(const MSG& msg) {
  ThreadState& state = Manager().Current();
  const MSG& traced = state.traced;
  if (!state.tracedId || msg.hwnd != traced.hwnd || msg.message != traced.message || msg.wParam != traced.wParam ||
      msg.lParam != traced.lParam)
    return;
  Delivered(state.tracedId);
  state.tracedId = 0;
}

void ServeSent(ThreadState& state) {
  MessageQueue& queue = *state.queue;
  state.servedAt = TheKernel().Now();
  while (!queue.sent.empty()) {
    std::shared_ptr<SentMessage> record = std::move(queue.sent.front());
    queue.sent.pop_front();
    if (record->cancelled || record->done) continue;
    state.receiving.push_back(record);
    struct Unwind {
      ThreadState& state;
      SentMessage& record;
      // On the way out of a handler that never returned (its thread is ending) the sender gets 0.
      ~Unwind() {
        record.Complete(0);
        state.receiving.pop_back();
      }
    } unwind{state, *record};
    LRESULT result = 0;
    if (record->traced) Delivered(record->traced);
    if (record->work)
      result = record->work();
    else if (record->window)
      result = CallProc(*record->window, record->message, record->wParam, record->lParam);
    record->Complete(result);
  }
}

bool Retrieve(MSG* msg, const MessageFilter& filter, bool remove, bool wait) {
  WindowManager& wm = Manager();
  ThreadState& state = wm.Current();
  // A program that looks at its queue has finished starting: its windows come forward no more by
  // themselves.
  if (ProcessForeground& foreground = wm.ForegroundOf(CurrentThread()->process()); foreground.startup)
    foreground.startup = false;
  MessageQueue& queue = *state.queue;
  for (;;) {
    queue.arrived = 0;
    if (!queue.sent.empty()) ServeSent(state);
    const uint64_t now = TheKernel().Now();
    bool translated = false;
    uint64_t traced = 0;
    bool found = Take(queue.posted, filter, remove, msg, &translated, &traced);
    if (!found && Take(queue.input, filter, remove, msg, &translated, &traced)) {
      found = true;
      if (remove) TakeInputState(state, *msg);
    }
    if (!found && queue.quit && queue.posted.empty()) {
      // WM_QUIT comes whatever the filter says.
      *msg = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(queue.quitCode), 0, static_cast<DWORD>(now), wm.penPos};
      if (remove) queue.quit = false;
      found = true;
    }
    if (!found && filter.AcceptsNumber(WM_PAINT)) {
      if (Window* window = NextToPaint(queue, filter)) {
        *msg = MSG{window->hwnd, WM_PAINT, 0, 0, static_cast<DWORD>(now), wm.penPos};
        found = true;
      }
    }
    uint64_t nextTimer = UINT64_MAX;
    if (!found) {
      Timer* due = nullptr;
      for (auto& timer : queue.timers) {
        if (!filter.Accepts(MSG{timer.hwnd, WM_TIMER, timer.id, 0, 0, {}})) continue;
        if (timer.due <= now && (!due || timer.due < due->due)) due = &timer;
        nextTimer = std::min(nextTimer, timer.due);
      }
      if (due) {
        *msg =
            MSG{due->hwnd, WM_TIMER, due->id, reinterpret_cast<LPARAM>(due->proc), static_cast<DWORD>(now), wm.penPos};
        // One WM_TIMER however late the thread is; the next is a full period from now.
        if (remove) {
          due->due = now + due->elapse;
          due->fired = true;
        }
        found = true;
      }
    }
    if (found) {
      state.last = *msg;
      state.lastTranslated = translated;
      if (traced && remove) {
        // A thread message has no window procedure: taking it is handling it.
        if (!msg->hwnd) {
          Delivered(traced);
          traced = 0;
        }
        state.traced = *msg;
        state.tracedId = traced;
      }
      return true;
    }
    if (!wait) return false;
    const uint32_t timeout =
        nextTimer == UINT64_MAX ? INFINITE : static_cast<uint32_t>(std::min<uint64_t>(nextTimer - now, 0xFFFFFFFE));
    queue.waiting = MessageQueue::WaitCondition{QS_ALLINPUT, false, filter, nullptr};
    state.looking = true;
    WaitFor(queue, timeout, queue.TimersTick());
    state.looking = false;
  }
}

}  // namespace unit::windows
