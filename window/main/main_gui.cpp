#include "main/main_gui.h"

#include <QApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "common/background.h"
#include "main/main_window.h"

namespace inkveil {

void main_gui(const std::vector<std::string>& initial_files, bool recursive) {
  int argc = 1;
  char name[] = "inkveil";
  char* argv[] = {name, nullptr};
  QApplication app(argc, argv);

  auto* window = new MainWindow(initial_files, recursive);  // deletes itself when closed
  QObject::connect(window, &QObject::destroyed, &app, &QApplication::quit);
  window->show();
  app.exec();

  // A confirmed close asked the batch to stop; a moment lets it abandon the file under way
  // cleanly, so that nothing half-written stays beside the output name.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (background_running() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  if (background_running()) {
    // A batch still runs after a confirmed close. Ending here, before any static object is
    // destroyed under the worker's feet, is what ends the daemon-like worker with it.
    std::fflush(nullptr);
    std::_Exit(0);
  }
}

}  // namespace inkveil
