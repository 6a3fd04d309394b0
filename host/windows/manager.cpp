// The window manager's unit-wide state: the list of windows, the z-order and the ends of threads
// and processes.
#include "windows/manager.h"

#include <algorithm>

#include "gdi/rects.h"
#include "wince/errors.h"
#include "windows/core.h"

namespace unit::windows {

namespace {

// The window manager of the one kernel there is (kernel.h): nearly every call asks for it, often
// more than once.
WindowManager* g_manager = nullptr;

}  // namespace

WindowManager& Manager() {
  if (g_manager) [[likely]]
    return *g_manager;
  return TheKernel().Get<WindowManager>();
}

WindowManager::WindowManager(Kernel& kernel) : kernel_(kernel), screen_(kernel.Get<gdi::Screen>()) {
  g_manager = this;
  screen_.SetWindowSource([this] { return ScreenWindows(); });

  // The desktop window stands for the screen behind every top-level window. It has no thread, so
  // nothing is ever delivered to it.
  auto cls = std::make_shared<WindowClass>();
  cls->name = u"DesktopExplorerWindow";
  desktopWindow_ = std::make_shared<Window>();
  desktopWindow_->cls = cls;
  desktopWindow_->style = WS_VISIBLE;
  desktopWindow_->rect = RECT{0, 0, screen_.width(), screen_.height()};
  const HandleValue value = kernel.handles().Insert(desktopWindow_, nullptr);
  desktop_ = desktopWindow_->hwnd = ToHandle<HWND>(value);
}

WindowManager::~WindowManager() {
  screen_.SetWindowSource(nullptr);
  if (g_manager == this) g_manager = nullptr;
}

std::shared_ptr<Window> WindowManager::Lookup(HWND hwnd) const {
  if (!hwnd) return nullptr;
  auto object = kernel_.handles().Lookup(ToValue(hwnd));
  if (!object || object->type() != ObjectType::Window) return nullptr;
  auto window = std::static_pointer_cast<Window>(std::move(object));
  if (window->destroyed) return nullptr;
  // The desktop's rectangle is refreshed on each lookup, so it follows the screen's current size.
  if (window == desktopWindow_) window->rect = RECT{0, 0, screen_.width(), screen_.height()};
  return window;
}

std::shared_ptr<Window> WindowManager::Resolve(HWND hwnd) const {
  auto window = Lookup(hwnd);
  if (!window) SetError(ERROR_INVALID_WINDOW_HANDLE);
  return window;
}

Window* WindowManager::Peek(HWND hwnd) const {
  // Points at the table's own reference without taking another, so the result is good only while
  // the handle stays in the table.
  const std::shared_ptr<Object>* object = hwnd ? kernel_.handles().Peek(ToValue(hwnd), nullptr) : nullptr;
  auto* window = object && (*object)->type() == ObjectType::Window ? static_cast<Window*>(object->get()) : nullptr;
  if (!window || window->destroyed) {
    SetError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  if (window == desktopWindow_.get()) window->rect = RECT{0, 0, screen_.width(), screen_.height()};
  return window;
}

namespace {

// Where a window enters the list: the top of the topmost band, or the top of the ordinary band
// just below the topmost windows.
size_t TopOfBand(const std::vector<Window*>& list, bool topmost) {
  if (topmost) return 0;
  size_t i = 0;
  while (i < list.size() && list[i]->topmost()) ++i;
  return i;
}

void Erase(std::vector<Window*>& list, Window* window) { std::erase(list, window); }

Window* OwnerIn(const std::vector<Window*>& list, const Window& window) {
  if (!window.owner) return nullptr;
  for (Window* w : list)
    if (w->hwnd == window.owner && w != &window) return w;
  return nullptr;
}

// The windows of a group as they are to lie, uppermost first: each window's owned windows above
// it (the branch that leads to `moved` first, the others in their order), of one band.
void EmitGroup(const std::vector<Window*>& list, Window& window, const std::vector<Window*>& path, bool topmost,
               std::vector<Window*>& out) {
  std::vector<Window*> owned;
  for (Window* w : list)
    if (w->owner == window.hwnd && w != &window) owned.push_back(w);
  std::stable_partition(owned.begin(), owned.end(),
                        [&](Window* w) { return std::find(path.begin(), path.end(), w) != path.end(); });
  for (Window* w : owned) EmitGroup(list, *w, path, topmost, out);
  if (window.topmost() == topmost) out.push_back(&window);
}

}  // namespace

void WindowManager::KeepOwnedGroup(Window& moved) {
  // Windows CE keeps owned windows in front of their owners, and moves an owner and the windows
  // it owns together: wherever `moved` went, the windows it owns lie just above it and its owners
  // just below, the rest of its group with them.
  std::vector<Window*> path{&moved};
  for (Window* o = OwnerIn(topLevels_, moved); o && path.size() < topLevels_.size(); o = OwnerIn(topLevels_, *o))
    path.push_back(o);
  std::vector<Window*> group;
  EmitGroup(topLevels_, *path.back(), path, moved.topmost(), group);
  if (group.size() < 2) return;
  const auto at = std::find(topLevels_.begin(), topLevels_.end(), &moved);
  const auto before = std::count_if(topLevels_.begin(), at, [&](Window* w) {
    return std::find(group.begin(), group.end(), w) == group.end();
  });
  std::erase_if(topLevels_, [&](Window* w) { return std::find(group.begin(), group.end(), w) != group.end(); });
  topLevels_.insert(topLevels_.begin() + before, group.begin(), group.end());
}

bool WindowManager::Add(const std::shared_ptr<Window>& window) {
  // The handle comes first: if the table refuses it, no list has been touched and there is nothing
  // to undo.
  const HandleValue value = kernel_.handles().Insert(window, nullptr);
  if (value == 0) {
    SetError(ERROR_NOT_ENOUGH_MEMORY);
    return false;
  }
  window->hwnd = ToHandle<HWND>(value);
  windows_.push_back(window);
  if (window->parent)
    window->parent->children.push_back(window.get());  // a new child goes below its siblings
  else
    topLevels_.insert(topLevels_.begin() + TopOfBand(topLevels_, window->topmost()), window.get());
  return true;
}

void WindowManager::Remove(Window& window) {
  // A second call does nothing, so the handle is freed once.
  if (window.destroyed) return;
  window.destroyed = true;
  if (window.parent)
    Erase(window.parent->children, &window);
  else
    Erase(topLevels_, &window);
  for (Window* child : window.children) child->parent = nullptr;  // already removed themselves
  window.children.clear();
  if (foreground == &window) foreground = nullptr;
  if (capture == &window) capture = nullptr;
  if (lastClick.hwnd == window.hwnd) lastClick = Click{};
  // The table and windows_ may hold the last references; this one keeps the window alive until
  // both have let go and the function returns.
  auto keep = window.shared_from_this();
  kernel_.handles().Remove(ToValue(window.hwnd));
  std::erase_if(windows_, [&](const std::shared_ptr<Window>& w) { return w.get() == &window; });
}

void WindowManager::BringToTop(Window& window) {
  auto& list = window.parent ? window.parent->children : topLevels_;
  Erase(list, &window);
  list.insert(list.begin() + (window.parent ? 0 : TopOfBand(list, window.topmost())), &window);
  if (!window.parent) KeepOwnedGroup(window);
}

void WindowManager::PlaceAfter(Window& window, HWND insertAfter) {
  auto& list = window.parent ? window.parent->children : topLevels_;
  if (insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST) {
    if (window.parent) return;  // children have no bands
    if (insertAfter == HWND_TOPMOST)
      window.exStyle |= WS_EX_TOPMOST;
    else
      window.exStyle &= ~WS_EX_TOPMOST;
    BringToTop(window);
    return;
  }
  if (insertAfter == HWND_TOP) {
    BringToTop(window);
    return;
  }
  Erase(list, &window);
  if (insertAfter == HWND_BOTTOM) {
    // The bottom of everything: a topmost window that goes there leaves its band.
    window.exStyle &= ~WS_EX_TOPMOST;
    list.push_back(&window);
    if (!window.parent) KeepOwnedGroup(window);
    return;
  }
  auto after = Lookup(insertAfter);
  auto it = after ? std::find(list.begin(), list.end(), after.get()) : list.end();
  if (it == list.end()) {
    list.insert(list.begin() + (window.parent ? 0 : TopOfBand(list, window.topmost())), &window);
    if (!window.parent) KeepOwnedGroup(window);
    return;
  }
  // Just below `after`, in its band.
  if (!window.parent) window.exStyle = (window.exStyle & ~WS_EX_TOPMOST) | (after->exStyle & WS_EX_TOPMOST);
  list.insert(it + 1, &window);
  if (!window.parent) KeepOwnedGroup(window);
}

namespace {

Window* ChildAt(Window& parent, POINT client) {
  for (Window* child : parent.children) {
    if (!child->visible()) continue;
    const RECT& r = child->rect;
    if (client.x >= r.left && client.x < r.right && client.y >= r.top && client.y < r.bottom) {
      const RECT f = child->frame();
      Window* deeper = ChildAt(*child, POINT{client.x - r.left - f.left, client.y - r.top - f.top});
      return deeper ? deeper : child;
    }
  }
  return nullptr;
}

}  // namespace

Window* WindowManager::WindowAt(POINT screen) const {
  for (Window* top : topLevels_) {
    if (!top->visible()) continue;
    const RECT& r = top->rect;
    if (screen.x >= r.left && screen.x < r.right && screen.y >= r.top && screen.y < r.bottom) {
      const RECT f = top->frame();
      Window* child = ChildAt(*top, POINT{screen.x - r.left - f.left, screen.y - r.top - f.top});
      return child ? child : top;
    }
  }
  return nullptr;
}

std::vector<gdi::ScreenWindow> WindowManager::ScreenWindows() const {
  std::vector<gdi::ScreenWindow> list;
  list.reserve(topLevels_.size());
  for (const Window* top : topLevels_) {
    gdi::ScreenWindow entry;
    entry.surface = top->surface;
    entry.rect = top->rect;
    entry.visible = top->visible();
    entry.topmost = top->topmost();
    list.push_back(std::move(entry));
  }
  return list;
}

// A token is the procedure's index under a high half of all ones: the second distinct procedure
// gets 0xFFFF0001. Entries are never removed or reordered, so a token stays valid and the same
// procedure gets the same one again.
LONG WindowManager::ProcToken(WNDPROC proc) {
  if (!proc) return 0;
  auto it = std::find(procTokens_.begin(), procTokens_.end(), proc);
  size_t index = static_cast<size_t>(it - procTokens_.begin());
  if (it == procTokens_.end()) procTokens_.push_back(proc);
  return static_cast<LONG>(0xFFFF0000u | static_cast<uint32_t>(index));
}

// Gives null for a value without that high half, including the 0 that stands for a null procedure,
// and for an index not yet handed out.
WNDPROC WindowManager::ProcFromToken(LONG token) const {
  const uint32_t value = static_cast<uint32_t>(token);
  if ((value & 0xFFFF0000u) != 0xFFFF0000u) return nullptr;
  const size_t index = value & 0xFFFFu;
  return index < procTokens_.size() ? procTokens_[index] : nullptr;
}

void WindowManager::OnThreadExit(Thread& thread) {
  // The thread's windows go without a message: nothing of the thread can run any more.
  std::vector<std::shared_ptr<Window>> owned;
  // Gathered first, with references of their own, because Remove edits windows_ and would upset a
  // loop over it.
  for (const auto& window : windows_)
    if (window->thread == &thread) owned.push_back(window);
  // All of them are going: none may be activated on the way.
  for (const auto& window : owned) window->destroying = true;
  for (const auto& window : owned)
    if (!window->destroyed) DestroySilently(*window);

  ThreadState* state = thread.extensions().Find<ThreadState>();
  if (!state) return;
  MessageQueue& queue = *state->queue;
  // Whoever waits for this thread gets 0; what the thread itself waits for is no longer wanted.
  for (const auto& record : state->awaiting) record->cancelled = true;
  for (const auto& record : state->receiving) record->Complete(0);
  // Moved out first, so the queue no longer lists these records while they are being completed.
  auto pending = std::move(queue.sent);
  queue.sent.clear();
  for (const auto& record : pending) record->Complete(0);
  queue.posted.clear();
  queue.input.clear();
  queue.timers.clear();
  queue.dirty.clear();
  queue.owner = nullptr;
  state->active = state->focus = nullptr;
}

// Selects by process, whichever thread a window belongs to; the queues are left to OnThreadExit.
void WindowManager::OnProcessExit(Process& process) {
  std::vector<std::shared_ptr<Window>> owned;
  for (const auto& window : windows_)
    if (window->process == &process) owned.push_back(window);
  for (const auto& window : owned) window->destroying = true;
  for (const auto& window : owned)
    if (!window->destroyed) DestroySilently(*window);
}

RECT WindowManager::WorkArea() const {
  if (workArea) return *workArea;
  return RECT{0, 0, screen_.width(), screen_.height()};
}

bool WindowManager::HasWorkFor(const Thread& thread) const {
  const ThreadState* state = thread.extensions().Find<ThreadState>();
  return state && state->queue->HoldsWork();
}

// Adds to the counts already in held. A kind with nothing live gets no entry at all, rather than a
// zero.
void WindowManager::CountHeld(const Process& process, std::map<std::string, size_t>& held) const {
  for (const auto& window : windows_)
    if (window->process == &process && !window->destroyed) ++held["window"];
  // Timers and messages live in the queues of the process's threads.
  for (Thread* thread : process.threads())
    if (const ThreadState* state = thread->extensions().Find<ThreadState>())
      if (!state->queue->timers.empty()) held["timer"] += state->queue->timers.size();
}

}  // namespace unit::windows
