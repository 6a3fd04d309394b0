// The fixture's storage on the stand-in.
#include "files/storage.h"
#include "harness.h"
#include "kernel/kernel.h"

void UseStorage(const char* hostFolder) {
  if (!unit::TheKernel().Get<unit::Storage>().SetRoot(hostFolder))
    ADD_FAILURE() << "the unit image " << hostFolder << " is not a folder";
}
