#include "runner.h"

#include <algorithm>
#include <cstdio>

#include "checks.h"
#include "gdi/png.h"
#include "kernel/text.h"
#include "lexer.h"
#include "names.h"
#include "regtext.h"
#include "screenshots.h"

namespace unitsim {

namespace {

constexpr size_t kQuotedLines = 8;  // lines of the step a failed log check shows

std::string Ms(uint64_t ms) { return std::to_string(ms) + " ms"; }

std::string WindowName(const WindowRef& window) {
  switch (window.by) {
    case WindowRef::By::Class:
      return "class " + Quote(window.className);
    case WindowRef::By::Title:
      return "title " + Quote(window.title);
    case WindowRef::By::ClassAndTitle:
      return "class " + Quote(window.className) + " title " + Quote(window.title);
    default:
      return Quote(window.className);
  }
}

std::string FieldsText(const std::vector<FieldMatch>& fields) {
  std::string out;
  for (const auto& field : fields) {
    char value[16];
    std::snprintf(value, sizeof value, field.value > 9 ? "0x%X" : "%u", field.value);
    out += (out.empty() ? "" : " ") + field.name + "=" + value;
  }
  return out;
}

std::string ValueText(const std::optional<RegistryValue>& value) {
  if (!value) return "missing";
  switch (value->type) {
    case RegistryValue::Type::String:
      return "string " + Quote(value->string);
    case RegistryValue::Type::Binary: {
      std::string out = "hex:";
      char byte[4];
      for (size_t i = 0; i < value->binary.size(); ++i) {
        std::snprintf(byte, sizeof byte, "%02x", value->binary[i]);
        out += (i ? "," : "") + std::string(byte);
      }
      return out;
    }
    default: {
      char text[32];
      std::snprintf(text, sizeof text, "dword:%08x (%u)", value->dword, value->dword);
      return text;
    }
  }
}

bool SameValue(const RegistryValue& a, const RegistryValue& b) {
  if (a.type != b.type) return false;
  switch (a.type) {
    case RegistryValue::Type::String:
      return a.string == b.string;
    case RegistryValue::Type::Binary:
      return a.binary == b.binary;
    default:
      return a.dword == b.dword;
  }
}

std::string StateName(stmt::ExpectWindow::State state) {
  using S = stmt::ExpectWindow::State;
  switch (state) {
    case S::Exists:
      return "exists";
    case S::Gone:
      return "gone";
    case S::Visible:
      return "visible";
    case S::Hidden:
      return "hidden";
    case S::Topmost:
      return "topmost";
    case S::NotTopmost:
      return "not-topmost";
    case S::Foreground:
      return "foreground";
    default:
      return "not-foreground";
  }
}

std::string RectText(const Rect& rect) {
  return std::to_string(rect.left) + " " + std::to_string(rect.top) + " " + std::to_string(rect.right) + " " +
         std::to_string(rect.bottom);
}

}  // namespace

std::string CheckFailure::ToString() const {
  std::string out = where.file + ":" + std::to_string(where.line) + ":" + std::to_string(where.column) +
                    ": check failed: " + source + "\n";
  out += "  expected: " + expected + "\n";
  std::string indented;
  for (char c : found) {
    indented.push_back(c);
    if (c == '\n') indented += "            ";
  }
  out += "  found:    " + indented + "\n";
  out += "  at unit time " + Ms(time) + "\n";
  return out;
}

Runner::Runner(const Script& script, TargetFactory factory, RunOptions options)
    : script_(script), factory_(std::move(factory)), options_(std::move(options)), random_(options_.seed) {
  autoIdle_ = !options_.paced;
  image_.folder = options_.defaultImage;
  image_.clock = options_.clock;
}

Runner::~Runner() = default;

const RunReport& Runner::Run() {
  while (Advance()) {
  }
  return report_;
}

bool Runner::Boot() {
  if (booted_) return true;
  if (finished_) return false;
  for (const Statement& statement : script_.statements) {
    if (InteractiveOnly(statement.body) && !options_.interactive) {
      report_.error =
          ScriptError{statement.where, "'" + statement.source + "' needs the window of unitsim interactive"};
      finished_ = true;
      return false;
    }
  }
  for (; next_ < script_.statements.size(); ++next_) {
    const Statement& statement = script_.statements[next_];
    const Kind kind = KindOf(statement.body);
    if (kind == Kind::Action || kind == Kind::Check) break;
    if (options_.onStatement) options_.onStatement(statement, next_);
    if (Status error = SetUp(statement); !error.empty()) {
      report_.error = ScriptError{statement.where, error};
      finished_ = true;
      return false;
    }
    if (std::holds_alternative<stmt::Boot>(statement.body)) {
      ++next_;
      break;
    }
  }
  std::string error;
  target_ = factory_(image_, &error);
  if (!target_) {
    const Location where =
        next_ < script_.statements.size() ? script_.statements[next_].where : Location{script_.name, 0, 0};
    report_.error = ScriptError{where, "the unit did not boot: " + error};
    finished_ = true;
    return false;
  }
  booted_ = true;
  checkSeen_ = false;  // the first step takes in what the unit logged while it booted
  stepTime_ = target_->Now();
  if (options_.onBoot) options_.onBoot(*target_);
  return true;
}

struct Runner::SetUpVisitor {
  Runner& runner;
  Status operator()(const stmt::Image& image) {
    const auto& builtin =
        runner.options_.builtinImage.empty() ? runner.options_.defaultImage : runner.options_.builtinImage;
    runner.image_.folder = image.path == "default" ? builtin : std::filesystem::path(image.path);
    std::error_code error;
    if (!std::filesystem::is_directory(runner.image_.folder, error))
      return "no unit image at " + runner.image_.folder.string();
    return {};
  }
  Status operator()(const stmt::Screen& screen) {
    runner.image_.width = screen.width;
    runner.image_.height = screen.height;
    return {};
  }
  Status operator()(const stmt::Board& board) {
    switch (board.what) {
      case stmt::Board::What::NoMultimediaDevice:
        runner.image_.multimediaDevice = false;
        break;
      case stmt::Board::What::NoTaskbar:
        runner.image_.taskbar = false;
        break;
      case stmt::Board::What::NoInputPanel:
        runner.image_.inputPanel = false;
        break;
      case stmt::Board::What::RefuseEvent:
        runner.image_.refusedEvents.insert(board.event);
        break;
    }
    return {};
  }
  Status operator()(const stmt::Seed& seed) {
    runner.random_.seed(seed.value);
    return {};
  }
  Status operator()(const stmt::Boot&) { return {}; }
  Status operator()(const stmt::Registry& registry) {
    std::string error;
    if (!AppendRegText(runner.image_.registryText, registry.path, registry.value, &error)) return error;
    return {};
  }
  Status operator()(const stmt::File& file) {
    runner.image_.files.emplace_back(file.unitPath, file.bytes);
    return {};
  }
  Status operator()(const stmt::Note& note) {
    if (runner.options_.onNote) runner.options_.onNote(note.text);
    return {};
  }
  Status operator()(const stmt::AutoIdle& autoIdle) {
    runner.autoIdle_ = autoIdle.on;
    return {};
  }
  Status operator()(const auto&) { return "not a set-up statement"; }
};

Status Runner::SetUp(const Statement& statement) { return std::visit(SetUpVisitor{*this}, statement.body); }

bool Runner::Advance() {
  if (finished_) return false;
  if (!booted_ && !Boot()) return false;
  if (framesToPass_ > 0) {
    --framesToPass_;
    return true;
  }
  while (next_ < script_.statements.size()) {
    const Statement& statement = script_.statements[next_];
    if (!waitUntil_ && options_.onStatement) options_.onStatement(statement, next_);
    const Outcome outcome = Execute(statement);
    if (outcome == Outcome::Pause) return true;
    waitUntil_.reset();
    if (outcome == Outcome::Stop) break;
    ++next_;
    if (framesToPass_ > 0) return true;
  }
  finished_ = true;
  report_.unitTime = target_->Now();
  return false;
}

void Runner::BeginStep() {
  const auto& log = target_->Log();
  cursors_.logStart = cursors_.log = log.size();
  cursors_.deviceStart = cursors_.device = target_->DeviceTrace().size();
  cursors_.avInputStart = cursors_.avInput = target_->AvInputTrace().size();
  stepTime_ = target_->Now();
  checkSeen_ = false;
}

Status Runner::Settle() { return target_->RunUntilIdle(options_.settleLimitMs); }

Runner::Outcome Runner::Fail(const Statement& statement, std::string message) {
  report_.error = ScriptError{statement.where, message + " (at unit time " + Ms(target_->Now()) + ")"};
  return Outcome::Stop;
}

void Runner::Failed(const Statement& statement, std::string expected, std::string found) {
  report_.failures.push_back(
      CheckFailure{statement.where, statement.source, std::move(expected), std::move(found), target_->Now()});
}

Runner::Outcome Runner::Execute(const Statement& statement) {
  const Kind kind = KindOf(statement.body);
  if (kind == Kind::SetUp) return Fail(statement, "set-up comes before the first action");
  if (kind == Kind::Check) {
    checkSeen_ = true;
    if (const auto* wait = std::get_if<stmt::WaitForLog>(&statement.body)) {
      // A check that runs the unit: it waits for the line from where the log checks have got to.
      const LogQuery query{wait->text, false, {}};
      if (options_.paced) {
        if (!waitUntil_) {
          waitUntil_ = target_->Now() + wait->timeoutMs;
          ++report_.checks;
        }
        if (FindLine(target_->Log(), query, cursors_.log) != unit::DebugLog::npos) return Outcome::Next;
        if (target_->Now() < *waitUntil_) return Outcome::Pause;
      } else {
        ++report_.checks;
        if (target_->WaitForLog(wait->text, wait->timeoutMs, cursors_.log) != unit::DebugLog::npos)
          return Outcome::Next;
      }
      Failed(statement, "a line holding " + Quote(wait->text) + " within " + Ms(wait->timeoutMs),
             "none; " + StepLines(cursors_.log, kQuotedLines));
      return Outcome::Next;
    }
    ++report_.checks;
    Check(statement);
    return Outcome::Next;
  }
  // Actions, and set-up statements that act on the running unit.
  // What changes the unit begins a step; a note, a seed or the auto-idle setting do not, so they can
  // stand between the checks of one step.
  const bool changesTheUnit = kind == Kind::Action || std::holds_alternative<stmt::Registry>(statement.body) ||
                              std::holds_alternative<stmt::File>(statement.body);
  if (checkSeen_ && !waitUntil_ && changesTheUnit) BeginStep();
  return Action(statement);
}

struct Runner::ActionVisitor {
  Runner& runner;
  const Statement& statement;
  Target& target;
  Status& status;
  bool& settle;
  std::optional<Outcome> outcome;

