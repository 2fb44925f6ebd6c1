#pragma once
// The background thread of one batch. It sees only its start arguments and the queue.
#include <functional>
#include <memory>
#include <stop_token>
#include <string>
#include <vector>

#include "common/message_queue.h"
#include "inkveil/batch.h"

namespace inkveil {

// Starts one detached worker that runs the batch and posts "prog" messages before each file and
// after the last, "step" messages for the pages within a file, "file" with each file's record as
// soon as it is done, then "done" or "err". A stop
// requested through `stop` abandons the file under way and starts no other; "done" then names the
// files left undone. Throws std::system_error when no thread can be started.
void start_batch_worker(std::shared_ptr<MessageQueue> queue, std::vector<std::string> files,
                        std::string strip, BatchChoices choices = {}, std::stop_token stop = {});

// Starts one detached thread that runs body, counted by batch_worker_running() until body
// returns; body must let nothing escape. Throws std::system_error when no thread can be started.
void start_background(std::function<void()> body);

// True while any worker or background body has not yet posted its last message and returned.
bool batch_worker_running();

}  // namespace inkveil
