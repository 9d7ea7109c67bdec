/*
 * Turns a chart into CSV text. Each visible curve or graph that has points, apart from the chart's
 * non-finite marks, gives an x column and a y column in plottable order. Then a header row is
 * written, followed by one row per index up to the longest column. SaveChartCsv writes this text
 * atomically.
 */
#include "ui/chart_csv.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <utility>
#include <vector>

#include "io/atomic_file.h"
#include "ui/lumbo_chart.h"

namespace lumbo {
namespace {

struct Column {
    QString title;
    std::vector<double> values;
};

// A field quoted when it holds a comma, a quote or a line break.
std::string Field(const QString& text) {
    const std::string s = text.toStdString();
    // Only fields holding a comma, a quote or a line break are quoted, and each quote inside is
    // doubled: a"b becomes "a""b".
    if (s.find_first_of(",\"\r\n") == std::string::npos) return s;
    std::string quoted = "\"";
    for (char c : s) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

std::string Number(double value) {
    // Not-a-number and infinities become empty cells.
    if (!std::isfinite(value)) return {};
    // The shortest round-trip form that to_chars writes for any double fits in these 32
    // characters.
    std::array<char, 32> text{};
    const auto end = std::to_chars(text.data(), text.data() + text.size(), value).ptr;
    return std::string(text.data(), end);
}

QString Title(const QString& series, const QString& axis, const QString& fallback) {
    return series + ": " + (axis.isEmpty() ? fallback : axis);
}

}  // namespace

std::string ChartCsv(LumboChart& chart) {
    std::vector<Column> columns;
    const QString xTitle = chart.xAxis->label(), yTitle = chart.yAxis->label();
    for (int k = 0; k < chart.plottableCount(); ++k) {
        QCPAbstractPlottable* p = chart.plottable(k);
        // Hidden series and the chart's marker series for non-finite values give no columns.
        if (!p->visible() || p == chart.NonFiniteMarks()) continue;
        Column x, y;
        if (auto* curve = qobject_cast<QCPCurve*>(p)) {
            for (const QCPCurveData& d : *curve->data()) {
                x.values.push_back(d.key);
                y.values.push_back(d.value);
            }
        } else if (auto* graph = qobject_cast<QCPGraph*>(p)) {
            for (const QCPGraphData& d : *graph->data()) {
                x.values.push_back(d.key);
                y.values.push_back(d.value);
            }
        } else {
            // Plottables of any other kind give no columns.
            continue;
        }
        if (x.values.empty()) continue;
        // An unnamed series is numbered by its place among the exported series: columns holds two
        // per series, so an unnamed third one becomes "Series 3".
        const QString name = p->name().isEmpty() ? QString("Series %1").arg(columns.size() / 2 + 1) : p->name();
        x.title = Title(name, xTitle, "x");
        y.title = Title(name, yTitle, "y");
        columns.push_back(std::move(x));
        columns.push_back(std::move(y));
    }
    std::string text;
    size_t rows = 0;
    for (size_t c = 0; c < columns.size(); ++c) {
        text += (c ? "," : "") + Field(columns[c].title);
        // Rows run to the longest column; shorter columns leave their cells empty below their last
        // value.
        rows = std::max(rows, columns[c].values.size());
    }
    text += "\n";
    for (size_t r = 0; r < rows; ++r) {
        for (size_t c = 0; c < columns.size(); ++c) {
            if (c) text += ",";
            if (r < columns[c].values.size()) text += Number(columns[c].values[r]);
        }
        text += "\n";
    }
    return text;
}

void SaveChartCsv(LumboChart& chart, const QString& fileName) {
    WriteFileAtomically(fileName.toStdString(), ChartCsv(chart));
}

}  // namespace lumbo