  void operator()(const stmt::Seed& seed) {
    runner.random_.seed(seed.value);
    settle = false;
  }
  void operator()(const stmt::Note& note) {
    if (runner.options_.onNote) runner.options_.onNote(note.text);
    settle = false;
  }
  void operator()(const stmt::AutoIdle& autoIdle) {
    runner.autoIdle_ = autoIdle.on;
    settle = false;
  }
  void operator()(const stmt::Registry& registry) { status = target.WriteRegistry(registry.path, registry.value); }
  void operator()(const stmt::File& file) { status = target.WriteFile(file.unitPath, file.bytes); }
  void operator()(const stmt::Launch& launch) { status = target.Launch(launch.program, launch.commandLine); }
  void operator()(const stmt::Close& close) {
    stmt::Message message;
    message.window = close.window;
    message.message.number = MessageByName("WM_CLOSE").value_or(0x10);
    status = target.Message(message);
  }
  void operator()(const stmt::Message& message) { status = target.Message(message); }
  void operator()(const stmt::Camera& camera) { status = target.Camera(camera.what); }
  void operator()(const stmt::Display& display) { status = target.Display(display); }
  void operator()(const stmt::Peer& peer) {
    const PeerInfo* info = PeerByName(peer.name);
    if (peer.start) {
      status = target.Launch(std::u16string(info->program), u"");
      return;
    }
    stmt::Message message;
    message.window.by = WindowRef::By::Class;
    message.window.className = std::u16string(info->windowClass);
    message.message.number = MessageByName("WM_CLOSE").value_or(0x10);
    status = target.Message(message);
    if (!status.empty()) status = std::string(peer.name) + " is not running";
  }
  void operator()(const stmt::Power& power) { status = target.Power(power.what); }
  void operator()(const stmt::ExitRequest&) {
    stmt::Message message;
    message.window.by = WindowRef::By::Class;
    message.window.className = u"Backeye";
    message.message.number = MessageByName("WM_BACKEYE_EXIT").value_or(0x7002);
    status = target.Message(message);
    if (!status.empty()) status = "no Backeye window to send the exit request to";
  }
  void operator()(const stmt::Pen& pen) {
    if (pen.what != stmt::Pen::What::Drag) {
      status = target.Pen(pen.what, pen.at);
      return;
    }
    status = target.Pen(stmt::Pen::What::Down, pen.at);
    for (int i = 1; i <= pen.steps && status.empty(); ++i) {
      if (pen.ms) target.RunFor(pen.ms / pen.steps);
      const Point point{pen.at.x + (pen.to.x - pen.at.x) * i / pen.steps,
                        pen.at.y + (pen.to.y - pen.at.y) * i / pen.steps};
      status = target.Pen(stmt::Pen::What::Move, point);
    }
    if (status.empty()) status = target.Pen(stmt::Pen::What::Up, pen.to);
  }
  void operator()(const stmt::Sip& sip) { status = target.Sip(sip.what); }
  void operator()(const stmt::Key& key) { status = target.Key(key); }
  void operator()(const stmt::DismissMessageBox&) { status = target.DismissMessageBox(); }
  void operator()(const stmt::Wait& wait) {
    settle = false;
    if (!runner.options_.paced) {
      target.RunFor(wait.ms);
      return;
    }
    if (!runner.waitUntil_) runner.waitUntil_ = target.Now() + wait.ms;
    if (target.Now() < *runner.waitUntil_) outcome = Outcome::Pause;
  }
  void operator()(const stmt::Idle& idle) {
    settle = false;
    status = target.RunUntilIdle(idle.limitMs);
  }
  void operator()(const stmt::Screenshot& shot) {
    settle = false;
    if (runner.options_.shotsFolder.empty()) {
      status = "no folder for screenshots";
      return;
    }
    const auto path = runner.options_.shotsFolder / shot.name;
    status = WritePicture(path, Picture(target.Screen(), shot.area));
    if (status.empty()) runner.report_.screenshots.push_back(path);
  }
  void operator()(const stmt::Monkey& monkey) {
    const unit::gdi::Surface screen = target.Screen();
    Rect area = monkey.area;
    if (area.right <= area.left || area.bottom <= area.top) area = Rect{0, 0, screen.width(), screen.height()};
    std::uniform_int_distribution<int> x(area.left, std::max(area.left, area.right - 1));
    std::uniform_int_distribution<int> y(area.top, std::max(area.top, area.bottom - 1));
    for (int i = 0; i < monkey.taps && status.empty(); ++i) {
      // Drawn one after the other, so that a seed gives the same taps on every host.
      const int px = x(runner.random_);
      const int py = y(runner.random_);
      status = target.Pen(stmt::Pen::What::Tap, Point{px, py});
      target.RunFor(monkey.everyMs);
    }
  }
  void operator()(const stmt::Click& click) {
    status = runner.options_.interactive->Click(click.at, click.doubleClick);
    runner.framesToPass_ = 2;
  }
  void operator()(const stmt::PressKey& key) {
    status = runner.options_.interactive->PressKey(key.key);
    runner.framesToPass_ = 2;
  }
  void operator()(const stmt::Quit&) {
    settle = false;
    runner.options_.interactive->Quit();
    outcome = Outcome::Stop;
  }
  void operator()(const auto&) { status = "not an action"; }
};

Runner::Outcome Runner::Action(const Statement& statement) {
  Target& target = *target_;
  Status status;
  bool settle = true;
  ActionVisitor visitor{*this, statement, target, status, settle, std::nullopt};
  std::visit(visitor, statement.body);
  if (!status.empty()) return Fail(statement, status);
  if (visitor.outcome) return *visitor.outcome;
  if (settle && autoIdle_) {
    if (Status error = Settle(); !error.empty()) return Fail(statement, "the unit did not settle: " + error);
  }
  return Outcome::Next;
}

std::string Runner::StepDescription() const { return "the step that began at " + Ms(stepTime_); }

std::string Runner::StepLines(size_t from, size_t limit) const {
  const auto& log = target_->Log();
  if (from >= log.size()) return "no lines were written after that in " + StepDescription();
  std::string out = std::to_string(log.size() - from) + " line(s) in " + StepDescription();
  if (from > cursors_.logStart) out += ", after the ones earlier checks found";
  out += ":";
  const size_t first = log.size() - from > limit ? log.size() - limit : from;
  if (first > from) out += "\n... " + std::to_string(first - from) + " more";
  for (size_t i = first; i < log.size(); ++i) out += "\n" + QuoteLine(log[i]);
  return out;
}

struct Runner::CheckVisitor {
  Runner& runner;
  const Statement& statement;
  Target& target;

