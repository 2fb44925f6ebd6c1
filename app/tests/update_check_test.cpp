// The update check against servers started by the test on 127.0.0.1.
#include "inkveil/update_check.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <thread>
#include <vector>

#include "env_guard.h"
#include "http_test_server.h"
#include "test_dir.h"
#include "update_fetch.h"

namespace inkveil {
namespace {

using json = nlohmann::ordered_json;
using namespace std::chrono_literals;

// Serves both as reply body and as the expected offer. Its version must stay above the program's
// VERSION, or the tests that wait for an offer fail.
const std::string NEWER = R"({"version":"2.3","url":"https://example.org/inkveil-2.3"})";

// The names of the process's threads as the system shows them; a thread that ends while they
// are read is left out.
std::vector<std::string> thread_names() {
  std::vector<std::string> names;
  std::error_code error;
  // If the folder cannot be opened the list stays empty, and network_threads_ended then returns
  // true at once.
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
    std::ifstream comm(task.path() / "comm");
    std::string name;
    // When the thread has ended in the meantime, its file cannot be read, getline fails and the
    // name is left out.
    if (std::getline(comm, name)) names.push_back(name);
  }
  return names;
}

// Qt runs a network manager's connections on a thread of its own, which the manager's destructor
// stops but does not join, so that thread may still be on its way out when a test ends. One that
// spoke TLS frees OpenSSL's per-thread state only then: should the process exit first, OpenSSL's
// exit handler drops that cleanup and LeakSanitizer reports the state as lost. Waits until those
// threads are gone; false when one is still there after a generous while.
bool network_threads_ended() {
  const auto network_thread = [](const std::string& name) {
    // Linux keeps at most 15 characters of a thread's name, so the test is for a 14-character
    // start and not for the whole name.
    return name.rfind("QNetworkAccess", 0) == 0;  // "QNetworkAccessManager thread", cut short
  };
  // 2400 rounds of 25 ms give about 60 seconds before the wait is given up.
  for (int i = 0; i < 2400; ++i) {
    const auto names = thread_names();
    if (std::none_of(names.begin(), names.end(), network_thread)) return true;
    std::this_thread::sleep_for(25ms);
  }
  return false;
}

// The check runs Qt event loops; tests share one application object at a time.
class UpdateCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Qt allows one application object at a time, so one is made only when none exists; app_ stays
    // null otherwise and the fixture then does not own it.
    if (!QCoreApplication::instance()) app_ = std::make_unique<QCoreApplication>(argc_, argv_);
  }

  // Runs before the fixture's members are destroyed, so an application object held by app_ still
  // exists during the wait.
  void TearDown() override {
    EXPECT_TRUE(network_threads_ended()) << "a network thread of Qt outlived the test";
  }

  // Runs the update thread's body here and returns what it offered.
  static std::vector<json> offers_of(const json& address) {
    std::vector<json> offers;
    // The lambda writes to a local by reference, which relies on worker making no call after it
    // has returned.
    worker(address, [&](json document) { offers.push_back(std::move(document)); });
    return offers;
  }

  std::unique_ptr<QCoreApplication> app_;

 private:
  // QCoreApplication keeps referring to argc and argv for as long as it lives, so these are static
  // and outlast every fixture.
  static inline int argc_ = 1;
  static inline char arg0_[] = "core_tests";
  static inline char* argv_[] = {arg0_, nullptr};
};

// What a check started on its own thread delivered, kept alive beyond the test should the
// check hang.
struct Delivery {
  // Can be fulfilled only once; a second set_value would throw on the update thread.
  std::promise<json> offer;
  std::promise<void> ended;
  std::atomic<int> calls{0};
  // Written before offer is fulfilled and read after its future is ready, which orders the two
  // accesses without a lock.
  std::thread::id thread;
};

// Starts the worker on a thread and waits for it a generous while; false when it hung.
bool worker_ends(const json& address, std::vector<json>& offers) {
  // Shared with the thread, because a hung check goes on using it after this function has given up
  // and returned. The address is copied into the thread for the same reason.
  auto delivery = std::make_shared<Delivery>();
  auto ended = delivery->ended.get_future();
  // Detached so that a hung check cannot block the test: a joined thread, or the future of
  // std::async, would wait for it without end.
  std::thread([delivery, address] {
    worker(address, [delivery](json document) {
      // Only the first offer goes into the promise; later ones are just counted.
      if (delivery->calls++ == 0) delivery->offer.set_value(std::move(document));
    });
    delivery->ended.set_value();
  }).detach();
  if (ended.wait_for(60s) != std::future_status::ready) return false;
  // The worker has returned by now, so calls no longer changes, and when it is above zero the
  // offer is already there and get() does not block.
  if (delivery->calls > 0) offers.push_back(delivery->offer.get_future().get());
  return true;
}

