// Running the actions: each becomes calls on the Target; one that cannot be done ends the script.
#include <algorithm>

#include "script/keyboard_keys.h"
#include "script/lexer.h"
#include "script/message_names.h"
#include "script/peer_names.h"
#include "statements/families.h"
#include "statements/screenshots.h"

namespace unitsim {

namespace {

Outcome Done(Execution& run, const Statement& statement, const Status& status) {
  return status.ok() ? Outcome::Settle : run.Fail(statement, status);
}

stmt::Message ToClass(std::u16string windowClass, const char* message, uint32_t fallback) {
  stmt::Message out;
  out.window.by = WindowRef::By::Class;
  out.window.className = std::move(windowClass);
  out.message.number = MessageByName(message).value_or(fallback);
  return out;
}

}  // namespace

Outcome RunLaunch(Execution& run, const Statement& statement, const stmt::Launch& launch) {
  return Done(run, statement, run.target->Launch(launch.program, launch.commandLine));
}

Outcome RunClose(Execution& run, const Statement& statement, const stmt::Close& close) {
  stmt::Message message;
  message.window = close.window;
  message.message.number = MessageByName("WM_CLOSE").value_or(0x10);
  return Done(run, statement, run.target->Message(message));
}

Outcome RunMessage(Execution& run, const Statement& statement, const stmt::Message& message) {
  return Done(run, statement, run.target->Message(message));
}

Outcome RunCamera(Execution& run, const Statement& statement, const stmt::Camera& camera) {
  return Done(run, statement, run.target->Camera(camera.what));
}

Outcome RunDisplay(Execution& run, const Statement& statement, const stmt::Display& display) {
  return Done(run, statement, run.target->Display(display));
}

Outcome RunPeer(Execution& run, const Statement& statement, const stmt::Peer& peer) {
  const PeerInfo* info = PeerByName(peer.name);
  if (peer.start) return Done(run, statement, run.target->Launch(std::u16string(info->program), u""));
  if (!run.target->Message(ToClass(std::u16string(info->windowClass), "WM_CLOSE", 0x10)).ok())
    return run.Fail(statement, std::string(peer.name) + " is not running");
  return Outcome::Settle;
}

Outcome RunPower(Execution& run, const Statement& statement, const stmt::Power& power) {
  return Done(run, statement, run.target->Power(power.what));
}

Outcome RunExitRequest(Execution& run, const Statement& statement, const stmt::ExitRequest&) {
  if (!run.target->Message(ToClass(u"Backeye", "WM_BACKEYE_EXIT", 0x7002)).ok())
    return run.Fail(statement, "no Backeye window to send the exit request to");
  return Outcome::Settle;
}

Outcome RunPen(Execution& run, const Statement& statement, const stmt::Pen& pen) {
  Target& target = *run.target;
  if (pen.what != stmt::Pen::What::Drag) return Done(run, statement, target.Pen(pen.what, pen.at));
  Status status = target.Pen(stmt::Pen::What::Down, pen.at);
  for (int i = 1; i <= pen.steps && status.ok(); ++i) {
    if (pen.ms) target.RunFor(pen.ms / pen.steps);
    const Point point{pen.at.x + (pen.to.x - pen.at.x) * i / pen.steps,
                      pen.at.y + (pen.to.y - pen.at.y) * i / pen.steps};
    status = target.Pen(stmt::Pen::What::Move, point);
  }
  if (status.ok()) status = target.Pen(stmt::Pen::What::Up, pen.to);
  return Done(run, statement, status);
}

Outcome RunKey(Execution& run, const Statement& statement, const stmt::Key& key) {
  return Done(run, statement, run.target->Key(key));
}

Outcome RunSip(Execution& run, const Statement& statement, const stmt::Sip& sip) {
  return Done(run, statement, run.target->Sip(sip.what));
}

Outcome RunDismiss(Execution& run, const Statement& statement, const stmt::DismissMessageBox& dismiss) {
  if (dismiss.dialog) return Done(run, statement, run.target->PressDialogButton(dismiss.button));
  return Done(run, statement, run.target->DismissMessageBox(dismiss.button));
}

Outcome RunWait(Execution& run, const Statement&, const stmt::Wait& wait) {
  Target& target = *run.target;
  if (!run.options.paced) {
    target.RunFor(run.Budget(wait.ms));
    return Outcome::Next;
  }
  if (!run.paced.waitUntil) run.paced.waitUntil = target.Now() + run.Budget(wait.ms);
  return target.Now() < *run.paced.waitUntil ? Outcome::Pause : Outcome::Next;
}

Outcome RunIdle(Execution& run, const Statement& statement, const stmt::Idle& idle) {
  if (run.options.paced) return run.PacedIdle(statement, idle.limitMs);
  if (Status status = run.target->RunUntilIdle(run.Limit(idle.limitMs)); !status.ok())
    return run.NotIdle(statement, status);
  return Outcome::Next;
}

Outcome RunScreenshot(Execution& run, const Statement& statement, const stmt::Screenshot& shot) {
  if (run.options.shotsFolder.empty()) return run.Fail(statement, "no folder for screenshots");
  const auto path = run.options.shotsFolder / shot.name;
  if (Status status = WritePicture(path, Picture(run.target->Screen(), shot.area)); !status.ok()) {
    run.report.outputLost = true;
    return run.Fail(statement, status);
  }
  run.report.screenshots.push_back(path);
  return Outcome::Next;
}

Outcome RunMonkey(Execution& run, const Statement& statement, const stmt::Monkey& monkey) {
  Target& target = *run.target;
  const Pixels screen = target.Screen();
  Rect area = monkey.area;
  if (area.right <= area.left || area.bottom <= area.top) area = Rect{0, 0, screen.width, screen.height};
  std::uniform_int_distribution<int> x(area.left, std::max(area.left, area.right - 1));
  std::uniform_int_distribution<int> y(area.top, std::max(area.top, area.bottom - 1));
  Status status;
  for (int i = 0; i < monkey.taps && status.ok(); ++i) {
    // Drawn one after the other, so that a seed gives the same taps on every host.
    const int px = x(run.random);
    const int py = y(run.random);
    status = target.Pen(stmt::Pen::What::Tap, Point{px, py});
    target.RunFor(monkey.everyMs);
  }
  return Done(run, statement, status);
}

// `type "text"`: each character's key, with the layer and case it needs, read again from the
// keyboard after every tap so that the script's own taps before it are taken into account. After
// each tap the unit runs until it is idle, or under `auto-idle off` for a typist's pace, which is
// longer than the keyboard takes over a tap and the release of a latched Shift after it.
constexpr uint64_t kTypingPaceMs = 250;

Outcome RunType(Execution& run, const Statement& statement, const stmt::Type& type) {
  Target& target = *run.target;
  auto tap = [&](const KeyInfo& key, const KeyboardState& keyboard) {
    Status status =
        target.Pen(stmt::Pen::What::Tap, Point{keyboard.origin.x + key.offset.x, keyboard.origin.y + key.offset.y});
    if (!status.ok()) return status;
    if (run.autoIdle) return target.RunUntilIdle(run.Limit(run.options.settleLimitMs));
    target.RunFor(run.Budget(kTypingPaceMs));
    return status;
  };
  for (size_t i = 0; i < type.text.size(); ++i) {
    const char16_t c = type.text[i] == u'\n' ? u'\r' : type.text[i];
    // A few taps at most set the keyboard up: Ctrl and Alt off, the layer, the case.
    for (int step = 0;; ++step) {
      std::optional<KeyboardState> keyboard = target.Keyboard();
      // A panel just shown may not have drawn its keyboard yet.
      if (!keyboard && target.PanelShown().value_or(false)) {
        if (Status status = target.RunUntilIdle(run.Limit(run.options.settleLimitMs)); !status.ok())
          return run.Fail(statement, status);
        keyboard = target.Keyboard();
      }
      if (!keyboard) return run.Fail(statement, "no keyboard is shown (sip show)");
      if (step > 6) return run.Fail(statement, "the keyboard does not take the keys for " + Utf8(std::u16string(1, c)));
      const KeyInfo* modifier = keyboard->ctrl ? &CtrlKey() : keyboard->alt ? &AltKey() : nullptr;
      std::optional<Keystroke> stroke = KeystrokeFor(c, keyboard->cyrillic);
      if (!modifier && !stroke) modifier = &LanguageKey();
      if (!modifier && !stroke->eitherCase && stroke->shifted != (keyboard->shift != keyboard->capsLock)) {
        // A latched Shift is let go, Caps Lock goes off for small letters; a capital takes Shift,
        // a run of them Caps Lock.
        if (keyboard->shift) {
          modifier = &ShiftKey();
        } else if (keyboard->capsLock) {
          modifier = &CapsLockKey();
        } else {
          const auto next =
              i + 1 < type.text.size() ? KeystrokeFor(type.text[i + 1], keyboard->cyrillic) : std::nullopt;
          modifier = next && !next->eitherCase && next->shifted ? &CapsLockKey() : &ShiftKey();
        }
      }
      if (modifier) {
        if (Status status = tap(*modifier, *keyboard); !status.ok()) return run.Fail(statement, status);
        continue;
      }
      if (Status status = tap(*stroke->key, *keyboard); !status.ok()) return run.Fail(statement, status);
      break;
    }
  }
  return Outcome::Settle;
}

}  // namespace unitsim
