/*
 * Writes the current tie points out as depth-age text lines and saves them to a file in one atomic
 * step, refusing when no time model is loaded.
 */
#include "io/time_model_file.h"

#include "core/errors.h"
#include "core/exact_text.h"
#include "io/atomic_file.h"

namespace lumbo {

std::string FormatTimeModel(const TiePoints& points) {
    std::string text;
    // The loop stops at whichever is smaller, Count() or the number of ages.
    for (size_t k = 0; k < points.Count() && k < points.ages.size(); ++k) {
        text += ExactText(points.depths[k]);
        text += ' ';
        text += ExactText(points.ages[k]);
        text += '\n';
    }
    return text;
}

void SaveTimeModel(const WorkingState& state, const std::string& fileName) {
    if (!state.TimeModelLoaded()) throw LumboError("There is no time model to save: load or make one first");
    WriteFileAtomically(fileName, FormatTimeModel(CurrentTiePoints(state)));
}

}  // namespace lumbo
