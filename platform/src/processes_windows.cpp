#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "platform/paths.h"
#include "platform/processes.h"
#include "platform/errors.h"
#include "wide_text.h"

namespace redact::platform {

namespace {

using Clock = std::chrono::steady_clock;

class Handle {
 public:
  Handle() = default;
  explicit Handle(HANDLE handle) : handle_(handle == INVALID_HANDLE_VALUE ? nullptr : handle) {}
  ~Handle() { reset(); }
  Handle(Handle&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
  Handle& operator=(Handle&& other) noexcept {
    if (this != &other) {
      reset();
      handle_ = std::exchange(other.handle_, nullptr);
    }
    return *this;
  }

  HANDLE get() const { return handle_; }
  bool open() const { return handle_ != nullptr; }
  void reset() {
    if (handle_) CloseHandle(handle_);
    handle_ = nullptr;
  }

 private:
  HANDLE handle_ = nullptr;
};

std::string system_message(DWORD error) {
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string message = length ? narrow(std::wstring_view(text, length)) : std::string();
  if (text) LocalFree(text);
  // The system's sentences end in ".\r\n"; strerror's, which the other systems give, in nothing.
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' ||
                              message.back() == ' ' || message.back() == '.'))
    message.pop_back();
  if (message.empty()) message = "system error " + std::to_string(error);
  return message;
}

[[noreturn]] void cannot_start(const std::string& program, DWORD error) {
  throw Error("cannot start the worker program " + program + ": " + system_message(error));
}

// One end of a pipe that this process reads or writes without blocking: the other end is the
// child's. An operation still under way when it goes is cancelled and waited for, since the
// system writes into its buffer until then.
class PipeEnd {
 public:
  PipeEnd() { overlapped_.hEvent = event_.get(); }
  ~PipeEnd() { reset(); }
  PipeEnd(const PipeEnd&) = delete;
  PipeEnd& operator=(const PipeEnd&) = delete;

  void adopt(HANDLE handle) { handle_ = Handle(handle); }
  bool open() const { return handle_.open(); }
  bool busy() const { return busy_; }
  HANDLE event() const { return event_.get(); }

  void reset() {
    if (busy_) {
      DWORD ignored = 0;
      CancelIoEx(handle_.get(), &overlapped_);
      GetOverlappedResult(handle_.get(), &overlapped_, &ignored, TRUE);
      busy_ = false;
    }
    handle_.reset();
  }

  // Starts reading into or writing from `buffer`, which must last until the operation ends;
  // false when the pipe is closed.
  bool start_read(char* buffer, DWORD size) {
    return started(ReadFile(handle_.get(), buffer, size, nullptr, &overlapped_));
  }
  bool start_write(const char* buffer, DWORD size) {
    return started(WriteFile(handle_.get(), buffer, size, nullptr, &overlapped_));
  }

  struct Outcome {
    DWORD moved = 0;
    bool closed = false;  // the child's end is gone, or the pipe failed
  };
  // How the operation ended; nothing while it runs.
  std::optional<Outcome> finished() {
    if (!busy_ || WaitForSingleObject(event_.get(), 0) != WAIT_OBJECT_0) return std::nullopt;
    busy_ = false;
    Outcome outcome;
    outcome.closed = !GetOverlappedResult(handle_.get(), &overlapped_, &outcome.moved, FALSE);
    return outcome;
  }

 private:
  bool started(BOOL done) {
    // Also an operation done at once sets the event; it is read back like one that waited.
    busy_ = done || GetLastError() == ERROR_IO_PENDING;
    return busy_;
  }

