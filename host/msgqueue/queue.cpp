// Message queues and their ends.
#include "msgqueue/queue.h"

#include <algorithm>

#include "wince.h"

namespace unit {

bool MessageQueue::BrokenForReaders() const {
  return !(options_.flags & MSGQUEUE_ALLOW_BROKEN) && hadWriter_ && writers_ == 0;
}

bool MessageQueue::BrokenForWriters() const {
  return !(options_.flags & MSGQUEUE_ALLOW_BROKEN) && hadReader_ && readers_ == 0;
}

uint32_t MessageQueue::TryWrite(std::span<const uint8_t> data, bool alert) {
  if (data.size() > options_.maxMessageSize) return ERROR_INSUFFICIENT_BUFFER;
  if (BrokenForWriters()) return ERROR_PIPE_NOT_CONNECTED;
  if (!HasRoom()) return ERROR_TIMEOUT;
  // One alert message at a time goes to the front; a further one while it waits is an ordinary
  // message at the end.
  bool front = alert && (messages_.empty() || !messages_.front().alert);
  Message message{std::vector<uint8_t>(data.begin(), data.end()), front};
  if (front)
    messages_.push_front(std::move(message));
  else
    messages_.push_back(std::move(message));
  mostMessages_ = std::max(mostMessages_, messages_.size());
  Changed();
  return 0;
}

bool MessageQueue::TryRead(Message* message) {
  if (messages_.empty()) return false;
  *message = std::move(messages_.front());
  messages_.pop_front();
  Changed();
  return true;
}

void MessageQueue::Attach(QueueEnd* end) {
  ends_.push_back(end);
  if (end->readEnd()) {
    ++readers_;
    hadReader_ = true;
  } else {
    ++writers_;
    hadWriter_ = true;
  }
}

void MessageQueue::Detach(QueueEnd* end) {
  std::erase(ends_, end);
  if (end->readEnd())
    --readers_;
  else
    --writers_;
  Changed();
}

void MessageQueue::Changed() {
  for (QueueEnd* end : std::vector<QueueEnd*>(ends_)) end->Signal();
}

QueueEnd::QueueEnd(std::shared_ptr<MessageQueue> queue, bool read)
    : Waitable(ObjectType::MsgQueue), queue_(std::move(queue)), read_(read) {
  queue_->Attach(this);
}

QueueEnd::~QueueEnd() { queue_->Detach(this); }

bool QueueEnd::IsSignaled(const Thread&) const {
  return read_ ? queue_->HasMessage() || queue_->BrokenForReaders() : queue_->HasRoom() || queue_->BrokenForWriters();
}

}  // namespace unit
