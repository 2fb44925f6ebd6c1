#pragma once
// What a worker of the batch or the review tells the window, in the order it happens.
#include <string>
#include <variant>
#include <vector>

#include "redact_pdf/result.h"

namespace inkveil::batch_event {

// The file at `index` of `count` is about to be processed; `index` is count after the last.
struct Progress {
  int index = 0;
  int count = 0;
};

// The file at `index`, `file`, has done `done` of `total` steps of its pages.
struct Steps {
  int index = 0;
  int count = 0;
  std::string file;
  int done = 0;
  int total = 0;
};

// The file at `index` is done: its record, as soon as it is there.
struct FileDone {
  int index = 0;
  int count = 0;
  redact::Result record;
};

// The batch ended: one record a file in batch order, and the files a stop left without one, in
// batch order (empty when every file was done).
struct Done {
  std::vector<redact::Result> records;
  std::vector<std::string> not_done;
  int count = 0;
};

// The batch could not run: the diagnostic.
struct Failed {
  std::string diagnostic;
};

}  // namespace inkveil::batch_event

namespace inkveil {

using BatchEvent = std::variant<batch_event::Progress, batch_event::Steps, batch_event::FileDone,
                                batch_event::Done, batch_event::Failed>;

}  // namespace inkveil