  Handle handle_;
  Handle event_{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
  OVERLAPPED overlapped_{};
  bool busy_ = false;
};

// A pipe whose end in this process can wait without blocking (the system's anonymous pipes
// cannot) and is never inherited; the child's end is inheritable, to be named in the child's
// handle list.
void make_pipe(PipeEnd& ours, Handle& theirs, bool child_reads, const std::string& program) {
  static std::atomic<unsigned> count{0};
  wchar_t name[96];
  std::swprintf(name, 96, L"\\\\.\\pipe\\inkveil-child-%lu-%u-%llu", GetCurrentProcessId(),
                count.fetch_add(1), static_cast<unsigned long long>(GetTickCount64()));
  const DWORD direction = child_reads ? PIPE_ACCESS_OUTBOUND : PIPE_ACCESS_INBOUND;
  HANDLE server =
      CreateNamedPipeW(name, direction | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
                       PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS,
                       1, 65536, 65536, 0, nullptr);
  if (server == INVALID_HANDLE_VALUE) cannot_start(program, GetLastError());
  ours.adopt(server);
  SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
  theirs = Handle(CreateFileW(name, child_reads ? GENERIC_READ : GENERIC_WRITE, 0, &inheritable,
                              OPEN_EXISTING, 0, nullptr));
  if (!theirs.open()) cannot_start(program, GetLastError());
}

// The program as the first word of a command line, as the child's C runtime splits it again.
std::wstring quoted(const std::wstring& argument) {
  std::wstring line = L"\"";
  std::size_t backslashes = 0;
  for (const wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    line.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    line += c;
  }
  line.append(backslashes * 2, L'\\');
  return line + L"\"";
}

// Only the handles named here reach the child, whatever other threads start at the same time.
class HandleList {
 public:
  explicit HandleList(std::vector<HANDLE> handles) : handles_(std::move(handles)) {
    SIZE_T size = 0;
    InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    storage_.resize(size);
    list_ = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(storage_.data());
    if (!InitializeProcThreadAttributeList(list_, 1, 0, &size)) {
      list_ = nullptr;
      return;
    }
    if (!UpdateProcThreadAttribute(list_, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, handles_.data(),
                                   handles_.size() * sizeof(HANDLE), nullptr, nullptr)) {
      DeleteProcThreadAttributeList(list_);
      list_ = nullptr;
    }
  }
  ~HandleList() {
    if (list_) DeleteProcThreadAttributeList(list_);
  }
  HandleList(const HandleList&) = delete;
  HandleList& operator=(const HandleList&) = delete;

  LPPROC_THREAD_ATTRIBUTE_LIST get() const { return list_; }

 private:
  std::vector<HANDLE> handles_;
  std::vector<char> storage_;
  LPPROC_THREAD_ATTRIBUTE_LIST list_ = nullptr;
};

// Our standard error as an inheritable handle of the child's own; none when we have none.
Handle error_for_child() {
  const HANDLE ours = GetStdHandle(STD_ERROR_HANDLE);
  if (ours == nullptr || ours == INVALID_HANDLE_VALUE) return Handle();
  HANDLE copy = nullptr;
  if (!DuplicateHandle(GetCurrentProcess(), ours, GetCurrentProcess(), &copy, 0, TRUE,
                       DUPLICATE_SAME_ACCESS))
    return Handle();
  return Handle(copy);
}

// Kills the child on every way out, also when collecting its output throws. The child is in a
// job that kills it when the job's last handle closes: when this process ends, however it ends,
// its workers end with it.
class RunningChild {
 public:
  RunningChild(HANDLE process, Handle job) : process_(process), job_(std::move(job)) {}
  ~RunningChild() {
    kill_now();
    WaitForSingleObject(process_.get(), INFINITE);
  }
  RunningChild(const RunningChild&) = delete;
  RunningChild& operator=(const RunningChild&) = delete;

  HANDLE process() const { return process_.get(); }
  void kill_now() { TerminateProcess(process_.get(), 1); }

  // The exit code, or nothing while the child runs.
  std::optional<DWORD> exit_code() const {
    if (WaitForSingleObject(process_.get(), 0) != WAIT_OBJECT_0) return std::nullopt;
    DWORD code = 0;
    GetExitCodeProcess(process_.get(), &code);
    return code;
  }

