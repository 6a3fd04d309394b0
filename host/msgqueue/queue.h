// Point-to-point message queues. One queue has any number of read ends and write ends; each handle
// is one end. A read end is signalled while a message waits (or the queue is broken for it), a
// write end while there is room (or the queue is broken for it), so that ReadMsgQueue,
// WriteMsgQueue and WaitForSingleObject all wait the same way.
//
// "Broken": without MSGQUEUE_ALLOW_BROKEN, a queue whose writers have all gone (after at least
// one was there) fails reads with ERROR_PIPE_NOT_CONNECTED once it is empty, and one whose readers
// have all gone fails writes the same way. A side that nobody has opened yet is not broken: a
// reader may wait for the first writer of a named queue, or for the power manager to attach.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "kernel/kernel.h"

namespace unit {

class QueueEnd;

// The queue itself. It carries ObjectType::MsgQueue so that its name takes part in the unit's
// namespace (and clashes with an event of the same name as on the device); no handle ever refers
// to it directly, only to its ends, which keep it alive.
class MessageQueue final : public Object {
 public:
  struct Options {
    uint32_t flags = 0;
    uint32_t maxMessages = 0;  // 0: no limit
    uint32_t maxMessageSize = 0;
  };
  explicit MessageQueue(const Options& options) : Object(ObjectType::MsgQueue), options_(options) {}

  const Options& options() const { return options_; }
  size_t messages() const { return messages_.size(); }
  size_t mostMessages() const { return mostMessages_; }
  unsigned readers() const { return readers_; }
  unsigned writers() const { return writers_; }

  bool HasMessage() const { return !messages_.empty(); }
  bool HasRoom() const { return options_.maxMessages == 0 || messages_.size() < options_.maxMessages; }
  bool BrokenForReaders() const;
  bool BrokenForWriters() const;

  // Adds a message without waiting: 0, or ERROR_INSUFFICIENT_BUFFER (larger than the queue's
  // messages), ERROR_PIPE_NOT_CONNECTED (no reader left) or ERROR_TIMEOUT (full).
  uint32_t TryWrite(std::span<const uint8_t> data, bool alert);
  struct Message {
    std::vector<uint8_t> data;
    bool alert = false;
  };
  // Takes the first message; false when there is none.
  bool TryRead(Message* message);

 private:
  friend class QueueEnd;
  void Attach(QueueEnd* end);
  void Detach(QueueEnd* end);
  void Changed();

  Options options_;
  std::deque<Message> messages_;
  size_t mostMessages_ = 0;
  unsigned readers_ = 0;
  unsigned writers_ = 0;
  bool hadReader_ = false;
  bool hadWriter_ = false;
  std::vector<QueueEnd*> ends_;
};

// The object behind a message-queue handle: one end of a queue.
class QueueEnd final : public Waitable {
 public:
  QueueEnd(std::shared_ptr<MessageQueue> queue, bool read);
  ~QueueEnd() override;

  bool IsSignaled(const Thread&) const override;

  MessageQueue& queue() const { return *queue_; }
  const std::shared_ptr<MessageQueue>& sharedQueue() const { return queue_; }
  bool readEnd() const { return read_; }

 private:
  std::shared_ptr<MessageQueue> queue_;
  bool read_;
};

}  // namespace unit
