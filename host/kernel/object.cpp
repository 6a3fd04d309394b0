// Kernel object bases.
#include "object.h"

#include "kernel.h"
#include "scheduler.h"
#include "text.h"

namespace unit {

const char* ObjectTypeName(ObjectType type) {
  switch (type) {
    case ObjectType::Event: return "event";
    case ObjectType::Mutex: return "mutex";
    case ObjectType::Semaphore: return "semaphore";
    case ObjectType::Thread: return "thread";
    case ObjectType::Process: return "process";
    case ObjectType::File: return "file";
    case ObjectType::Device: return "device";
    case ObjectType::FileSearch: return "file search";
    case ObjectType::MsgQueue: return "message queue";
    case ObjectType::PowerNotification: return "power notification";
    case ObjectType::RegistryKey: return "registry key";
    case ObjectType::Module: return "module";
    case ObjectType::Window: return "window";
    case ObjectType::DeviceContext: return "device context";
    case ObjectType::Bitmap: return "bitmap";
    case ObjectType::Brush: return "brush";
    case ObjectType::Pen: return "pen";
    case ObjectType::Font: return "font";
    case ObjectType::Region: return "region";
    case ObjectType::Icon: return "icon";
    case ObjectType::Accelerators: return "accelerators";
    case ObjectType::Menu: return "menu";
    case ObjectType::Internal: return "internal";
  }
  return "object";
}

Object::~Object() = default;

Waitable::~Waitable() = default;

std::string Waitable::WaitName() const {
  std::string out = ObjectTypeName(type());
  if (!name().empty()) out += " \"" + ToUtf8(name()) + "\"";
  return out;
}

void Waitable::Signal() {
  if (Kernel* kernel = Kernel::Current()) kernel->scheduler().WakeWaiters(*this);
}

}  // namespace unit