  void operator()(const stmt::ExpectLog& expect) { runner.CheckLog(statement, expect); }
  void operator()(const stmt::ExpectRecord& expect) { runner.CheckRecord(statement, expect); }
  void operator()(const stmt::ExpectWindow& expect) { runner.CheckWindow(statement, expect); }
  void operator()(const stmt::ExpectRegistry& expect) { runner.CheckRegistry(statement, expect); }
  void operator()(const stmt::ExpectPeer& expect) { runner.CheckPeer(statement, expect); }
  void operator()(const stmt::ExpectScreen& expect) { runner.CheckScreen(statement, expect); }
  void operator()(const stmt::ExpectProcess& expect) { runner.CheckProcess(statement, expect); }
  void operator()(const stmt::ExpectPin& expect) {
    const std::string state = target.PinState();
    if (state != expect.state)
      runner.Failed(statement, "the camera pin " + expect.state,
                    state.empty() ? "no multimedia device" : "the pin " + state);
  }
  void operator()(const stmt::ExpectText& expect) {
    WindowRef window;
    window.by = WindowRef::By::Class;
    window.className = u"Notepad";
    auto state = target.FindWindow(expect.window.value_or(window));
    if (!state) return runner.Failed(statement, "the text " + Quote(expect.text), "no text application running");
    if (state->title != expect.text)
      runner.Failed(statement, "the text " + Quote(expect.text), "the text " + Quote(state->title));
  }
  void operator()(const stmt::ExpectPixel& expect) {
    runner.CheckPixels(statement, Rect{expect.at.x, expect.at.y, expect.at.x + 1, expect.at.y + 1}, expect.colour,
                       expect.tolerance, expect.negate);
  }
  void operator()(const stmt::ExpectRegion& expect) {
    runner.CheckPixels(statement, expect.area, expect.colour, expect.tolerance, false);
  }
  void operator()(const stmt::ExpectMessageBox& expect) {
    auto text = target.MessageBoxText();
    if (!expect.shown) {
      if (text) runner.Failed(statement, "no message box", "a message box saying " + Quote(*text));
      return;
    }
    if (!text)
      return runner.Failed(statement, "a message box" + (expect.text.empty() ? "" : " saying " + Quote(expect.text)),
                           "none");
    if (!expect.text.empty() && *text != expect.text)
      runner.Failed(statement, "a message box saying " + Quote(expect.text), "one saying " + Quote(*text));
  }
  void operator()(const stmt::ExpectPanel& expect) {
    auto shown = target.PanelShown();
    const std::string wanted = expect.shown ? "the input panel shown" : "the input panel hidden";
    if (!shown) return runner.Failed(statement, wanted, "no input panel running");
    if (*shown != expect.shown) runner.Failed(statement, wanted, *shown ? "shown" : "hidden");
  }
  void operator()(const stmt::ExpectTime& expect) {
    const uint64_t now = target.Now();
    using Op = stmt::ExpectTime::Op;
    const bool ok = expect.op == Op::Equal     ? now == expect.ms
                    : expect.op == Op::AtLeast ? now >= expect.ms
                                               : now <= expect.ms;
    const char* op = expect.op == Op::Equal ? "" : expect.op == Op::AtLeast ? "at least " : "at most ";
    if (!ok) runner.Failed(statement, "unit time " + std::string(op) + Ms(expect.ms), Ms(now));
  }
  void operator()(const stmt::ExpectShown& expect) {
    const unit::gdi::Surface shown = runner.options_.interactive->Shown();
    if (!expect.at) {
      const PictureDifference difference = ComparePictures(shown, target.Screen(), 0);
      if (!difference.sameSize)
        return runner.Failed(statement, "the window showing the unit's screen", "a window of another size");
      if (difference.differing)
        runner.Failed(statement, "the window showing the unit's screen",
                      std::to_string(difference.differing) + " pixels differ; the first at " +
                          std::to_string(difference.first->x) + " " + std::to_string(difference.first->y) + " shows " +
                          ColourText(difference.found) + " for " + ColourText(difference.expected));
      return;
    }
    const Point at = *expect.at;
    if (at.x < 0 || at.y < 0 || at.x >= shown.width() || at.y >= shown.height())
      return runner.Failed(statement, "a point of the window", "the point is outside it");
    const Colour found = PixelColour(shown.At(at.x, at.y));
    if (!ColourMatches(found, expect.colour, expect.tolerance))
      runner.Failed(statement, ColourText(OnPanel(expect.colour)) + " in the window", ColourText(found));
  }
  void operator()(const auto&) {}
};

void Runner::Check(const Statement& statement) {
  Target& target = *target_;
  std::visit(CheckVisitor{*this, statement, target}, statement.body);
}

void Runner::CheckLog(const Statement& statement, const stmt::ExpectLog& expect) {
  const auto& log = target_->Log();
  const size_t stepFrom = expect.sinceBoot ? 0 : cursors_.logStart;
  LogQuery query{expect.texts.front(), expect.whole, expect.process};
  const std::string where = expect.sinceBoot ? "since boot" : "in " + StepDescription();

  if (expect.negate) {
    const size_t found = FindLine(log, query, stepFrom);
    if (found != unit::DebugLog::npos)
      Failed(statement, "no line holding " + Quote(query.text) + " " + where, QuoteLine(log[found]));
    return;
  }
  if (expect.count) {
    int count = 0;
    for (size_t i = stepFrom; i < log.size(); ++i) count += LineMatches(log[i], query) ? 1 : 0;
    if (count != *expect.count)
      Failed(statement, std::to_string(*expect.count) + " line(s) holding " + Quote(query.text) + " " + where,
             std::to_string(count));
    return;
  }
  size_t cursor = expect.sinceBoot ? 0 : cursors_.log;
  for (size_t i = 0; i < expect.texts.size(); ++i) {
    query.text = expect.texts[i];
    const size_t found = FindLine(log, query, cursor);
    if (found == unit::DebugLog::npos) {
      std::string expected = "a line holding " + Quote(query.text);
      if (i > 0) expected += " after the line holding " + Quote(expect.texts[i - 1]);
      if (!expect.process.empty()) expected += " from " + Utf8(expect.process);
      // Say so when the line is there but before where the search began: an order mistake.
      std::string found = StepLines(cursor, kQuotedLines);
      if (size_t earlier = FindLine(log, query, stepFrom); earlier != unit::DebugLog::npos && earlier < cursor)
        found = "it came earlier, before the line the previous check found: " + QuoteLine(log[earlier]);
      Failed(statement, expected, found);
      return;
    }
    if (expect.at && log[found].time != *expect.at) {
      Failed(statement, Quote(query.text) + " at " + Ms(*expect.at), QuoteLine(log[found]));
      return;
    }
    cursor = found + 1;
  }
  if (!expect.sinceBoot) cursors_.log = cursor;
}

void Runner::CheckRecord(const Statement& statement, const stmt::ExpectRecord& expect) {
  const bool device = expect.trace == stmt::ExpectRecord::Trace::Device;
  const std::vector<TracedRecord> trace = device ? target_->DeviceTrace() : target_->AvInputTrace();
  size_t& cursor = device ? cursors_.device : cursors_.avInput;
  const size_t stepFrom = device ? cursors_.deviceStart : cursors_.avInputStart;
  const std::string what = device ? "a device request" : "an AvInputNotify call";

  auto describe = [&](size_t from) {
    if (from >= trace.size())
      return std::string("none in ") + StepDescription() +
             (from > stepFrom ? " after the ones earlier checks found" : "");
    std::string out;
    for (size_t i = from; i < trace.size(); ++i) out += (out.empty() ? "" : "\n") + trace[i].description;
    return out;
  };
  if (expect.negate) {
    for (size_t i = stepFrom; i < trace.size(); ++i)
      if (RecordMatches(trace[i], expect.fields))
        return Failed(statement, "no " + what.substr(what.find(' ') + 1) + " with " + FieldsText(expect.fields),
                      trace[i].description);
    return;
  }
  for (size_t i = cursor; i < trace.size(); ++i) {
    if (RecordMatches(trace[i], expect.fields)) {
      cursor = i + 1;
      return;
    }
  }
  // A field name that no record of the trace has is most likely misspelt: say so first.
  std::string found = describe(cursor);
  for (const FieldMatch& field : expect.fields) {
    const bool known = std::any_of(trace.begin(), trace.end(), [&](const TracedRecord& record) {
      std::string missing;
      RecordMatches(record, {FieldMatch{field.name, 0}}, &missing);
      return missing.empty();
    });
    if (!known && !trace.empty()) {
      found = "no record has a field named " + field.name + "\n" + found;
      break;
    }
  }
  Failed(statement, what + " with " + FieldsText(expect.fields), found);
}

void Runner::CheckWindow(const Statement& statement, const stmt::ExpectWindow& expect) {
  auto state = target_->FindWindow(expect.window);
  using S = stmt::ExpectWindow::State;
  std::string wanted, wrong;
  for (S s : expect.states) wanted += (wanted.empty() ? "" : " ") + StateName(s);
  if (expect.text) wanted += (wanted.empty() ? "text " : " text ") + Quote(*expect.text);
  if (expect.rect) wanted += (wanted.empty() ? "rect " : " rect ") + RectText(*expect.rect);
  const std::string expected = "window " + WindowName(expect.window) + " " + wanted;
  if (!state) {
    const bool onlyGone = std::all_of(expect.states.begin(), expect.states.end(), [](S s) { return s == S::Gone; }) &&
                          !expect.text && !expect.rect;
    if (!onlyGone) Failed(statement, expected, "no such window");
    return;
  }
  for (S s : expect.states) {
    bool ok = true;
    switch (s) {
      case S::Exists:
        ok = true;
        break;
      case S::Gone:
        ok = false;
        break;
      case S::Visible:
        ok = state->visible;
        break;
      case S::Hidden:
        ok = !state->visible;
        break;
      case S::Topmost:
        ok = state->topmost;
        break;
      case S::NotTopmost:
        ok = !state->topmost;
        break;
      case S::Foreground:
        ok = state->foreground;
        break;
      case S::NotForeground:
        ok = !state->foreground;
        break;
    }
    if (!ok) wrong += (wrong.empty() ? "" : ", ") + std::string("not ") + StateName(s);
  }
  if (expect.text && state->title != *expect.text) wrong += (wrong.empty() ? "text " : ", text ") + Quote(state->title);
  if (expect.rect && (state->rect.left != expect.rect->left || state->rect.top != expect.rect->top ||
                      state->rect.right != expect.rect->right || state->rect.bottom != expect.rect->bottom))
    wrong += (wrong.empty() ? "rect " : ", rect ") + RectText(state->rect);
  if (wrong.empty()) return;
  std::string found = std::string(state->visible ? "visible" : "hidden") + (state->topmost ? " topmost" : "") +
                      (state->foreground ? " foreground" : "") + " (" + wrong + ")";
  Failed(statement, expected, found);
}

void Runner::CheckRegistry(const Statement& statement, const stmt::ExpectRegistry& expect) {
  auto value = target_->ReadRegistry(expect.path);
  const bool same = value && expect.value ? SameValue(*value, *expect.value) : !value && !expect.value;
  if (same) return;
  Failed(statement, ValueText(expect.value), ValueText(value));
}

void Runner::CheckPeer(const Statement& statement, const stmt::ExpectPeer& expect) {
  const PeerInfo* peer = PeerByName(expect.name);
  const auto& log = target_->Log();
  const std::u16string prefix = u"[" + std::u16string(peer->tag) + u"] ";
  auto matches = [&](const unit::LogLine& line) {
    if (!line.text.starts_with(prefix)) return false;
    const std::u16string rest = line.text.substr(prefix.size());
    if (expect.message.empty())
      return rest.starts_with(u"WM_AVIN_BEGIN ") || rest.starts_with(u"WM_AVIN_END ") ||
             rest.starts_with(u"MTK3351_AV-IN ");
    if (!rest.starts_with(expect.message + u" ")) return false;
    if (!expect.wParam) return true;
    return rest.substr(expect.message.size() + 1).starts_with(unit::ToUtf16(std::to_string(*expect.wParam)) + u" at ");
  };
  size_t found = unit::DebugLog::npos;
  for (size_t i = cursors_.logStart; i < log.size() && found == unit::DebugLog::npos; ++i)
    if (matches(log[i])) found = i;
  std::string message = expect.message.empty() ? "anything" : Utf8(expect.message);
  if (expect.wParam) message += " " + std::to_string(*expect.wParam);
  if (expect.negate) {
    if (found != unit::DebugLog::npos)
      Failed(statement, std::string(peer->name) + " not receiving " + message + " in " + StepDescription(),
             QuoteLine(log[found]));
    return;
  }
  if (found != unit::DebugLog::npos) return;
  std::string seen;
  for (size_t i = cursors_.logStart; i < log.size(); ++i)
    if (log[i].text.starts_with(prefix)) seen += "\n" + QuoteLine(log[i]);
  Failed(statement, std::string(peer->name) + " receiving " + message + " in " + StepDescription(),
         seen.empty() ? "nothing from " + std::string(peer->name) + " in the step" : "its lines:" + seen);
}

void Runner::CheckPixels(const Statement& statement, Rect area, Colour colour, int tolerance, bool negate) {
  const unit::gdi::Surface screen = target_->Screen();
  if (area.left < 0 || area.top < 0 || area.right > screen.width() || area.bottom > screen.height() ||
      area.right <= area.left || area.bottom <= area.top)
    return Failed(statement, "a region on the screen",
                  "the screen is " + std::to_string(screen.width()) + " x " + std::to_string(screen.height()));
  const std::string colourText = ColourText(OnPanel(colour));
  size_t differing = 0;
  std::optional<std::pair<Point, Colour>> first;
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x) {
      const Colour found = PixelColour(screen.At(x, y));
      if (ColourMatches(found, colour, tolerance) != negate) continue;
      if (!first) first = {{x, y}, found};
      ++differing;
    }
  if (!differing) return;
  if (negate) return Failed(statement, "not " + colourText, ColourText(first->second));
  const size_t total = static_cast<size_t>(area.right - area.left) * (area.bottom - area.top);
  std::string found = ColourText(first->second);
  if (total > 1)
    found = std::to_string(differing) + " of " + std::to_string(total) + " pixels differ, the first at " +
            std::to_string(first->first.x) + " " + std::to_string(first->first.y) + ": " + found;
  Failed(statement, colourText + (tolerance ? " within " + std::to_string(tolerance) : ""), found);
}

