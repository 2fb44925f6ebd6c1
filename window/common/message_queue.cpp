/*
 * Builds tagged messages and hands them between threads through a deque under a mutex. Each
 * factory fills only the fields its tag uses and leaves the rest at their defaults. post() appends
 * at the back and take() removes from the front, which keeps the order of posting.
 */
#include "common/message_queue.h"

#include <utility>

namespace inkveil {

Message Message::prog(int index, int count) {
  Message m;
  m.tag = "prog";
  m.index = index;
  m.count = count;
  return m;
}

Message Message::step(int index, int count, std::string file, int done, int total) {
  Message m;
  m.tag = "step";
  m.index = index;
  m.count = count;
  m.file = std::move(file);
  m.steps_done = done;
  m.steps_total = total;
  return m;
}

Message Message::file_done(int index, int count, redact::Result record) {
  Message m;
  m.tag = "file";
  m.index = index;
  m.count = count;
  // A single record travels in the same vector that "done" uses for the whole batch.
  m.records.push_back(std::move(record));
  return m;
}

Message Message::done(std::vector<redact::Result> records, std::vector<std::string> not_done) {
  Message m;
  m.tag = "done";
  m.records = std::move(records);
  m.not_done = std::move(not_done);
  return m;
}

Message Message::err(std::string text) {
  Message m;
  m.tag = "err";
  m.text = std::move(text);
  return m;
}

Message Message::planned(redact::FilePlan plan) {
  Message m;
  m.tag = "plan";
  m.plan = std::move(plan);
  return m;
}

void MessageQueue::post(Message message) {
  std::lock_guard lock(mutex_);
  messages_.push_back(std::move(message));
}

std::optional<Message> MessageQueue::take() {
  std::lock_guard lock(mutex_);
  if (messages_.empty()) return std::nullopt;
  // Moved out first, because pop_front() destroys the element; both happen under one lock, so no
  // message is taken twice.
  Message m = std::move(messages_.front());
  messages_.pop_front();
  return m;
}

}  // namespace inkveil
