#pragma once
// A pane above a splitter's handle that keeps its whole height (wrapped text
// included) while it is open, and folds away whole when the handle is
// dragged past it: it never shows half a line.
class QWidget;

namespace lumbo {

void KeepWholeUntilFolded(QWidget* pane);

}  // namespace lumbo
