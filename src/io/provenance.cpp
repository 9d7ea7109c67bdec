/*
 * Builds the lines that head an output file: a version line, a line per input file with its size
 * and SHA-256 from DigestFile, a line per sub-model's settings, and the command line quoted so
 * that a shell reads back the same words.
 */
#include "io/provenance.h"

#include "core/lumbo_version.h"
#include "core/numbers.h"
#include "core/sha256.h"

namespace lumbo {

std::string VersionLine(const std::string& what) { return std::string("Lumbo ") + kLumboVersion + ": " + what; }

std::string FileLine(const std::string& role, const std::string& fileName, const std::string& detail) {
    const FileDigest digest = DigestFile(fileName);
    std::string line = role + " \"" + fileName + "\": " + std::to_string(digest.size) + " bytes, SHA-256 " +
                       digest.sha256;
    if (!detail.empty()) line += "; " + detail;
    return line;
}

std::vector<std::string> SettingsLines(const std::vector<SubModelSettings>& settings,
                                       const std::vector<double>& tieDepths, const std::vector<double>& tieTimes) {
    std::vector<std::string> lines;
    for (size_t k = 0; k < settings.size(); ++k) {
        const SubModelSettings& s = settings[k];
        std::string line = "sub-model " + std::to_string(k + 1);
        // Tie points k and k+1 bound sub-model k+1. With 3 settings and 4 tie points, sub-model 3
        // shows tieDepths[2] to tieDepths[3]. When either array is too short, the range is left
        // out and the settings are still printed.
        if (k + 1 < tieDepths.size() && k + 1 < tieTimes.size()) {
            line += " (" + FormatGeneral(tieDepths[k]) + " to " + FormatGeneral(tieDepths[k + 1]) + " at " +
                    FormatGeneral(tieTimes[k]) + " to " + FormatGeneral(tieTimes[k + 1]) + ")";
        }
        // Any costMethod other than 1 prints as Euclide.
        line += ": Min Sed. Rate " + FormatGeneral(s.minRate) + ", Max Sed. Rate " + FormatGeneral(s.maxRate) +
                ", Window length " + std::to_string(s.windowLength) + ", Cost method " +
                (s.costMethod == 1 ? "Correlation" : "Euclide") + ", Elasticity (dv/dt) " +
                FormatGeneral(s.elasticity) + ", Allow Hiatuses " + (s.allowHiatuses ? "yes" : "no");
        lines.push_back(line);
    }
    return lines;
}

std::string ShellQuoted(const std::vector<std::string>& words) {
    std::string text;
    for (const std::string& word : words) {
        if (!text.empty()) text += ' ';
        // An empty word starts as not plain, so it is written as '' and stays a separate word.
        bool plain = !word.empty();
        for (char c : word) {
            const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                            std::string("-_./=,:+@%").find(c) != std::string::npos;
            if (!ok) plain = false;
        }
        if (plain) {
            text += word;
            continue;
        }
        text += '\'';
        for (char c : word) {
            // A single quote cannot appear inside single quotes, so it closes the quote, adds an
            // escaped quote and reopens: it's becomes 'it'\''s'.
            if (c == '\'') text += "'\\''";
            else if (static_cast<unsigned char>(c) < 32) text += '?';
            else text += c;
        }
        text += '\'';
    }
    return text;
}

}  // namespace lumbo
