#include "main/update_notice.h"

#include <QApplication>
#include <QDesktopServices>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWidget>

#include "common/dialogs.h"
#include "common/handler_guard.h"
#include "common/window_thread.h"
#include "inkveil/text_fill.h"
#include "inkveil/texts.h"
#include "inkveil/update_check.h"

namespace inkveil {
namespace {

std::string download_address(const nlohmann::ordered_json& document) {
  const auto it = document.find("url");
  return it != document.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

QString update_question(const nlohmann::ordered_json& document) {
  return QString::fromStdString(fill_text(t("update"), announced_version(document).value_or("")));
}

void ask(QWidget* parent, const nlohmann::ordered_json& document) {
  guard([&] {
    if (!dialogs::ask_yes_no(parent, update_question(document))) return;
    const QUrl url(QString::fromStdString(download_address(document)), QUrl::StrictMode);
    // The document comes from the network: only a web address goes to the browser, whose
    // failure to open it is not reported.
    if (web_address(url)) QDesktopServices::openUrl(url);
  });
}

void start_update_notice(QWidget* main_window) {
  guard([&] {
    QPointer<QWidget> owner(main_window);
    check_update([owner](nlohmann::ordered_json document) {
      // On the update thread: only queue the question for the window thread. The posted call
      // waits for the event loop when that has not started yet.
      run_on_thread_of(QCoreApplication::instance(), [owner, document = std::move(document)] {
        if (owner) ask(owner, document);
      });
    });
  });
}

}  // namespace inkveil