json settings_with(const json& address) { return json{{"lang", "en"}, {"update_url", address}}; }

// The name is both the path on the test server and the label in a failure message.
struct ServedCase {
  const char* name;
  fixture::HttpReply reply;
  bool offered;
};

TEST_F(UpdateCheckTest, OffersOnlyANewerVersionFromASuccessfulReply) {
  fixture::TempDir dir;
  fixture::write_file(dir.file("newer.json"), NEWER);
  // Blanks after a JSON document are valid, so the padded replies differ from the plain one in
  // size alone. This one is 921600 bytes and has to stay below UPDATE_BODY_LIMIT together with
  // NEWER.
  const std::string padding(900 * 1024, ' ');
  // One byte above the limit even before NEWER is put in front.
  const std::string oversized(UPDATE_BODY_LIMIT + 1, ' ');
  // A version sent as text and one sent as a number part ways here: "2.10" has the pieces 2 and 10
  // and is newer than 2.2, while the number 2.10 is read as 2.1 and is older.
  const ServedCase cases[] = {
      {"newer", fixture::http_response(200, NEWER), true},
      {"equal", fixture::http_response(200, R"({"version":"2.2","url":"https://x.org"})"), false},
      {"three_pieces", fixture::http_response(200, R"({"version":"2.2.0"})"), true},
      {"ten_text", fixture::http_response(200, R"({"version":"2.10"})"), true},
      {"ten_number", fixture::http_response(200, R"({"version":2.10})"), false},
      {"three_number", fixture::http_response(200, R"({"version":3.0})"), true},
      {"letter", fixture::http_response(200, R"({"version":"2.3a"})"), false},
      {"no_version", fixture::http_response(200, R"({"url":"https://x.org"})"), false},
      {"list", fixture::http_response(200, "[" + NEWER + "]"), false},
      {"byte_order_mark", fixture::http_response(200, "\xEF\xBB\xBF" + NEWER), false},
      {"not_utf8",
       fixture::http_response(200, R"({"version":"3","n":")"
                                   "\xFF\"}"),
       false},
      {"status_500", fixture::http_response(500, NEWER), false},
      {"status_404", fixture::http_response(404, NEWER), false},
      {"no_content", fixture::http_response(204, ""), false},
      {"redirect", fixture::http_redirect(302, "/newer"), true},
      {"redirect_twice", fixture::http_redirect(301, "/redirect"), true},
      {"redirect_to_file", fixture::http_redirect(302, "file://" + dir.file("newer.json")), false},
      {"padded_below_bound", fixture::http_response(200, NEWER + padding), true},
      {"over_bound", fixture::http_response(200, NEWER + oversized), false},
      {"over_bound_unannounced", fixture::http_response(200, NEWER + oversized, false), false},
      // Pauses shorter than the wait, adding up to more than it.
      {"slow_pieces",
       fixture::HttpReply{{"HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(NEWER.size()) +
                               "\r\nConnection: close\r\n\r\n",
                           NEWER.substr(0, 10), NEWER.substr(10, 20), NEWER.substr(30)},
                          2000},
       true},
  };
  fixture::HttpTestServer server;
  // All replies are registered before the first fetch because the redirects lead to other cases:
  // /redirect_twice goes to /redirect, and that to /newer.
  for (const auto& c : cases) server.add(std::string("/") + c.name, c.reply);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto offers = offers_of(server.url(std::string("/") + c.name));
    EXPECT_EQ(offers.size(), c.offered ? 1u : 0u);
  }
  // Fetched once more for its content: the offer must be the document at the end of the redirect.
  const auto offers = offers_of(server.url("/redirect"));
  ASSERT_EQ(offers.size(), 1u);
  EXPECT_EQ(offers[0], json::parse(NEWER));
}

TEST_F(UpdateCheckTest, SilentServerEndsTheCheck) {
  fixture::HttpTestServer server;
  server.add("/silent", fixture::HttpReply{{}, 0, true});
  std::vector<json> offers;
  const auto start = std::chrono::steady_clock::now();
  // Runs on a thread of its own, since a check that never gave up would otherwise hang the whole
  // test program.
  ASSERT_TRUE(worker_ends(server.url("/silent"), offers)) << "the check never ended";
  // The time taken is only recorded in the test report; the one bound that can fail the test is
  // the 60 seconds in worker_ends.
  RecordProperty(
      "seconds",
      std::to_string(
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count()));
  EXPECT_TRUE(offers.empty());
  // Exactly one request, so the check does not try again after giving up.
  EXPECT_EQ(server.requests(), 1);
}

// A server that keeps sending a byte now and then, each well within the idle wait, is given up
// at the fetch's deadline.
TEST_F(UpdateCheckTest, ATricklingServerIsGivenUpAtTheDeadline) {
  fixture::HttpReply trickle{{"HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(NEWER.size()) +
                              "\r\nConnection: close\r\n\r\n"},
                             1000};
  for (const char c : NEWER) trickle.chunks.push_back(std::string(1, c));
  fixture::HttpTestServer server;
  server.add("/trickle", trickle);
  EXPECT_EQ(http_get(
                server.url("/trickle"), [](QEventLoop*) { return true; }, 3s),
            std::nullopt);
}

int free_port() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  // Zeroing the address leaves port 0, which asks the system to pick a free port. getsockname then
  // reads the choice back, and once the socket is closed nobody listens there.
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  ::close(fd);
  return ntohs(addr.sin_port);
}

TEST_F(UpdateCheckTest, AddressesThatCannotBeFetchedEndSilently) {
  fixture::TempDir dir;
  fixture::write_file(dir.file("newer.json"), NEWER);
  fixture::HttpTestServer server;
  server.add("/newer", fixture::http_response(200, NEWER));
  // Leaves host, port and path, so the entries built from it name the running server and can fail
  // only over their scheme.
  const std::string local = server.url("/newer").substr(std::string("http://").size());
  const json addresses[] = {
      "http://127.0.0.1:" + std::to_string(free_port()) + "/newer",  // nobody listens
      "file://" + dir.file("newer.json"),
      dir.file("newer.json"),
      local,  // no scheme
      "ftp://" + local,
      "data:application/json," + NEWER,
      "http:///newer",
      "not an address",
      json::array({server.url("/newer")}),
      json{{"url", server.url("/newer")}},
      true,
      1,
  };
  for (const auto& address : addresses) {
    EXPECT_TRUE(offers_of(address).empty()) << address.dump();
  }
  // Several entries point at this server, so a count of zero shows that they were turned down
  // before any HTTP request was sent.
  EXPECT_EQ(server.requests(), 0);
}

// A false result from check_update means that no thread was started. That holds for a setting that
// is absent and for each value that is empty in its type.
TEST_F(UpdateCheckTest, NoAddressNoThread) {
  const json empty_values[] = {nullptr, false, 0, 0.0, "", json::array(), json::object()};
  std::atomic<int> calls{0};
  const auto count = [&](json) { ++calls; };
  EXPECT_FALSE(check_update(json{{"lang", "en"}}, count));
  EXPECT_FALSE(check_update(json::object(), count));
  for (const auto& value : empty_values) {
    EXPECT_FALSE(check_update(settings_with(value), count)) << value.dump();
  }
  EXPECT_EQ(calls, 0);
}

TEST_F(UpdateCheckTest, OtherValuesStartAThreadThatFindsNothing) {
  fixture::HttpTestServer server;
  server.add("/newer", fixture::http_response(200, NEWER));
  // Shared and not a local reference, because the threads started below may still hold their
  // callback when the test body ends.
  auto calls = std::make_shared<std::atomic<int>>(0);
  const json values[] = {true, 1, "x", json::array({server.url("/newer")})};
  for (const auto& value : values) {
    EXPECT_TRUE(check_update(settings_with(value), [calls](json) { ++*calls; })) << value.dump();
  }
  // Those threads end at once; a check of the real server started after them delivers first
  // only if one of them had found something.
  auto delivery = std::make_shared<Delivery>();
  ASSERT_TRUE(check_update(settings_with(server.url("/newer")), [delivery](json document) {
    delivery->offer.set_value(std::move(document));
  }));
  ASSERT_EQ(delivery->offer.get_future().wait_for(30s), std::future_status::ready);
  // Leaves a late callback of the earlier threads a moment to show up before the count is read.
  std::this_thread::sleep_for(200ms);
  EXPECT_EQ(*calls, 0);
  // The single request is the last check's own, so the list holding a valid address was not
  // fetched.
  EXPECT_EQ(server.requests(), 1);
}

TEST_F(UpdateCheckTest, NewerVersionArrivesOnTheUpdateThread) {
  fixture::HttpTestServer server;
  server.add("/newer", fixture::http_response(200, NEWER));
  auto delivery = std::make_shared<Delivery>();
  auto offer = delivery->offer.get_future();
  ASSERT_TRUE(check_update(settings_with(server.url("/newer")), [delivery](json document) {
    // Stored before set_value, so the id is in place when the waiting test wakes up.
    delivery->thread = std::this_thread::get_id();
    delivery->offer.set_value(std::move(document));
  }));
  ASSERT_EQ(offer.wait_for(30s), std::future_status::ready);
  EXPECT_EQ(offer.get(), json::parse(NEWER));
  EXPECT_NE(delivery->thread, std::this_thread::get_id());
}

TEST_F(UpdateCheckTest, AddressComesFromTheSettingsFile) {
  fixture::HttpTestServer server;
  server.add("/newer", fixture::http_response(200, NEWER));
  apptest::appdata();
  const auto no_call = [](json) { ADD_FAILURE() << "offered without an address"; };
  // Removing a file that does not exist is no error, so this gives the same start whether or not
  // an earlier run left one.
  std::filesystem::remove(CONFIG_PATH());
  EXPECT_FALSE(check_update(no_call));
  fixture::write_file(CONFIG_PATH(), R"({"lang": "en", "update_url": ""})");
  EXPECT_FALSE(check_update(no_call));

  fixture::write_file(CONFIG_PATH(), settings_with(server.url("/newer")).dump());
  auto delivery = std::make_shared<Delivery>();
  auto offer = delivery->offer.get_future();
  const bool started =
      check_update([delivery](json document) { delivery->offer.set_value(std::move(document)); });
  // Comes before the assertions, so a failure does not leave the file behind for other tests. By
  // now check_update has returned and has already read the address.
  std::filesystem::remove(CONFIG_PATH());
  ASSERT_TRUE(started);
  ASSERT_EQ(offer.wait_for(30s), std::future_status::ready);
  EXPECT_EQ(offer.get(), json::parse(NEWER));
}

// A TLS server with a certificate of its own making, serving the test's folder.
const char* const TLS_SERVER_SCRIPT = R"(import http.server, os, ssl, sys
os.chdir(sys.argv[1])
class Quiet(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass
server = http.server.HTTPServer(("127.0.0.1", 0), Quiet)
tls = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
tls.load_cert_chain("cert.pem", "key.pem")
server.socket = tls.wrap_socket(server.socket, server_side=True)
print(server.server_address[1], flush=True)
server.serve_forever()
)";

// The constructor makes the certificate, writes the script, starts it and waits for its port, in
// that order, as each step needs the one before. A failed step throws, so a finished object has a
// server that has announced its port.
class SelfSignedServer {
 public:
  explicit SelfSignedServer(const fixture::TempDir& dir) : dir_(dir) {
    const std::string folder = fixture::shell_quote(dir.path().string());
    int status = 0;
    // The certificate names the address that url() uses, so the host check passes and lack of
    // trust is the only ground for refusal. With -nodes the key has no passphrase for the server
    // to ask for.
    fixture::run_command("cd " + folder +
                             " && openssl req -x509 -newkey rsa:2048 -nodes -keyout key.pem"
                             " -out cert.pem -days 2 -subj /CN=127.0.0.1"
                             " -addext subjectAltName=IP:127.0.0.1,DNS:localhost >/dev/null 2>&1",
                         &status);
    if (status != 0) throw std::runtime_error("openssl req failed");
    fixture::write_file(dir.file("server.py"), TLS_SERVER_SCRIPT);
    // The shell leaves the server running in the background and prints its process id, which
    // becomes pid_. The server's own output goes to the file "port", where the loop below picks it
    // up.
    pid_ = std::stoi(fixture::run_command("cd " + folder +
                                          " && (python3 server.py . >port 2>/dev/null </dev/null"
                                          " & echo $!)"));
    // Up to 400 rounds of 25 ms, about ten seconds, for Python to start.
    for (int i = 0; i < 400 && port_ == 0; ++i) {
      std::this_thread::sleep_for(25ms);
      if (!std::filesystem::exists(dir.file("port"))) continue;
      const std::string port = fixture::read_file(dir.file("port"));
      // The line end proves that the number is complete; a half-written "431" of "43127" would
      // otherwise pass for a port.
      if (port.find('\n') != std::string::npos) port_ = std::stoi(port);
    }
    if (port_ == 0) throw std::runtime_error("the TLS server did not start");
  }
  // Runs only for a fully constructed object, so pid_ is set; kill with 0 would signal the test's
  // own process group.
  ~SelfSignedServer() { ::kill(pid_, SIGTERM); }
  std::string url(const std::string& file) const {
    return "https://127.0.0.1:" + std::to_string(port_) + "/" + file;
  }
  std::string certificate() const { return dir_.file("cert.pem"); }

 private:
  // A reference, so the folder must be declared before the server and outlive it.
  const fixture::TempDir& dir_;
  int pid_ = 0;
  int port_ = 0;
};

// A GET that trusts the given certificate, to show the server itself works.
QByteArray get_trusting(const std::string& url, const std::string& certificate) {
  QNetworkAccessManager manager;
  QNetworkRequest request(QUrl(QString::fromStdString(url)));
  request.setTransferTimeout(10000);
  QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
  // The list of trusted authorities is replaced by the one certificate, which is its own issuer.
  tls.setCaCertificates(QSslCertificate::fromPath(QString::fromStdString(certificate)));
  request.setSslConfiguration(tls);
  // Declared after the manager and so deleted before it. The manager is the reply's parent and
  // would otherwise delete it as well.
  std::unique_ptr<QNetworkReply> reply(manager.get(request));
  QEventLoop loop;
  QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
  // A reply that has already finished sends no further signal, and the loop would then wait for
  // good.
  if (!reply->isFinished()) loop.exec();
  return reply->error() == QNetworkReply::NoError ? reply->readAll() : QByteArray();
}

TEST_F(UpdateCheckTest, UntrustedCertificateIsRefused) {
  if (!fixture::have_program("openssl") || !fixture::have_program("python3")) {
    GTEST_SKIP() << "needs openssl and python3";
  }
  fixture::TempDir dir;
  fixture::write_file(dir.file("newer.json"), NEWER);
  SelfSignedServer server(dir);
  // The counter-check: a client that trusts the certificate does get the document, so the empty
  // result below comes from the refusal and not from a broken server.
  ASSERT_EQ(get_trusting(server.url("newer.json"), server.certificate()).toStdString(), NEWER)
      << "the TLS server does not serve";
  EXPECT_TRUE(offers_of(server.url("newer.json")).empty());
}

TEST_F(UpdateCheckTest, ProcessEndsWhileTheCheckWaits) {
  // The child starts afresh, so the fork meets no running threads.
  const std::string style = GTEST_FLAG_GET(death_test_style);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // In the threadsafe style each child runs this test from its start, with a server of its own.
  // The callbacks leave with code 3, so an exit code of 0 shows that no offer was made.
  fixture::HttpTestServer server;
  server.add("/silent", fixture::HttpReply{{}, 0, true});
  auto late = fixture::http_response(200, NEWER);
  // The empty first piece puts the pause before the status line, so the reply begins about a
  // second after the request. The application object is gone by then, and the child's two seconds
  // of sleep let the reply finish.
  late.chunks.insert(late.chunks.begin(), "");
  late.gap_ms = 1000;
  server.add("/late", late);
  // Returns once the request has reached the server, so that the check is really waiting for data
  // when the child goes on; gives up after about ten seconds.
  const auto wait_for_request = [&] {
    for (int i = 0; i < 400 && server.requests() == 0; ++i) std::this_thread::sleep_for(25ms);
  };
  // The window closes: the application object goes while the check still waits for data.
  EXPECT_EXIT(
      {
        check_update(settings_with(server.url("/silent")), [](json) { std::_Exit(3); });
        wait_for_request();
        app_.reset();
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
  // A reply that completes after the application object has gone is not offered.
  EXPECT_EXIT(
      {
        check_update(settings_with(server.url("/late")), [](json) { std::_Exit(3); });
        wait_for_request();
        app_.reset();
        std::this_thread::sleep_for(2s);
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
  // The process ends without the application object ever being destroyed.
  EXPECT_EXIT(
      {
        check_update(settings_with(server.url("/silent")), [](json) { std::_Exit(3); });
        wait_for_request();
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
  // The flag applies to the whole program, so the old style is put back for the tests that follow.
  GTEST_FLAG_SET(death_test_style, style);
}

}  // namespace
}  // namespace inkveil
