#pragma once
// The background thread of one batch. It sees only its start arguments and the mailbox.
#include <memory>
#include <stop_token>
#include <string>
#include <vector>

#include "common/batch_events.h"
#include "common/mailbox.h"
#include "inkveil/batch.h"

namespace inkveil {

// Starts one detached worker (start_background) that runs the batch and posts Progress before
// each file and after the last, Steps for the pages within a file, FileDone with each file's
// record as soon as it is done, then Done or Failed. A stop
// requested through `stop` abandons the file under way and starts no other; Done then names the
// files left undone. Throws std::system_error when no thread can be started.
void start_batch_worker(std::shared_ptr<Mailbox<BatchEvent>> mailbox,
                        std::vector<std::string> files, std::string strip,
                        BatchChoices choices = {}, std::stop_token stop = {});

}  // namespace inkveil
