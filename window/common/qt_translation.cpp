#include "common/qt_translation.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QString>
#include <QTranslator>

namespace inkveil {

namespace {

QPointer<QTranslator>& installed() {
  static QPointer<QTranslator> translator;
  return translator;
}

}  // namespace

bool use_qt_translation(const std::string& lang) {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return false;
  if (QTranslator* old = installed()) {
    QCoreApplication::removeTranslator(old);
    delete old;
  }
  if (lang.empty() || lang == "en") return false;
  auto* translator = new QTranslator(app);
  const QString name = QStringLiteral("qtbase_") + QString::fromStdString(lang);
  // The system's folder, else one beside the program (where a Windows installation puts it).
  const bool loaded = translator->load(name, QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
                      translator->load(name, QCoreApplication::applicationDirPath() +
                                                 QStringLiteral("/translations"));
  if (!loaded) {
    delete translator;
    return false;
  }
  QCoreApplication::installTranslator(translator);
  installed() = translator;
  // Qt's Hebrew would mirror every layout; the window's stays left to right in all languages.
  if (auto* gui = qobject_cast<QGuiApplication*>(app)) gui->setLayoutDirection(Qt::LeftToRight);
  return true;
}

}  // namespace inkveil
