// The conformance fixture's way into the unit's registry: registry text added to the registry
// service of the running unit.
#include "harness.h"
#include "kernel/kernel.h"
#include "registry/registry.h"

void LoadRegistryText(const char* utf8RegText) {
  auto error = unit::Registry::Of(unit::TheKernel()).LoadText(utf8RegText ? utf8RegText : "", "test registry text");
  if (error) ADD_FAILURE() << "registry text refused: " << error->ToString();
}
