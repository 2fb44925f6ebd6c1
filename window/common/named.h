#pragma once
// Widgets by name, so that tests and style sheets find them.
#include <QString>

namespace inkveil {

template <typename W>
W* named(W* widget, const char* name) {
  widget->setObjectName(QString::fromLatin1(name));
  return widget;
}

}  // namespace inkveil
