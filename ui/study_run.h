// An analysis of the Study window, run as moskelt-curve runs the same command
// (its options read by the command line's own rules, its rows written by the
// same writer) but in this process, into files of a work folder, with its
// picture kept to be drawn on the window's thread.
#pragma once

#include "cli/curve_pictures.h"

#include <atomic>
#include <cstddef>
#include <memory>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace moskelt::cli {
struct PictureFunctions;
}

namespace moskelt::ui {

// What a run's picture would have drawn, kept to be drawn later: replay it
// with the drawing functions and the file to write.
using PictureReplay = std::function<void(const cli::PictureFunctions&, const cli::PicturePaths&)>;

struct StudyRunResult {
    bool cancelled = false;
    std::optional<std::string> failure; // what moskelt-curve would print after its name
    std::string csv;                    // the bytes moskelt-curve writes for the command
    std::vector<std::string> notes;     // every note, one per line
    PictureReplay picture;              // empty: the analysis draws none
};

// A run's Cancel, shared by the window and the run.
using CancelFlag = std::shared_ptr<std::atomic<bool>>;

// Runs moskelt-curve's arguments (those of the command shown, without the
// program's name). workFolder takes the rows, the notes and the picture's
// name; a command that writes a table of its own (-o) keeps it. progress is
// told of each sample or group done. Runs go one at a time in a process,
// since the command line's interrupt flag, stop check and progress are the
// process's; a run waits for the one before it.
StudyRunResult runStudyCommand(const std::vector<std::string>& arguments, const std::string& workFolder,
                               const std::function<void(std::size_t done, std::size_t total)>& progress,
                               const CancelFlag& cancel);

// Cancels the run of this flag, waiting or going on; another run goes on.
void cancelStudyRun(const CancelFlag& cancel);

// Draws a kept picture into the file at path, in the format its extension names.
void drawStudyPicture(const PictureReplay& picture, const std::string& path);

} // namespace moskelt::ui
