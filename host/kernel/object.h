// Kernel objects: the one base that every handle refers to, and the waitable base that every
// wait function is written against.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace unit {

class Thread;
struct WaitBlock;

enum class ObjectType : uint8_t {
  Event,
  Mutex,
  Semaphore,
  Thread,
  Process,
  File,
  Device,
  FileSearch,
  MsgQueue,
  PowerNotification,
  RegistryKey,
  Module,
  Window,
  DeviceContext,
  Bitmap,
  Brush,
  Pen,
  Font,
  Region,
  Icon,
  Accelerators,
  Menu,
  Internal,
};

const char* ObjectTypeName(ObjectType type);

class Object : public std::enable_shared_from_this<Object> {
 public:
  explicit Object(ObjectType type) : type_(type) {}
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  ObjectType type() const { return type_; }
  // The name under which the object is found in the unit's namespace; empty when unnamed.
  const std::u16string& name() const { return name_; }

 private:
  friend class Kernel;
  ObjectType type_;
  std::u16string name_;
};

// An object that threads can wait on. A wait is satisfied when IsSignaled holds for the waiter;
// Acquire then applies the side effect of the satisfied wait (an auto-reset event resets, a mutex
// becomes owned) and tells whether the wait is an abandoned one.
class Waitable : public Object {
 public:
  using Object::Object;
  ~Waitable() override;

  virtual bool IsSignaled(const Thread& waiter) const = 0;
  virtual bool Acquire(Thread& waiter) {
    (void)waiter;
    return false;
  }

  // How a trace of the run names the object when a thread waits on it: its type, and its name
  // when it has one.
  virtual std::string WaitName() const;

  // Call whenever the object may have become signalled: waiting threads are re-examined in the
  // order in which they started to wait.
  void Signal();

 private:
  friend class Scheduler;
  WaitBlock* firstWaiter_ = nullptr;
  WaitBlock* lastWaiter_ = nullptr;
};

}  // namespace unit
