// Random sequences of tie-point edits (add, move, remove, merge), runs of
// the current sub-model (its record and rows written as a run would), moves
// to another sub-model, undo and redo, on a small loaded model. After every
// step: the counts match their arrays and the current sub-model lies inside
// the time model; the data, the target and the result's depth and data
// columns are untouched; a refused edit changes nothing; an edit keeps the
// record and rows of every sub-model whose two tie points it kept; an undo
// straight after an edit gives back exactly what was there before it; undo
// then redo, and redo then undo, are the identity.
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "core/errors.h"
#include "core/navigation.h"
#include "core/series_readers.h"
#include "core/tie_point_edit.h"
#include "core/tie_point_history.h"
#include "core/time_model.h"
#include "fuzz_support.h"

// A broken invariant: which one on standard error, then the fuzzer's crash.
#define EXPECT_OR_TRAP(condition)                                                      \
    do {                                                                               \
        if (!(condition)) {                                                            \
            std::fprintf(stderr, "tie_point_edits_fuzz: %s broken (line %d)\n", #condition, __LINE__); \
            __builtin_trap();                                                          \
        }                                                                              \
    } while (0)

namespace {

using namespace lumbo;

// The bytes, one at a time, 0 once they run out.
class Bytes {
public:
    Bytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool Empty() const { return at_ >= size_; }
    uint8_t Next() { return at_ < size_ ? data_[at_++] : 0; }
    // A depth or an age: mostly on a coarse grid over and beyond the model
    // (so that edits meet existing tie points), now and then not a number.
    double Number(double span) {
        const uint8_t kind = Next();
        if (kind == 255) return std::numeric_limits<double>::quiet_NaN();
        if (kind == 254) return std::numeric_limits<double>::infinity();
        return (static_cast<int>(Next()) - 20) * span / 200.0;
    }

private:
    const uint8_t* data_;
    size_t size_, at_ = 0;
};

// What an edit, its undo and its redo must give back.
struct Snapshot {
    TiePoints points;
    std::vector<SubModelSettings> records;
    std::vector<double> times, targetValues;  // result columns 1 and 3
    int32_t current = 0;
    bool operator==(const Snapshot& o) const {
        return points == o.points && records == o.records && Same(times, o.times) &&
               Same(targetValues, o.targetValues) && current == o.current;
    }
    // Equal values, not-a-number equal to itself.
    static bool Same(const std::vector<double>& a, const std::vector<double>& b) {
        if (a.size() != b.size()) return false;
        for (size_t k = 0; k < a.size(); ++k) {
            if (!(a[k] == b[k] || (std::isnan(a[k]) && std::isnan(b[k])))) return false;
        }
        return true;
    }
};

Snapshot Take(const WorkingState& s) {
    Snapshot snap;
    snap.points = CurrentTiePoints(s);
    snap.records = s.subModelSettings;
    for (int32_t r = 0; r < s.result.Rows(); ++r) {
        snap.times.push_back(s.result[r][1]);
        snap.targetValues.push_back(s.result[r][3]);
    }
    snap.current = s.currentSubModel;
    return snap;
}

// What no edit may touch.
struct Untouched {
    std::vector<double> data, target, depthColumn, dataColumn;
    explicit Untouched(const WorkingState& s) : data(s.dataValues), target(s.targetValues) {
        for (int32_t r = 0; r < s.result.Rows(); ++r) {
            depthColumn.push_back(s.result[r][0]);
            dataColumn.push_back(s.result[r][2]);
        }
    }
    bool Holds(const WorkingState& s) const {
        const Untouched now(s);
        return now.data == data && now.target == target && now.depthColumn == depthColumn &&
               Snapshot::Same(now.dataColumn, dataColumn);
    }
};

// Every sub-model of `before` whose two tie points `after` still has next
// to each other keeps its record and the rows strictly inside it.
bool KeptSubModelsKept(const Snapshot& before, const Snapshot& after, const WorkingState& s) {
    for (size_t a = 0; a + 1 < after.points.Count(); ++a) {
        for (size_t b = 0; b + 1 < before.points.Count(); ++b) {
            if (before.points.depths[b] != after.points.depths[a] || before.points.ages[b] != after.points.ages[a] ||
                before.points.depths[b + 1] != after.points.depths[a + 1] ||
                before.points.ages[b + 1] != after.points.ages[a + 1]) {
                continue;
            }
            if (!(before.records[b] == after.records[a])) return false;
            for (int32_t r = 0; r < s.dataCount; ++r) {
                const double z = s.dataDepths[r];
                if (z > after.points.depths[a] && z < after.points.depths[a + 1] &&
                    !Snapshot::Same({before.times[r]}, {after.times[r]})) {
                    return false;
                }
            }
        }
    }
    return true;
}

// The current sub-model as a run would leave it: its record and the rows
// strictly inside it changed. A run pins its ends to the tie points' ages,
// so a row at a tie depth keeps the value every sub-model gives it.
void MarkAsRun(WorkingState& s, uint8_t tag) {
    const int32_t k = s.currentSubModel;
    s.subModelSettings[k - 1].windowLength = 1 + tag;
    s.subModelSettings[k - 1].elasticity = 2 + tag;
    for (int32_t r = 0; r < s.dataCount; ++r) {
        if (s.tieDepths[k - 1] < s.dataDepths[r] && s.dataDepths[r] < s.tieDepths[k]) {
            s.result[r][1] = tag * 1000.0 + r;
            s.result[r][3] = -tag;
        }
    }
}

bool Load(WorkingState& s, fuzz::FuzzView& view) {
    std::string data, target;
    for (int k = 0; k <= 200; ++k) data += std::to_string(0.05 * k) + " " + std::to_string(std::sin(0.3 * k)) + "\n";
    for (int k = 0; k <= 520; ++k) target += std::to_string(k) + " " + std::to_string(std::cos(0.13 * k)) + "\n";
    const std::string ties = "0 0\n2.5 125\n5 250\n7.5 375\n10 500\n";
    const fuzz::MemoryFile d(reinterpret_cast<const uint8_t*>(data.data()), data.size());
    const fuzz::MemoryFile t(reinterpret_cast<const uint8_t*>(target.data()), target.size());
    const fuzz::MemoryFile m(reinterpret_cast<const uint8_t*>(ties.data()), ties.size());
    return ReadData(s, view, d.Path()) && ReadTarget(s, view, t.Path()) && ReadTimeModel(s, view, m.Path());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::SetUpHarness();
    static WorkingState loaded;
    static bool ready = [] {
        InitialiseWorkingState(loaded);
        fuzz::FuzzView view(loaded);
        return Load(loaded, view);
    }();
    EXPECT_OR_TRAP(ready);
    WorkingState s = loaded;
    fuzz::FuzzView view(s);
    TiePointHistory history;
    const Untouched untouched(s);
    std::optional<Snapshot> beforeLastEdit;  // while the last step was an edit

    Bytes in(data, size);
    for (int step = 0; step < 64 && !in.Empty(); ++step) {
        const uint8_t op = in.Next() % 8;
        const Snapshot before = Take(s);
        const TiePoints points = before.points;
        if (op <= 3) {
            TiePoints next;
            if (op == 0) {
                next = WithTiePointAdded(points, in.Number(12), in.Number(600));
            } else if (op == 1) {
                const size_t index = in.Next() % points.Count();
                next = WithTiePointMoved(points, index, in.Number(12), in.Number(600));
            } else if (op == 2) {
                next = WithTiePointRemoved(points, in.Next() % points.Count());
            } else {
                TiePoints added;
                for (int n = 1 + in.Next() % 3; n > 0; --n) {
                    added.depths.push_back(in.Number(12));
                    added.ages.push_back(in.Number(600));
                }
                next = WithTiePointsMerged(points, added);
            }
            bool applied = false;
            try {
                applied = history.Edit(s, view, next, "edit");
            } catch (const InputError&) {
                EXPECT_OR_TRAP(Take(s) == before);  // refused: nothing changed
            }
            if (applied) {
                EXPECT_OR_TRAP(CurrentTiePoints(s) == next && history.CanUndo() && !history.CanRedo());
                EXPECT_OR_TRAP(KeptSubModelsKept(before, Take(s), s));
                beforeLastEdit = before;
            } else {
                beforeLastEdit.reset();
            }
        } else if (op == 4) {
            MarkAsRun(s, in.Next());
            beforeLastEdit.reset();
        } else if (op == 5) {
            SelectSubModel(s, view, 1 + in.Next() % (s.tiePointCount - 1));
            beforeLastEdit.reset();
        } else {
            // Undo (6) or redo (7), then the other and the first again: each
            // gives back exactly what the other took.
            const bool undo = op == 6;
            const auto go = [&](bool back) { return back ? history.Undo(s, view) : history.Redo(s, view); };
            if (undo ? history.CanUndo() : history.CanRedo()) {
                if (go(undo)) {
                    const Snapshot done = Take(s);
                    EXPECT_OR_TRAP(!undo || !beforeLastEdit || done == *beforeLastEdit);
                    fuzz::CheckInvariants(s);
                    EXPECT_OR_TRAP(go(!undo) && Take(s) == before);
                    EXPECT_OR_TRAP(go(undo) && Take(s) == done);
                }
            }
            beforeLastEdit.reset();
        }
        fuzz::CheckInvariants(s);
        EXPECT_OR_TRAP(untouched.Holds(s));
    }
    return 0;
}
