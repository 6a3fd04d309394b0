// unitsim: the front end of the simulated unit. See docs/unitsim.md.
#include <cstdio>
#include <string>
#include <vector>

#include "commands/command_line.h"
#include "commands/commands.h"
#include "kernel/host_module.h"
#include "unit/parts.h"
#include "unit/private_folder.h"
#include "window/window_module.h"

namespace {

// `unitsim interactive`, through the window module, loaded only for it.
int InteractiveCommand(const unitsim::CommandLine& line) {
  static const unit::HostModule module{"unitsim_window.so", UNIT_WINDOW_MODULE, "the window module"};
  std::string error;
  auto entry = reinterpret_cast<decltype(&unitsim_window_main)>(unit::HostModuleEntry(module, unitsim::kWindowEntry, &error));
  if (!entry) {
    std::fprintf(stderr, "unitsim: %s\n", error.c_str());
    return 2;
  }
  return entry(line);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace unitsim;
  // Before any thread starts: an interrupted run takes its units' storage copies with it.
  sim::RemovePrivateFoldersOnSignals();
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) {
    std::fputs(HelpText("").c_str(), stderr);
    return 2;
  }
  if (args[0] == "--version") {
    const sim::Parts& parts = sim::TheParts();
    std::printf("unitsim %s\n%s\nmodules: %s\nimage:   %s\nfont:    %s\n", UNITSIM_VERSION,
                parts.installed ? "installed" : "in its build tree", parts.modules.c_str(), parts.image.c_str(),
                parts.font.empty() ? "the system's DejaVu Sans" : parts.font.c_str());
    return 0;
  }
  auto parsed = ParseCommandLine(args);
  if (auto* error = std::get_if<std::string>(&parsed)) {
    std::fprintf(stderr, "unitsim: %s\n\n", error->c_str());
    std::fputs(HelpText(args[0] == "--help" ? "" : args[0]).c_str(), stderr);
    return 2;
  }
  const CommandLine& line = std::get<CommandLine>(parsed);
  if (line.command == "help") {
    std::fputs(HelpText(line.files.empty() ? "" : line.files[0]).c_str(), stdout);
    return 0;
  }
  if (line.help) {
    std::fputs(HelpText(line.command).c_str(), stdout);
    return 0;
  }
  if (line.command == "demo") return DemoCommand(line);
  if (line.command == "run") return RunCommand(line);
  if (line.command == "check") return CheckCommand(line);
  if (line.command == "soak") return SoakCommand(line);
  if (line.command == "junit-merge") return JUnitMergeCommand(line);
  if (line.command == "modules") return ModulesCommand(line);
  if (line.command == "send") return SendCommand(line);
  return InteractiveCommand(line);
}
