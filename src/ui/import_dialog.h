#pragma once
// "Import...": a table as a data archive hands it out, shown before it is
// loaded: what the reader found (the delimiter, the line of column names,
// the metadata skipped), a preview of the first rows with the two columns
// taken marked, the choice of those columns and of the delimiter, and every
// row that will be dropped, sorted or merged. "Load as data", "Load as
// target" and "Load as time model" close it with the series read.
#include <QDialog>
#include <QString>
#include <optional>

#include "io/imported_series_load.h"
#include "io/table_import.h"

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

namespace lumbo {

class ImportDialog : public QDialog {
    Q_OBJECT
public:
    // `timeModelAllowed`: data and target are loaded, so a time model may be.
    ImportDialog(QWidget* parent, const QString& fileName, bool timeModelAllowed);

    // After a "Load as ..." button: the role chosen and the series as read.
    std::optional<SeriesRole> ChosenRole() const { return role_; }
    ImportedSeries TakeSeries() { return std::move(imported_); }
    // What the reader says about the file as the dialog stands: the notes,
    // or the error that stops the import.
    QString Report() const;
    bool Readable() const { return readable_; }

    QLabel* Layout;
    QComboBox *DelimiterBox, *PositionBox, *ValueBox;
    QTableWidget* Preview;
    QPlainTextEdit* Notes;
    QPushButton *DataButton, *TargetButton, *TimeModelButton, *CancelButton;

    // Rows the preview shows.
    static constexpr int kPreviewRows = 20;

private:
    // Reads the file again with the delimiter and columns chosen.
    void Reread(bool columnsFromBoxes);
    void FillColumnBoxes(const TableLayout& layout, size_t columns);
    void Choose(SeriesRole role);

    QString fileName_;
    bool timeModelAllowed_;
    bool readable_ = false;
    bool filling_ = false;
    ImportedSeries imported_;
    QString error_;
    std::optional<SeriesRole> role_;
};

}  // namespace lumbo
