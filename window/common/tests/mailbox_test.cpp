// Values handed from background threads to the window thread: in order, on the owner's thread,
// without a poll, one at a time also when a value taken opens a box, none after the owner went.
#include "common/mailbox.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QObject>
#include <QThread>
#include <QtTest>
#include <memory>
#include <thread>
#include <vector>

#include "common/window_thread.h"

using inkveil::Mailbox;

class MailboxTest : public QObject {
  Q_OBJECT

 private slots:
  void values_from_other_threads_arrive_in_order_on_the_owners_thread() {
    QObject owner;
    std::vector<int> taken;
    bool on_owner_thread = true;
    auto mailbox = Mailbox<int>::open(&owner, [&](int value) {
      on_owner_thread = on_owner_thread && QThread::currentThread() == owner.thread();
      taken.push_back(value);
    });
    // Joined only once all is taken, so that nothing but the mailbox orders the two threads.
    std::thread poster([mailbox] {
      for (int i = 0; i < 1000; ++i) mailbox->post(i);
    });
    const bool all_taken = QTest::qWaitFor([&] { return taken.size() == 1000; }, 20000);
    poster.join();
    QVERIFY(all_taken);
    QVERIFY(on_owner_thread);
    for (int i = 0; i < 1000; ++i) QCOMPARE(taken[static_cast<std::size_t>(i)], i);
  }

  // A value whose handler runs an event loop of its own (a message box): the values after it
  // wait for it rather than being taken inside it.
  void a_value_taken_with_a_box_open_holds_back_the_next() {
    QObject owner;
    std::vector<int> taken;
    int depth = 0, deepest = 0;
    std::shared_ptr<Mailbox<int>> mailbox;
    mailbox = Mailbox<int>::open(&owner, [&](int value) {
      deepest = std::max(deepest, ++depth);
      taken.push_back(value);
      if (value == 0) {
        mailbox->post(1);
        QEventLoop box;
        QTimer::singleShot(50, &box, &QEventLoop::quit);
        box.exec();
      }
      --depth;
    });
    mailbox->post(0);
    QVERIFY(taken.empty());  // nothing is taken outside the owner's event loop
    QVERIFY(QTest::qWaitFor([&] { return taken.size() == 2; }, 20000));
    QCOMPARE(deepest, 1);
    QCOMPARE(taken, (std::vector<int>{0, 1}));
  }

  // What a worker posts after its window went, or before it went but not yet taken, is dropped.
  void nothing_reaches_an_owner_that_went() {
    int taken = 0;
    auto* owner = new QObject;
    auto mailbox = Mailbox<int>::open(owner, [&taken](int) { ++taken; });
    mailbox->post(1);
    delete owner;
    std::thread([mailbox] { mailbox->post(2); }).join();
    QCoreApplication::processEvents();
    QCOMPARE(taken, 0);
  }

  void a_call_whose_context_went_is_not_run() {
    bool ran = false, ran_elsewhere = false;
    QObject kept;
    auto* gone = new QObject;
    std::thread([&] {
      inkveil::run_on_thread_of(gone, [&ran] { ran = true; });
      inkveil::run_on_thread_of(&kept, [&ran_elsewhere] { ran_elsewhere = true; });
    }).join();
    delete gone;
    QVERIFY(QTest::qWaitFor([&] { return ran_elsewhere; }, 20000));
    QVERIFY(!ran);
  }
};

QTEST_GUILESS_MAIN(MailboxTest)
#include "mailbox_test.moc"
