#pragma once
// The tie points as a table of depth and age: cells edited in place, rows
// sorted by either column (a click on its header), tie points copied out and
// pasted in with the clipboard. The table shows; the tie-point editor decides.
#include <QTableWidget>

#include "core/tie_point_edit.h"

namespace lumbo {

class TiePointTable : public QTableWidget {
    Q_OBJECT
public:
    explicit TiePointTable(QWidget* parent = nullptr);

    // Shows these tie points (rows stay in the order chosen by the user's sort).
    void Show(const TiePoints& points);
    const TiePoints& Shown() const { return shown_; }

    // The tie point (from 0) of the current row, -1 for none; selecting one
    // makes its row current.
    int SelectedTiePoint() const;
    void SelectTiePoint(int index);

    // The row showing tie point `index` (sorting moves rows).
    int RowOf(int index) const;

    // Clipboard commands, also on Ctrl+C and Ctrl+V.
    void CopySelection();
    void PasteClipboard();

signals:
    // A cell's new text, for tie point `index` (from 0), column 0 depth or 1 age.
    void CellEdited(int index, int column, const QString& text);
    // Text pasted while tie point `index` (-1: none) and `column` were
    // current; `wholeTable` when every cell was selected or the table empty.
    void TextPasted(const QString& text, int index, int column, bool wholeTable);
    void TiePointSelected(int index);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    TiePoints shown_;
    bool filling_ = false;
};

}  // namespace lumbo
