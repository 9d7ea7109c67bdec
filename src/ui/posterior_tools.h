#pragma once
// "Posterior..." on the "DTW" page and in the "Alignment" menu: the age
// posterior of the loaded model in its dialog (on a thread of its own, with
// progress and Cancel), and what a finished one draws: the calibrated 95 %
// band, K sampled paths, the median and the "Suggested tie point" on the
// time-model chart, the rate band on the "Sedimentation Rate" chart, and the
// path probability of the current (or first sampled) sub-model beside the
// accumulated cost. The drawings go when the model they were made of is no
// longer the one loaded.
#include <QObject>
#include <cstdint>
#include <functional>
#include <memory>

class QMenu;
class QPushButton;
class QWidget;

namespace lumbo {
namespace posterior {
struct PosteriorModel;
}

class MainWindow;
class PathProbabilityMap;
class PosteriorAgeOverlay;
class PosteriorDialog;
class PosteriorRateOverlay;

class PosteriorTools : public QObject {
    Q_OBJECT
public:
    // `fingerprint`: the loaded model (data, target, tie points, interval).
    PosteriorTools(MainWindow& main, std::function<uint64_t()> fingerprint);
    ~PosteriorTools() override;

    QPushButton* BuildButton(QWidget* row);
    // Once the charts and menus exist.
    void Attach(QMenu* alignment);
    // After every command: drawings of a model no longer loaded go; the
    // command follows what is loaded.
    void Sync();

    void PosteriorClick();

    // The posterior drawn on the charts; null when none is.
    std::shared_ptr<const posterior::PosteriorModel> DrawnModel() const;
    // A posterior drawn whose intervals (or ensemble) no file holds.
    bool Unsaved() const { return drawn_ && !saved_; }
    // "Save intervals..." of the posterior drawn: true when they were saved.
    bool SaveIntervals();

    PosteriorDialog* LastDialog() const { return dialog_.get(); }
    PosteriorAgeOverlay& AgeOverlay() const { return *ages_; }
    PosteriorRateOverlay& RateOverlay() const { return *rates_; }
    PathProbabilityMap& PathMap() const { return *map_; }

private:
    // The model and the settings a posterior of it takes.
    uint64_t Key() const;
    void Draw();
    void ClearDrawings();
    // One line when the aligned ages leave the drawn band, saying why; empty when not.
    QString BestPathOutsideBand(const posterior::PosteriorModel& model) const;

    MainWindow& main_;
    std::function<uint64_t()> fingerprint_;
    QPushButton* button_ = nullptr;
    std::unique_ptr<PosteriorDialog> dialog_;
    uint64_t dialogKey_ = 0;   // of the model the dialog was opened on
    uint64_t drawnModel_ = 0;  // fingerprint of the model drawn
    bool drawn_ = false;
    bool saved_ = false;  // the drawn posterior's intervals or ensemble written
    std::unique_ptr<PosteriorAgeOverlay> ages_;
    std::unique_ptr<PosteriorRateOverlay> rates_;
    PathProbabilityMap* map_ = nullptr;
};

}  // namespace lumbo
