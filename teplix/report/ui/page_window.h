// What the windows that show one report page share: scroll sizes from the page size, arrow-key
// scrolling, and the framework's three print commands for a page that prints as one sheet.
#pragma once

#include <QSize>
#include <functional>

#include "teplix/base/platform_names.h"
#include "teplix/report/ui/dialog_runner.h"

class QAbstractScrollArea;
class QKeyEvent;
class QPrinter;
class QWidget;

namespace teplix {

// Scroll ranges for a page of `page` pixels, a page step of the visible area and a line step
// of a tenth of it.
void SetPageScrollSizes(QAbstractScrollArea& view, QSize page);
// The arrow keys scroll by 10 pixels from the current position; false for any other key.
bool ScrollByArrowKey(QAbstractScrollArea& view, const QKeyEvent& event);

// Prints the page on a printer; false when it could not (the function shows why).
using PagePrint = std::function<bool(QPrinter&)>;

// Print (with the print dialog), print on `printer` or the default printer without it, and
// print preview.
void PrintWithDialog(QWidget& parent, const DialogRunner& run, const PagePrint& print);
void PrintDirect(QPrinter* printer, Messages& messages, const PagePrint& print);
void PrintPreview(QWidget& parent, const DialogRunner& run, const PagePrint& print);

}  // namespace teplix
