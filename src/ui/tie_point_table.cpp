/*
 * Shows tie points and reports user actions as signals (edited text, the newly current tie point,
 * pasted text) without changing the tie points itself. Each cell stores its tie point's index, so
 * sorting can reorder rows freely; IndexOf and RowOf map between the two. While the table changes
 * itself, filling_ mutes the signals, so rebuilding or selecting in code is not reported as a
 * user's action.
 */
#include "ui/tie_point_table.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <algorithm>
#include <set>

#include "core/exact_text.h"

namespace lumbo {
namespace {

// These roles hold the cell's exact number and its tie point's index; the text is only for showing
// and editing.
constexpr int kValueRole = Qt::UserRole;
constexpr int kIndexRole = Qt::UserRole + 1;

// A cell that sorts by its number, not by its text.
class NumberItem : public QTableWidgetItem {
public:
    NumberItem(double value, int index) : QTableWidgetItem(QString::fromStdString(ExactText(value))) {
        setData(kValueRole, value);
        setData(kIndexRole, index);
        setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    // Compares by number, since as text 10 would sort before 9.
    bool operator<(const QTableWidgetItem& other) const override {
        return data(kValueRole).toDouble() < other.data(kValueRole).toDouble();
    }
};

int IndexOf(const QTableWidgetItem* item) { return item ? item->data(kIndexRole).toInt() : -1; }

}  // namespace

TiePointTable::TiePointTable(QWidget* parent) : QTableWidget(0, 2, parent) {
    setObjectName("TiePointTable");
    setHorizontalHeaderLabels({"Depth", "Age"});
    horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    setSortingEnabled(true);
    sortByColumn(0, Qt::AscendingOrder);
    // The text goes out as typed; whether it is a valid number is left to the receiver to decide.
    connect(this, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (filling_) return;
        emit CellEdited(IndexOf(item), item->column(), item->text());
    });
    connect(this, &QTableWidget::currentCellChanged, this, [this](int row, int, int, int) {
        if (filling_) return;
        emit TiePointSelected(row >= 0 ? IndexOf(item(row, 0)) : -1);
    });
}

void TiePointTable::Show(const TiePoints& points) {
    // Unchanged points skip the rebuild, which keeps the user's sort, scroll position and current
    // cell.
    const bool same = points == shown_ && rowCount() == static_cast<int>(points.Count());
    if (same) {
        // An edit refused after the cell was typed in: its number comes back.
        bool changed = false;
        for (int row = 0; row < rowCount() && !changed; ++row) {
            for (int column = 0; column < 2; ++column) {
                const QTableWidgetItem* cell = item(row, column);
                // Looked up by the cell's stored index, not its row, since sorting moves rows.
                const double value = column == 0 ? points.depths[IndexOf(cell)] : points.ages[IndexOf(cell)];
                changed = changed || cell->text() != QString::fromStdString(ExactText(value));
            }
        }
        if (!changed) return;
    }
    // The current tie point and column are kept and then restored on whatever row the sort moves
    // that tie point to.
    const int selected = SelectedTiePoint();
    const int column = std::max(0, currentColumn());
    filling_ = true;
    // With sorting on, each setItem could re-sort and move rows under the loop.
    setSortingEnabled(false);
    clearContents();
    setRowCount(static_cast<int>(points.Count()));
    for (size_t k = 0; k < points.Count(); ++k) {
        const int row = static_cast<int>(k);
        setItem(row, 0, new NumberItem(points.depths[k], row));
        setItem(row, 1, new NumberItem(points.ages[k], row));
        setVerticalHeaderItem(row, new QTableWidgetItem(QString::number(row + 1)));
    }
    setSortingEnabled(true);  // sorts again by the column and order last chosen
    shown_ = points;
    if (selected >= 0 && selected < rowCount()) setCurrentCell(RowOf(selected), column);
    filling_ = false;
}

int TiePointTable::RowOf(int index) const {
    for (int row = 0; row < rowCount(); ++row) {
        if (IndexOf(item(row, 0)) == index) return row;
    }
    return -1;
}

int TiePointTable::SelectedTiePoint() const {
    const int row = currentRow();
    // A current cell with nothing selected counts as no selection.
    if (row < 0 || selectedItems().isEmpty()) return -1;
    return IndexOf(item(row, 0));
}

void TiePointTable::SelectTiePoint(int index) {
    filling_ = true;
    const int row = RowOf(index);
    if (row < 0) {
        clearSelection();
        setCurrentCell(-1, -1);
    } else if (SelectedTiePoint() != index) {
        setCurrentCell(row, std::max(0, currentColumn()));
    }
    filling_ = false;
}

void TiePointTable::CopySelection() {
    std::set<int> indices;
    // A set, so several cells of one row copy their tie point once, and lines come out in index
    // order, not row order.
    for (const QTableWidgetItem* cell : selectedItems()) indices.insert(IndexOf(cell));
    QString text;
    for (int index : indices) {
        if (index < 0 || static_cast<size_t>(index) >= shown_.Count()) continue;
        text += QString::fromStdString(ExactText(shown_.depths[index])) + '\t' +
                QString::fromStdString(ExactText(shown_.ages[index])) + '\n';
    }
    if (!text.isEmpty()) QApplication::clipboard()->setText(text);
}

void TiePointTable::PasteClipboard() {
    // Counts as the whole table when it is empty or every cell is selected; e.g. 3 rows need all 6
    // cells selected.
    const bool wholeTable = rowCount() == 0 || selectedItems().size() == rowCount() * columnCount();
    const int row = currentRow();
    emit TextPasted(QApplication::clipboard()->text(), row >= 0 ? IndexOf(item(row, 0)) : -1,
                    std::max(0, currentColumn()), wholeTable);
}

void TiePointTable::keyPressEvent(QKeyEvent* event) {
    // Copy and paste are handled here and never reach the base class.
    if (event->matches(QKeySequence::Paste)) {
        PasteClipboard();
        return;
    }
    if (event->matches(QKeySequence::Copy)) {
        CopySelection();
        return;
    }
    QTableWidget::keyPressEvent(event);
}

void TiePointTable::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    QAction* copy = menu.addAction("Copy");
    QAction* paste = menu.addAction("Paste tie points");
    // Paste stays enabled even with nothing selected: with no rows, a paste counts as pasting the
    // whole table.
    copy->setEnabled(!selectedItems().isEmpty());
    QAction* chosen = menu.exec(event->globalPos());
    if (chosen == copy) CopySelection();
    if (chosen == paste) PasteClipboard();
}

}  // namespace lumbo
