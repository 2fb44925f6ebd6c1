#include "main_gui.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>

#include "batch_worker.h"
#include "main_window.h"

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

  if (batch_worker_running()) {
    // A batch still runs after a confirmed close. Ending here, before any static object is
    // destroyed under the worker's feet, is what ends the daemon-like worker with it.
    std::fflush(nullptr);
    std::_Exit(0);
  }
}

}  // namespace inkveil
