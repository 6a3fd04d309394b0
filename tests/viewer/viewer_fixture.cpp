/*
 * Drives one simulated unit and reads back what happened on it. Boot() has to come first, since
 * the other helpers use the unit without a null check; programs are then launched on it and input
 * is sent to it, each followed by a run until idle, so that results are read from a quiet unit.
 * The readers take a mark, an index into the growing log or trace, and report what came from there
 * on.
 */
#include "viewer_fixture.h"


#include "kernel/text.h"
#include "board/board.h"
#include "windows/input.h"

void ViewerTest::TearDown() { unit_.reset(); }

void ViewerTest::Boot(const std::string& registry) {
  sim::UnitOptions options;
  options.registry = registry;
  Boot(std::move(options));
}

void ViewerTest::Boot(sim::UnitOptions options) {
  options.inputPanel = false;  // the keyboard is not the viewer's business
  // Assignment alone would build the new unit while the old one still lives. References obtained
  // through unit() end here.
  unit_.reset();  // one unit at a time: the kernel is the host process's
  unit_ = std::make_unique<sim::Unit>(std::move(options));
}

// A failed ASSERT returns from this helper only; the calling test carries on.
void ViewerTest::StartViewer() {
  ASSERT_TRUE(unit_->Launch(u"Backeye.exe"));
  ASSERT_TRUE(Settle());
  ASSERT_NE(Window(), nullptr);
}

void ViewerTest::StartPeer(std::u16string_view program) {
  ASSERT_TRUE(unit_->Launch(program));
  ASSERT_TRUE(Settle());
}

std::vector<std::u16string> ViewerTest::ViewerLines(size_t from) const {
  std::vector<std::u16string> out;
  const auto& lines = unit_->log().Lines();
  for (size_t i = from; i < lines.size(); ++i)
    if (lines[i].process == u"Backeye.exe") out.push_back(lines[i].text);
  return out;
}

// Picks lines by their tag, whatever process wrote them, and leaves out the start-up notices. The
// cut is at the last " at ", so "[MERIDOX] DirectDraw stop at 5000" becomes "[MERIDOX] DirectDraw
// stop"; a line without " at " is kept whole.
std::vector<std::u16string> ViewerTest::PeerLines(size_t from) const {
  std::vector<std::u16string> out;
  const auto& lines = unit_->log().Lines();
  for (size_t i = from; i < lines.size(); ++i)
    for (const char16_t* tag : {u"[VIDEO_QUINTAR] ", u"[MERIDOX] ", u"[TOLVANE] "})
      if (lines[i].text.starts_with(tag) && lines[i].text.find(u" started at ") == std::u16string::npos)
        out.push_back(lines[i].text.substr(0, lines[i].text.rfind(u" at ")));
  return out;
}

bool ViewerTest::Logged(std::u16string_view text, size_t from) const { return unit_->log().Find(text, from) != unit::DebugLog::npos; }

// Counts lines, not occurrences: the search goes on at the line after each hit.
size_t ViewerTest::Count(std::u16string_view text, size_t from) const {
  size_t n = 0;
  for (size_t i = unit_->log().Find(text, from); i != unit::DebugLog::npos; i = unit_->log().Find(text, i + 1)) ++n;
  return n;
}

std::optional<uint64_t> ViewerTest::TimeOf(std::u16string_view text, size_t from) const {
  const size_t i = unit_->log().Find(text, from);
  if (i == unit::DebugLog::npos) return std::nullopt;
  return unit_->log().Lines()[i].time;
}

std::vector<sim::mdk::Request> ViewerTest::Requests(size_t from) const { return unit_->multimedia()->Accepted(from); }

// The channel is tested first, so a request on channel 1 reads SHOW whatever its code. A code
// other than 1, 2 or 4 reads CONFIG. A failed open followed by a good stop gives "OPEN! STOP".
std::string ViewerTest::Codes(size_t from) const {
  std::string out;
  for (const auto& r : Requests(from)) {
    const uint32_t code = r["CtrlCode"];
    const char* name = r["Channel"] == 1 ? "SHOW"
                       : code == 1       ? "OPEN"
                       : code == 2       ? "RUN"
                       : code == 4       ? "STOP"
                                         : "CONFIG";
    if (!out.empty()) out += ' ';
    out += name;
    if (!r.succeeded) out += '!';
  }
  return out;
}

size_t ViewerTest::AvMark() const { return unit::board::AvInput::Of(unit_->kernel()).calls().size(); }

std::vector<uint32_t> ViewerTest::AvCodes(size_t from) const {
  std::vector<uint32_t> out;
  const auto& calls = unit::board::AvInput::Of(unit_->kernel()).calls();
  for (size_t i = from; i < calls.size(); ++i) {
    // Every call carries (0, code, 0, 1).
    EXPECT_EQ(calls[i].reserved, 0u);
    EXPECT_EQ(calls[i].param, 0u);
    EXPECT_EQ(calls[i].flags, 1u);
    out.push_back(calls[i].code);
  }
  return out;
}

HWND ViewerTest::Window() const { return FindWindowW(TEXT("Backeye"), TEXT("Backeye")); }
bool ViewerTest::Visible() const { return IsWindowVisible(Window()) != FALSE; }
bool ViewerTest::Topmost() const { return (GetWindowLongW(Window(), GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; }
// Without the null test, a missing window would equal a null foreground window and count as being
// in front.
bool ViewerTest::Foreground() const { return Window() != nullptr && GetForegroundWindow() == Window(); }

std::optional<DWORD> ViewerTest::Stored(const WCHAR* value) {
  return unit_->RegistryDword(HKEY_LOCAL_MACHINE, TEXT("AVIN"), value);
}

// The pen goes through the window manager's input path, so that a quick second tap becomes a
// double-click for a window that asks for them.
void ViewerTest::Tap(int x, int y) {
  unit::windows::Tap(x, y);
  Settle();
}

void ViewerTest::DoubleTap(int x, int y) {
  unit::windows::DoubleTap(x, y);
  Settle();
}

// Posting returns before the message is handled, so the settling is what lets callers check its
// effect.
void ViewerTest::Send(UINT message) {
  PostMessageW(Window(), message, 0, 0);
  Settle();
}
