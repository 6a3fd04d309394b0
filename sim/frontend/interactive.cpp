// placeholder
#include "commands.h"
namespace unitsim { int InteractiveCommand(const CommandLine&) { return 2; } }
