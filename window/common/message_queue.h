#pragma once
// The one hand-over from the batch worker to the window thread: first in, first out,
// unbounded, so posting never waits.
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "redact_pdf/plan.h"
#include "redact_pdf/result.h"

namespace inkveil {

struct Message {
  std::string tag;     // "prog", "step", "file", "done", "err" or "plan"
  int index = 0;       // "prog": the file about to be processed (count after the last);
                       // "step": the file under way; "file": the file just done
  int count = 0;       // "prog", "step", "done": the files in the batch
  int steps_done = 0;  // "step": done of total steps of that file
  int steps_total = 0;
  std::string file;                     // "step": that file's path
  std::vector<redact::Result> records;  // "done"; "file": the one record of that file
  // "done": the files of the batch that a stop left without a record, in batch order; empty when
  // every file was done.
  std::vector<std::string> not_done;
  std::string text;  // "err": the diagnostic
  // "plan": a file planned for review.
  std::optional<redact::FilePlan> plan;

  static Message prog(int index, int count);
  static Message step(int index, int count, std::string file, int done, int total);
  static Message file_done(int index, int count, redact::Result record);
  static Message done(std::vector<redact::Result> records, std::vector<std::string> not_done = {});
  static Message err(std::string text);
  static Message planned(redact::FilePlan plan);
};

class MessageQueue {
 public:
  void post(Message message);
  // The oldest message, without waiting; none when the queue is empty.
  std::optional<Message> take();

 private:
  std::mutex mutex_;
  std::deque<Message> messages_;
};

}  // namespace inkveil