 private:
  Handle process_;
  Handle job_;
};

Handle job_that_kills_on_close() {
  Handle job(CreateJobObjectW(nullptr, nullptr));
  if (!job.open()) return job;
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
  if (!SetInformationJobObject(job.get(), JobObjectExtendedLimitInformation, &limits,
                               sizeof limits))
    job.reset();
  return job;
}

bool names_variable(const wchar_t* entry, const std::wstring& name) {
  return _wcsnicmp(entry, name.c_str(), name.size()) == 0 && entry[name.size()] == L'=';
}

// This process's environment with `variables` in place of any of the same names (which the
// system compares without letter case), as the block CreateProcessW takes.
std::wstring child_environment(const std::vector<ChildVariable>& variables) {
  std::vector<std::wstring> names, added;
  for (const ChildVariable& variable : variables) {
    names.push_back(wide(variable.name));
    added.push_back(names.back() + L"=" + wide(variable.value));
  }
  std::wstring block;
  if (wchar_t* strings = GetEnvironmentStringsW()) {
    for (const wchar_t* entry = strings; *entry; entry += std::wcslen(entry) + 1) {
      const bool replaced = std::any_of(names.begin(), names.end(), [&](const std::wstring& n) {
        return names_variable(entry, n);
      });
      if (!replaced) block.append(entry).push_back(L'\0');
    }
    FreeEnvironmentStringsW(strings);
  }
  for (const std::wstring& entry : added) block.append(entry).push_back(L'\0');
  block.push_back(L'\0');
  return block;
}

RunningChild spawn(const std::string& program, HANDLE input, HANDLE output,
                   const std::vector<ChildVariable>& variables) {
  Handle error = error_for_child();
  std::vector<HANDLE> inherited{input, output};
  if (error.open()) inherited.push_back(error.get());
  const HandleList handle_list(inherited);
  if (!handle_list.get()) cannot_start(program, GetLastError());

  STARTUPINFOEXW startup{};
  startup.StartupInfo.cb = sizeof startup;
  startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
  startup.StartupInfo.hStdInput = input;
  startup.StartupInfo.hStdOutput = output;
  startup.StartupInfo.hStdError = error.get();
  startup.lpAttributeList = handle_list.get();

  const std::wstring path = native_path(program).native();
  std::wstring command_line = quoted(path);
  // Suspended until it is in its job, so that nothing it starts escapes the job. A program
  // without a console of its own (the window) would open a console window for each worker.
  DWORD flags = CREATE_SUSPENDED | EXTENDED_STARTUPINFO_PRESENT;
  if (!GetConsoleWindow()) flags |= CREATE_NO_WINDOW;
  std::wstring environment;
  if (!variables.empty()) {
    environment = child_environment(variables);
    flags |= CREATE_UNICODE_ENVIRONMENT;
  }
  PROCESS_INFORMATION started{};
  if (!CreateProcessW(path.c_str(), command_line.data(), nullptr, nullptr, TRUE, flags,
                      variables.empty() ? nullptr : environment.data(), nullptr,
                      &startup.StartupInfo, &started))
    cannot_start(program, GetLastError());
  Handle thread(started.hThread);
  Handle job = job_that_kills_on_close();
  // Where this process's own job forbids another one (before Windows 8), the child still ends
  // with run_child, and a worker ends with its parent on its own.
  if (job.open() && !AssignProcessToJobObject(job.get(), started.hProcess)) job.reset();
  ResumeThread(thread.get());
  return RunningChild(started.hProcess, std::move(job));
}

// How long one wait may last: until the deadline, and short enough that a stop is heard at once.
DWORD milliseconds_until(Clock::time_point deadline, const std::stop_token& stop) {
  const long long most = stop.stop_possible() ? 50 : 1000;
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() <= 0 ? 0 : static_cast<DWORD>(std::min<long long>(left.count(), most));
}

// Exception codes (NTSTATUS values of severity "error") are how a crash ends a process here;
// a program's own exit codes stay below them.
constexpr DWORD kFirstCrashCode = 0xC0000000;

ChildEnd ended(DWORD code) {
  ChildEnd end;
  end.how = code >= kFirstCrashCode ? ChildEnd::How::Signalled : ChildEnd::How::Exited;
  end.code = static_cast<int>(code);
  return end;
}

// Large enough to keep the pipe full, small enough for a DWORD whatever the input's size.
constexpr std::size_t kLargestWrite = 1 << 20;

}  // namespace

ChildEnd run_child(const std::string& program, const std::string& input,
                   std::chrono::milliseconds limit, const OutputListener& listener,
                   std::stop_token stop, const std::vector<ChildVariable>& variables) {
  // The limit runs from the child's last word: a worker that reports each page it finishes is
  // alive however long its file takes.
  Clock::time_point deadline = Clock::now() + limit;
  // Before the pipe ends, which cancel and wait for a read into it when they go.
  char buffer[65536];
  PipeEnd input_ours, output_ours;
  Handle input_theirs, output_theirs;
  make_pipe(input_ours, input_theirs, true, program);
  make_pipe(output_ours, output_theirs, false, program);

  RunningChild child = spawn(program, input_theirs.get(), output_theirs.get(), variables);
  input_theirs.reset();
  output_theirs.reset();

  std::string output;
  std::size_t sent = 0;
  const auto write_more = [&] {
    const DWORD size = static_cast<DWORD>(std::min(input.size() - sent, kLargestWrite));
    // A child that stopped reading is told by its exit status, not here.
    if (!input_ours.start_write(input.data() + sent, size)) input_ours.reset();
  };
  if (input.empty())
    input_ours.reset();
  else
    write_more();
  if (!output_ours.start_read(buffer, sizeof buffer)) output_ours.reset();

  bool timed_out = false;
  while (output_ours.open()) {
    // The child is killed, and what is under way cancelled, on the way out.
    if (stop.stop_requested()) throw Stopped();
    if (Clock::now() >= deadline) {
      timed_out = true;
      break;
    }
    HANDLE events[2] = {output_ours.event(), input_ours.event()};
    const DWORD count = input_ours.busy() ? 2 : 1;
    if (WaitForMultipleObjects(count, events, FALSE, milliseconds_until(deadline, stop)) ==
        WAIT_FAILED)
      throw Error("cannot watch the worker process: " + system_message(GetLastError()));
    if (const auto written = input_ours.finished()) {
      sent += written->moved;
      if (written->closed || sent == input.size())
        input_ours.reset();
      else
        write_more();
    }
    if (const auto read = output_ours.finished()) {
      if (read->closed) {
        output_ours.reset();
        break;
      }
      if (read->moved > 0) {
        output.append(buffer, read->moved);
        deadline = Clock::now() + limit;
        if (listener) listener(std::string_view(buffer, read->moved));
      }
      if (!output_ours.start_read(buffer, sizeof buffer)) output_ours.reset();
    }
  }
  input_ours.reset();
  // A child that closed its output may still take its time to end.
  while (!timed_out) {
    if (stop.stop_requested()) throw Stopped();
    if (const auto code = child.exit_code()) {
      ChildEnd end = ended(*code);
      end.output = std::move(output);
      return end;
    }
    if (Clock::now() >= deadline) break;
    WaitForSingleObject(child.process(), milliseconds_until(deadline, stop));
  }
  ChildEnd end;
  end.how = ChildEnd::How::TimedOut;
  return end;
}

std::string crash_description(int code) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(static_cast<DWORD>(code)));
  return std::string("exception ") + text;
}