void Runner::CheckScreen(const Statement& statement, const stmt::ExpectScreen& expect) {
  const unit::gdi::Surface screen = Picture(target_->Screen(), expect.area);
  if (options_.updateReferences) {
    if (Status error = WritePicture(expect.png, screen); !error.empty())
      Failed(statement, "to write " + expect.png, error);
    return;
  }
  auto reference = unit::gdi::ReadPng(expect.png);
  if (!reference)
    return Failed(statement, "the picture " + expect.png,
                  "it cannot be read (run with --update-references to make it)");
  const PictureDifference difference = ComparePictures(screen, *reference, expect.tolerance);
  std::string found;
  if (!difference.sameSize) {
    found = "a picture of " + std::to_string(screen.width()) + " x " + std::to_string(screen.height()) +
            ", the file holds " + std::to_string(reference->width()) + " x " + std::to_string(reference->height());
  } else if (difference.differing * 100.0 > expect.allowedPercent * difference.total && difference.differing) {
    char share[32];
    std::snprintf(share, sizeof share, "%.3f%%", difference.differing * 100.0 / difference.total);
    found = std::to_string(difference.differing) + " pixels (" + share + ") differ; the first at " +
            std::to_string(difference.first->x) + " " + std::to_string(difference.first->y) + " is " +
            ColourText(difference.found) + " for " + ColourText(difference.expected);
  } else {
    return;
  }
  if (!options_.shotsFolder.empty()) {
    const auto actual = options_.shotsFolder / (std::filesystem::path(expect.png).stem().string() + ".actual.png");
    if (WritePicture(actual, screen).empty()) {
      found += "\nthe screen as it was: " + actual.string();
      report_.screenshots.push_back(actual);
    }
  }
  Failed(statement,
         "the screen as in " + expect.png + (expect.tolerance ? " within " + std::to_string(expect.tolerance) : ""),
         found);
}

