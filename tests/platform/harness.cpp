// The conformance fixture on the stand-in: a new kernel per test, the test's thread attached to it.
#include "harness.h"

#include <cstdio>
#include <memory>

#include "kernel/kernel.h"
#include "loader/loader.h"

namespace {

std::unique_ptr<unit::Kernel> g_kernel;
std::unique_ptr<unit::Attachment> g_attachment;

}  // namespace

bool OnTheUnit() { return true; }

void PlatformTest::SetUp() {
  g_kernel = std::make_unique<unit::Kernel>();
  g_kernel->Get<unit::Loader>().AddModuleDirectory(UNIT_MODULE_DIR);
  g_attachment = std::make_unique<unit::Attachment>(*g_kernel, u"test.exe");
}

void PlatformTest::TearDown() {
  g_attachment.reset();
  g_kernel.reset();
}

bool RunUntilIdle(DWORD limitMs) {
  unit::RunResult result = g_kernel->RunUntilIdle(limitMs);
  if (!result) std::fprintf(stderr, "%s", result.report.c_str());
  return result.idle;
}

void RunFor(DWORD ms) { g_kernel->RunFor(ms); }

std::vector<std::u16string> DebugLines() { return g_kernel->log().Texts(); }
