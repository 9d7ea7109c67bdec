#pragma once
// A colour bar under a colour map: the map's colour scale from its first to
// its last value, with a titled axis. It follows the scale and the map's
// active flag before every repaint, and is hidden while the map draws nothing.
#include <QObject>
#include <QString>

#include <qcustomplot.h>

namespace lumbo {

class ColourScale;
class LumboChart;
class MatrixColorMap;

// The gradient and value range that show `scale` as a bar; false when the
// scale has no finite values.
bool ColourBarOf(const ColourScale& scale, QCPColorGradient& gradient, QCPRange& range);

// As many ticks along a colour bar as its width holds (two to four).
void FitTicks(QCPColorScale& bar);

class ColourBar : public QObject {
    Q_OBJECT
public:
    ColourBar(LumboChart& chart, const MatrixColorMap& map, const QString& title);

    QCPColorScale* Bar() const { return bar_; }
    void Update();

private:
    const MatrixColorMap& map_;
    QCPColorScale* bar_;
};

}  // namespace lumbo