void Runner::CheckProcess(const Statement& statement, const stmt::ExpectProcess& expect) {
  const auto processes = target_->Processes();
  int running = 0;
  std::vector<uint32_t> exitCodes;
  for (const auto& process : processes) {
    if (!unit::EqualsNoCase(process.name, expect.name)) continue;
    if (process.running)
      ++running;
    else
      exitCodes.push_back(process.exitCode);
  }
  const std::string name = Utf8(expect.name);
  auto codes = [&] {
    std::string out;
    for (uint32_t code : exitCodes) out += (out.empty() ? "" : ", ") + std::to_string(code);
    return out;
  };
  using S = stmt::ExpectProcess::State;
  switch (expect.state) {
    case S::Running:
      if (expect.count ? running != *expect.count : running == 0)
        Failed(
            statement,
            expect.count ? std::to_string(*expect.count) + " instance(s) of " + name + " running" : name + " running",
            std::to_string(running) + " running");
      return;
    case S::NotRunning:
      if (running) Failed(statement, name + " not running", std::to_string(running) + " running");
      return;
    case S::Exited: {
      const bool ok = expect.exitCode
                          ? std::find(exitCodes.begin(), exitCodes.end(), *expect.exitCode) != exitCodes.end()
                          : !exitCodes.empty();
      if (!ok)
        Failed(statement,
               "an instance of " + name + " that ended" +
                   (expect.exitCode ? " with " + std::to_string(*expect.exitCode) : ""),
               exitCodes.empty() ? "none has ended" : "ended with " + codes());
      return;
    }
  }
}

}  // namespace unitsim
