// Running the set-up: before boot the statements describe the unit (sim::UnitOptions); the
// registry and file statements after it change the running unit, as a program would.
#include "kernel/text.h"
#include "script/registry_text.h"
#include "statements/families.h"

namespace unitsim {

Outcome RunImage(Execution& run, const Statement& statement, const stmt::Image& image) {
  const auto& builtin = run.options.builtinImage.empty() ? run.options.defaultImage : run.options.builtinImage;
  run.image.image = image.path == "default" ? builtin : std::filesystem::path(image.path);
  std::error_code error;
  if (!std::filesystem::is_directory(run.image.image, error))
    return run.Fail(statement, "no unit image at " + run.image.image.string());
  return Outcome::Next;
}

Outcome RunScreen(Execution& run, const Statement&, const stmt::Screen& screen) {
  run.image.screenWidth = screen.width;
  run.image.screenHeight = screen.height;
  return Outcome::Next;
}

Outcome RunBreakAt(Execution& run, const Statement&, const stmt::BreakAt& breakAt) {
  run.image.breakAtMs = breakAt.ms;
  return Outcome::Next;
}

Outcome RunClockDate(Execution& run, const Statement&, const stmt::ClockDate& date) {
  run.image.clockStart = date.fileTime;
  return Outcome::Next;
}

Outcome RunBoard(Execution& run, const Statement&, const stmt::Board& board) {
  switch (board.what) {
    case stmt::Board::What::NoMultimediaDevice:
      run.image.multimediaDevice = false;
      break;
    case stmt::Board::What::NoTaskbar:
      run.image.taskbar = false;
      break;
    case stmt::Board::What::NoInputPanel:
      run.image.inputPanel = false;
      break;
    case stmt::Board::What::RefuseEvent:
      run.image.refusedEvents.insert(board.event);
      break;
  }
  return Outcome::Next;
}

Outcome RunSeed(Execution& run, const Statement&, const stmt::Seed& seed) {
  run.random.seed(seed.value);
  return Outcome::Next;
}

Outcome RunBoot(Execution&, const Statement&, const stmt::Boot&) { return Outcome::Next; }

Outcome RunRegistry(Execution& run, const Statement& statement, const stmt::Registry& registry) {
  if (run.booted()) {
    if (Status status = run.target->WriteRegistry(registry.path, registry.value); !status.ok())
      return run.Fail(statement, status);
    return Outcome::Settle;
  }
  std::string error;
  if (!AppendRegText(run.image.registry, registry.path, registry.value, &error)) return run.Fail(statement, error);
  return Outcome::Next;
}

Outcome RunFile(Execution& run, const Statement& statement, const stmt::File& file) {
  if (run.booted()) {
    if (Status status = run.target->WriteFile(file.unitPath, file.bytes); !status.ok())
      return run.Fail(statement, status);
    return Outcome::Settle;
  }
  // The last change to a file is the one that counts.
  auto same = [&](const std::u16string& path) { return unit::EqualsNoCase(path, file.unitPath); };
  std::erase_if(run.image.files, [&](const auto& written) { return same(written.first); });
  std::erase_if(run.image.removedFiles, same);
  std::erase_if(run.fileLines, [&](const auto& line) { return same(line.first); });
  run.fileLines.emplace_back(file.unitPath, statement.where);
  if (file.bytes)
    run.image.files.emplace_back(file.unitPath, *file.bytes);
  else
    run.image.removedFiles.push_back(file.unitPath);
  return Outcome::Next;
}

Outcome RunCameraSource(Execution& run, const Statement& statement, const stmt::CameraSource& source) {
  if (run.booted()) {
    if (Status status = run.target->SetCamera(source.footage); !status.ok()) return run.Fail(statement, status);
    return Outcome::Settle;
  }
  // Tried now, so that a file that cannot be shown is reported here rather than at the boot.
  if (run.options.checkCamera)
    if (Status status = run.options.checkCamera(source.footage, run.image.clock); !status.ok())
      return run.Fail(statement, status);
  run.image.camera = source.footage;
  return Outcome::Next;
}

Outcome RunNote(Execution& run, const Statement&, const stmt::Note& note) {
  if (run.options.onNote) run.options.onNote(note.text);
  return Outcome::Next;
}

Outcome RunAutoIdle(Execution& run, const Statement&, const stmt::AutoIdle& autoIdle) {
  run.autoIdle = autoIdle.on;
  return Outcome::Next;
}

}  // namespace unitsim
