/*
 * Small factories that create a widget under the given parent, give it an object name to be found
 * by, and set its text, while Labeled stacks a caption over a field in a margin-free box.
 */
#include "ui/form_widgets.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace lumbo {

QPushButton* MakeButton(const char* name, const QString& caption, QWidget* parent, const QString& hint) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    // An empty hint leaves the tooltip unset.
    if (!hint.isEmpty()) b->setToolTip(hint);
    return b;
}

QLineEdit* MakeEdit(const char* name, const QString& text, QWidget* parent) {
    auto* e = new QLineEdit(text, parent);
    e->setObjectName(name);
    // The width is that of an eleven-character sample number plus 14 pixels. The maximum is that
    // width or 110, whichever is larger, so edits never stretch wider with the window.
    const int width = e->fontMetrics().horizontalAdvance("0.000000000") + 14;
    e->setMinimumWidth(width);
    e->setMaximumWidth(std::max(110, width));
    return e;
}

QLabel* MakeLabel(const char* name, const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}

QWidget* Labeled(QLabel* label, QWidget* field, QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(label);
    layout->addWidget(field);
    return box;
}

}  // namespace lumbo