// Windows has no execute bit: what it can start is told by the file's content, a program image,
// whatever the file is called.
bool is_runnable_file(const std::string& path) {
  const std::wstring native = native_path(path).native();
  const DWORD attributes = GetFileAttributesW(native.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
    return false;
  DWORD kind = 0;
  return GetBinaryTypeW(native.c_str(), &kind) != 0;
}

std::optional<FileIdentity> file_identity(const std::string& path) {
  // No access rights asked for and all sharing allowed: a file that others hold open, or a
  // folder, is still told apart.
  const Handle file(CreateFileW(native_path(path).c_str(), 0,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!file.open()) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(file.get(), &info)) return std::nullopt;
  return FileIdentity{info.dwVolumeSerialNumber,
                      (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

long own_process_id() { return static_cast<long>(GetCurrentProcessId()); }

namespace {

std::uint64_t creation_time(HANDLE process) {
  FILETIME created{}, exited{}, kernel{}, user{};
  if (!GetProcessTimes(process, &created, &exited, &kernel, &user)) return 0;
  return (static_cast<std::uint64_t>(created.dwHighDateTime) << 32) | created.dwLowDateTime;
}

}  // namespace

bool end_with_parent(long parent_id) {
  HANDLE parent = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE,
                              static_cast<DWORD>(parent_id));
  if (!parent) return false;
  // An ended parent lingers while someone holds it open, and its id may already name a process
  // started after this one.
  const std::uint64_t parent_started = creation_time(parent);
  const std::uint64_t self_started = creation_time(GetCurrentProcess());
  if (WaitForSingleObject(parent, 0) != WAIT_TIMEOUT ||
      (parent_started && self_started && parent_started > self_started)) {
    CloseHandle(parent);
    return false;
  }
  std::thread([parent] {
    WaitForSingleObject(parent, INFINITE);
    TerminateProcess(GetCurrentProcess(), 1);
  }).detach();
  return true;
}

void restart_with_variable(const char* name, const char* value, char**) {
  if (environment_variable(name)) return;
  // The system's environment is what children and the system's own calls see; the C runtime
  // keeps a copy of its own, which getenv reads.
  const std::wstring wide_name = wide(name), wide_value = wide(value);
  SetEnvironmentVariableW(wide_name.c_str(), wide_value.c_str());
  _wputenv_s(wide_name.c_str(), wide_value.c_str());
}

void prepare_child_process() {
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
  // No "stopped working" box: the parent sees the crash in the exit code at once.
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
}

}  // namespace redact::platform
