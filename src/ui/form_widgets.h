#pragma once
// The small builders the main window's panels share: named buttons, edits
// and labels as the engine and the tests know them by name.
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace lumbo {

QPushButton* MakeButton(const char* name, const QString& caption, QWidget* parent, const QString& hint = {});
// Room for ten characters whatever the window's width: a narrow window
// scrolls instead of cutting numbers short.
QLineEdit* MakeEdit(const char* name, const QString& text, QWidget* parent);
QLabel* MakeLabel(const char* name, const QString& text, QWidget* parent);
// A field with its caption above it.
QWidget* Labeled(QLabel* label, QWidget* field, QWidget* parent);

}  // namespace lumbo
