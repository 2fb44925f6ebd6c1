#include "inkveil/update_check.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <chrono>
#include <condition_variable>
#include <list>
#include <mutex>
#include <thread>

#include "inkveil/app_info.h"
#include "update_fetch.h"

namespace inkveil {
namespace {

// The update thread is never waited for while it fetches. When the application object goes
// away, a check still running is told to stop, and the teardown waits briefly until it has let
// go of Qt, so that it cannot reach into an application that no longer exists.
class RunningChecks {
 public:
  struct Check {
    QEventLoop* loop = nullptr;
    bool stopped = false;
  };
  using Handle = std::list<Check>::iterator;

  Handle add() {
    std::lock_guard lock(mutex_);
    if (!hooked_) {
      qAddPostRoutine(&RunningChecks::stop_all);
      hooked_ = true;
    }
    return checks_.emplace(checks_.end());
  }

  // False when the check has been told to stop.
  bool watch(Handle check, QEventLoop* loop) {
    std::lock_guard lock(mutex_);
    check->loop = check->stopped ? nullptr : loop;
    return !check->stopped;
  }

  bool stopped(Handle check) {
    std::lock_guard lock(mutex_);
    return check->stopped;
  }

  void remove(Handle check) {
    std::lock_guard lock(mutex_);
    checks_.erase(check);
    ended_.notify_all();
  }

  static RunningChecks& instance() {
    static auto* checks = new RunningChecks;  // never destroyed: update threads may outlive exit
    return *checks;
  }

 private:
  static void stop_all() { instance().stop(); }

  void stop() {
    std::unique_lock lock(mutex_);
    hooked_ = false;  // the routine is spent; a later application object needs it again
    for (Check& check : checks_) {
      check.stopped = true;
      if (QEventLoop* loop = check.loop) {
        QMetaObject::invokeMethod(
            loop, [loop] { loop->quit(); }, Qt::QueuedConnection);
      }
    }
    ended_.wait_for(lock, std::chrono::seconds(2), [this] { return checks_.empty(); });
  }

  std::mutex mutex_;
  std::condition_variable ended_;
  std::list<Check> checks_;
  bool hooked_ = false;
};

void run_check(RunningChecks::Handle check, const nlohmann::ordered_json& address,
               const UpdateCallback& on_update) {
  if (!address.is_string()) return;  // only a hand edit brings another kind; nothing to fetch
  auto& checks = RunningChecks::instance();
  const auto body = http_get(address.get<std::string>(),
                             [&](QEventLoop* loop) { return checks.watch(check, loop); });
  if (!body) return;
  auto document = newer_document(*body, VERSION);
  if (document && !checks.stopped(check)) on_update(std::move(*document));
}

// Runs one registered check to its end and lets go of it.
void finish_check(RunningChecks::Handle check, const nlohmann::ordered_json& address,
                  const UpdateCallback& on_update) {
  try {
    run_check(check, address, on_update);
  } catch (...) {
    // The check fails silently, whatever the failure.
  }
  RunningChecks::instance().remove(check);
}

}  // namespace

bool no_update_address(const nlohmann::ordered_json& value) {
  if (value.is_null()) return true;
  if (value.is_boolean()) return !value.get<bool>();
  if (value.is_number()) return value.get<double>() == 0;
  if (value.is_string()) return value.get_ref<const std::string&>().empty();
  if (value.is_array() || value.is_object()) return value.empty();
  return false;
}

void worker(const nlohmann::ordered_json& address, const UpdateCallback& on_update) {
  finish_check(RunningChecks::instance().add(), address, on_update);
}

bool check_update(const Settings& settings, UpdateCallback on_update) {
  const auto it = settings.find("update_url");
  if (it == settings.end() || no_update_address(*it)) return false;
  if (!QCoreApplication::instance()) return false;
  auto& checks = RunningChecks::instance();
  const auto check = checks.add();  // before the thread starts, so that a teardown sees it
  try {
    std::thread(finish_check, check, *it, std::move(on_update)).detach();
  } catch (...) {
    checks.remove(check);  // no thread could be started
    return false;
  }
  return true;
}

bool check_update(UpdateCallback on_update) {
  return check_update(load_config(), std::move(on_update));
}

}  // namespace inkveil
