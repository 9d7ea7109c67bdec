/*
 * Previews a delimited text file and lets the user pick its delimiter and its position and value
 * columns before loading it as data, target or time model. Every change of a choice calls Reread.
 * Reread previews the table again, colours each row by what the import would do with it, runs the
 * full import with the chosen columns, and enables the load buttons only when at least two rows
 * survive. The filling_ flag keeps FillColumnBoxes from setting off Reread while it rebuilds the
 * column boxes. Choose records the role of the button pressed and accepts the dialog.
 */
#include "ui/import_dialog.h"

#include <QBrush>
#include <QColor>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "core/errors.h"
#include "io/table_cells.h"
#include "io/table_reader.h"

namespace lumbo {
namespace {

// Same order as the delimiter box's items, so a box index picks its delimiter directly.
const TableDelimiter kDelimiters[] = {TableDelimiter::Detect, TableDelimiter::Tab, TableDelimiter::Comma,
                                      TableDelimiter::Semicolon, TableDelimiter::Blanks};

QString ColumnItem(const TableLayout& layout, size_t index) {
    // Columns are shown 1-based, with the header's name after a colon when the layout says the
    // names can be used.
    QString item = QString::number(index + 1);
    if (layout.namesUsable && index < layout.columnNames.size() && !layout.columnNames[index].empty()) {
        item += ": " + QString::fromStdString(layout.columnNames[index]);
    }
    return item;
}

}  // namespace

ImportDialog::ImportDialog(QWidget* parent, const QString& fileName, bool timeModelAllowed)
    : QDialog(parent), fileName_(fileName), timeModelAllowed_(timeModelAllowed) {
    setObjectName("ImportDialog");
    setWindowTitle("Lumbo: Import " + QFileInfo(fileName).fileName());
    auto* layout = new QVBoxLayout(this);

    auto* file = new QLabel(fileName, this);
    file->setObjectName("importFileLabel");
    // Selectable so the path can be copied.
    file->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(file);
    Layout = new QLabel(this);
    Layout->setObjectName("importLayoutLabel");
    Layout->setWordWrap(true);
    layout->addWidget(Layout);

    auto* choices = new QFormLayout;
    DelimiterBox = new QComboBox(this);
    DelimiterBox->setObjectName("importDelimiterBox");
    DelimiterBox->addItems({"Detect", "Tab", "Comma", "Semicolon", "Blanks"});
    PositionBox = new QComboBox(this);
    PositionBox->setObjectName("importPositionBox");
    ValueBox = new QComboBox(this);
    ValueBox->setObjectName("importValueBox");
    choices->addRow("Delimiter:", DelimiterBox);
    choices->addRow("Position (depth or time):", PositionBox);
    choices->addRow("Value:", ValueBox);
    layout->addLayout(choices);

    Preview = new QTableWidget(this);
    Preview->setObjectName("importPreview");
    Preview->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Preview->setMinimumSize(560, 260);
    layout->addWidget(Preview, 1);

    layout->addWidget(new QLabel("What the import finds and does:", this));
    Notes = new QPlainTextEdit(this);
    Notes->setObjectName("importNotes");
    Notes->setReadOnly(true);
    Notes->setMinimumHeight(120);
    layout->addWidget(Notes);

    auto* buttons = new QHBoxLayout;
    DataButton = new QPushButton("Load as data", this);
    TargetButton = new QPushButton("Load as target", this);
    TimeModelButton = new QPushButton("Load as time model", this);
    CancelButton = new QPushButton("Cancel", this);
    DataButton->setObjectName("importDataButton");
    TargetButton->setObjectName("importTargetButton");
    TimeModelButton->setObjectName("importTimeModelButton");
    // The button is still built when a time model is not allowed; Reread keeps it disabled.
    if (!timeModelAllowed_) TimeModelButton->setToolTip("Load the data and the target first");
    buttons->addWidget(DataButton);
    buttons->addWidget(TargetButton);
    buttons->addWidget(TimeModelButton);
    buttons->addStretch(1);
    buttons->addWidget(CancelButton);
    layout->addLayout(buttons);

    connect(DataButton, &QPushButton::clicked, this, [this] { Choose(SeriesRole::Data); });
    connect(TargetButton, &QPushButton::clicked, this, [this] { Choose(SeriesRole::Target); });
    connect(TimeModelButton, &QPushButton::clicked, this, [this] { Choose(SeriesRole::TimeModel); });
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    resize(780, 680);
    // A new delimiter can change the columns, so the column boxes are always refilled. The column
    // boxes' own changes only reread when they come from the user, not from FillColumnBoxes.
    connect(DelimiterBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this] { Reread(false); });
    for (QComboBox* box : {PositionBox, ValueBox}) {
        connect(box, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this] {
            if (!filling_) Reread(true);
        });
    }
    // The first read fills the column boxes and the preview before the dialog is shown.
    Reread(false);
}

QString ImportDialog::Report() const {
    QStringList lines;
    for (const std::string& note : imported_.notes) lines << QString::fromStdString(note);
    // Import notes come first and the error, if any, last.
    if (!error_.isEmpty()) lines << error_;
    return lines.join("\n");
}

