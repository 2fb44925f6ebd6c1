#pragma once
#include "redact_pdf/result.h"

class QWidget;

namespace inkveil {

// Opens a non-modal window of owner showing page 1 of the record's source and copy side by
// side; a set of sheets steps through its pages with the buttons under them or Page Up and Page
// Down. A failure stops silently, leaving the panes made so far; returns the window, or nullptr
// when the PDF library cannot be had.
QWidget* open_preview(QWidget* owner, const redact::Result& record);

}  // namespace inkveil