void ImportDialog::FillColumnBoxes(const TableLayout& layout, size_t columns) {
    // Set while the boxes are cleared and refilled, since each change of index would otherwise
    // start a nested Reread.
    filling_ = true;
    for (QComboBox* box : {PositionBox, ValueBox}) {
        const int kept = box->currentIndex();
        box->clear();
        for (size_t c = 0; c < columns; ++c) box->addItem(ColumnItem(layout, c));
        // A kept choice survives only while it is still a column: value index 3 survives a change
        // from five columns to four, but not one to three.
        box->setCurrentIndex(kept >= 0 && kept < static_cast<int>(columns) ? kept : -1);
    }
    if (PositionBox->currentIndex() < 0) PositionBox->setCurrentIndex(0);
    // The defaults are the first column for position and the second for value, or the first for
    // both when the file has one column.
    if (ValueBox->currentIndex() < 0) ValueBox->setCurrentIndex(std::min<int>(1, static_cast<int>(columns) - 1));
    filling_ = false;
}

void ImportDialog::Reread(bool columnsFromBoxes) {
    // max guards against the -1 index an empty box reports.
    const TableDelimiter delimiter = kDelimiters[std::max(0, DelimiterBox->currentIndex())];
    const std::string file = fileName_.toStdString();
    // Everything from the last read is cleared first, so a read that throws leaves no stale
    // preview, series or enabled buttons.
    readable_ = false;
    error_.clear();
    imported_ = ImportedSeries();
    Layout->clear();
    Preview->clear();
    Preview->setRowCount(0);
    Preview->setColumnCount(0);
    try {
        const TablePreview preview = PreviewTable(file, delimiter, kPreviewRows);
        // The column count is the widest of the layout, the usable names and every preview row, so
        // a ragged row still gets all its cells shown.
        size_t columns = std::max(preview.layout.columnCount, preview.layout.namesUsable ? preview.layout.columnNames.size() : 0);
        for (const auto& row : preview.rows) columns = std::max(columns, row.size());
        // Rereading for a column choice keeps the boxes as they are, unless the file now shows a
        // different number of columns.
        if (!columnsFromBoxes || PositionBox->count() != static_cast<int>(columns)) FillColumnBoxes(preview.layout, columns);

        QStringList layoutText;
        for (const std::string& note : DescribeLayout(preview.layout)) layoutText << QString::fromStdString(note);
        Layout->setText(layoutText.join("\n"));

        Preview->setColumnCount(static_cast<int>(columns));
        Preview->setRowCount(static_cast<int>(preview.rows.size()));
        QStringList headers, lines;
        for (size_t c = 0; c < columns; ++c) headers << ColumnItem(preview.layout, c);
        for (size_t line : preview.lines) lines << QString::number(line);
        Preview->setHorizontalHeaderLabels(headers);
        Preview->setVerticalHeaderLabels(lines);
        const int position = PositionBox->currentIndex(), value = ValueBox->currentIndex();
        for (size_t r = 0; r < preview.rows.size(); ++r) {
            const std::vector<std::string>& cells = preview.rows[r];
            // A row whose columns taken hold a missing value is dropped; one
            // that holds a word stops the import.
            QString fate;
            // A missing value marks the row as dropped unless something worse was found. Text or
            // an out-of-range number overrides it with the import-stopping note, whichever of the
            // two taken columns holds it.
            for (const int c : {position, value}) {
                // A column past the end of a short row reads as an empty cell.
                const std::string cell = c >= 0 && static_cast<size_t>(c) < cells.size() ? cells[c] : std::string();
                const auto kind =
                    ReadCell(cell, preview.layout.decimalComma, preview.layout.fileMarkers).kind;
                if (kind == CellReading::Missing && fate.isEmpty()) fate = "Dropped: a missing value";
                if (kind == CellReading::Text || kind == CellReading::OutOfRange) fate = "Not a number: stops the import";
            }
            for (size_t c = 0; c < columns; ++c) {
                auto* item = new QTableWidgetItem(c < cells.size() ? QString::fromStdString(cells[c]) : QString());
                const bool taken = static_cast<int>(c) == position || static_cast<int>(c) == value;
                // Rows with a fate get one shade on the taken columns, a lighter one elsewhere,
                // and the fate as a tooltip. Good rows only highlight the taken columns.
                if (!fate.isEmpty()) {
                    item->setBackground(QBrush(taken ? QColor(244, 143, 143) : QColor(252, 215, 215)));
                    item->setToolTip(fate);
                } else if (taken) {
                    item->setBackground(QBrush(QColor(255, 236, 179)));
                }
                Preview->setItem(static_cast<int>(r), static_cast<int>(c), item);
            }
        }
        Preview->resizeColumnsToContents();

        SeriesImportRequest request;
        request.delimiter = delimiter;
        // The box indexes are 0-based, while the import's columns are given as 1-based text: the
        // second column is "2".
        request.positionColumn = std::to_string(position + 1);
        request.valueColumn = std::to_string(value + 1);
        imported_ = ImportSeries(file, request);
        // The preview covers only the first rows; the full import over the whole file decides
        // whether anything can be loaded.
        readable_ = imported_.series.Count() >= 2;
        if (!readable_) error_ = "Fewer than two rows are left to load.";
    } catch (const LumboError& e) {
        error_ = QString::fromStdString(e.what());
        if (Layout->text().isEmpty()) Layout->setText("No table could be read.");
    }
    Notes->setPlainText(Report());
    QPalette palette = Notes->palette();
    // The notes turn to the error colour whenever the file cannot be loaded.
    palette.setColor(QPalette::Text, readable_ ? Qt::black : QColor(180, 0, 0));
    Notes->setPalette(palette);
    DataButton->setEnabled(readable_);
    TargetButton->setEnabled(readable_);
    // The time-model button needs both a readable file and the permission given at construction.
    TimeModelButton->setEnabled(readable_ && timeModelAllowed_);
}

void ImportDialog::Choose(SeriesRole role) {
    // The role is stored before accept(), so it is already in place when the dialog ends as
    // accepted.
    role_ = role;
    accept();
}

}  // namespace lumbo
