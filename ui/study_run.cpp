// Running a Study window's command with moskelt-curve's own code.
#include "ui/study_run.h"

#include "cli/curve_options.h"
#include "cli/curve_pictures_module.h"
#include "cli/curve_program.h"
#include "cli/curve_run.h"
#include "cli/interrupt_flag.h"
#include "cli/mode_run.h"

#include "analysis/stop_request.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <limits>
#include <mutex>
#include <thread>
#include <chrono>
#include <sstream>

namespace moskelt::ui {

namespace {

// The run whose picture is being kept, on the thread that runs it.
thread_local PictureReplay* keptPicture = nullptr;

// One run at a time; the one going on, whose Cancel sets the interrupt flag.
std::mutex runGate;
std::mutex currentLock;
const std::atomic<bool>* currentRun = nullptr;

void startRun(const CancelFlag& cancel)
{
    const std::lock_guard lock(currentLock);
    currentRun = cancel.get();
    if (*cancel)
        cli::requestInterrupt();
    else
        cli::clearInterrupt();
}

void endRun()
{
    const std::lock_guard lock(currentLock);
    currentRun = nullptr;
    cli::clearInterrupt();
}

void keep(PictureReplay replay)
{
    if (keptPicture != nullptr)
        *keptPicture = std::move(replay);
}

std::string fileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

} // namespace

void cancelStudyRun(const CancelFlag& cancel)
{
    *cancel = true;
    const std::lock_guard lock(currentLock);
    if (currentRun == cancel.get())
        cli::requestInterrupt();
}

StudyRunResult runStudyCommand(const std::vector<std::string>& arguments, const std::string& workFolder,
                               const std::function<void(std::size_t done, std::size_t total)>& progress,
                               const CancelFlag& cancel)
{
    StudyRunResult result;
    const cli::ParsedCommandLine shown = cli::parseCommandLine(arguments);
    if (shown.action != cli::ParsedCommandLine::Action::Run) {
        result.failure = shown.text;
        return result;
    }
    // The command as shown, with the files the window reads back added.
    std::vector<std::string> run = arguments;
    const std::string rowsPath = workFolder + "/rows.csv";
    const std::string notesPath = workFolder + "/notes.txt";
    const bool ownOutput = shown.options.outputPath.has_value();
    const bool table = shown.options.table.enabled;
    const cli::CurveMode& mode = *shown.options.mode;
    // A list has no notes file: its notes are about the list alone.
    if (table)
        run.insert(run.end() - 1, {"--notes", notesPath});
    if (!ownOutput)
        run.insert(run.end() - 1, {"-o", rowsPath});
    if (cli::modeTakes(mode, "plot"))
        run.insert(run.end() - 1, {"--plot", workFolder + "/picture.svg"});
    const cli::ParsedCommandLine parsed = cli::parseCommandLine(run);
    if (parsed.action != cli::ParsedCommandLine::Action::Run) {
        result.failure = parsed.text;
        return result;
    }
    // Waiting for the run before, a Cancel ends the wait.
    std::unique_lock gate(runGate, std::defer_lock);
    while (!gate.try_lock()) {
        if (*cancel) {
            result.cancelled = true;
            return result;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::remove(rowsPath.c_str());
    std::remove(notesPath.c_str());

    startRun(cancel);
    analysis::InstallStopCheck(&cli::interruptRequested);
    cli::observeJobs(progress);
    keptPicture = &result.picture;
    try {
        cli::runCurve(parsed.options, {});
    } catch (...) {
        result.failure = cli::failureMessage(std::current_exception());
        result.cancelled = !result.failure;
    }
    keptPicture = nullptr;
    cli::observeJobs({});
    analysis::InstallStopCheck(nullptr);
    endRun();
    if (result.cancelled || result.failure) {
        result.picture = {};
        return result;
    }
    if (!ownOutput)
        result.csv = fileText(rowsPath);
    result.notes = linesOf(fileText(notesPath));
    return result;
}

void drawStudyPicture(const PictureReplay& picture, const std::string& path)
{
    picture(*moskelt_curve_picture_functions(), cli::PicturePaths{path, std::nullopt});
}

} // namespace moskelt::ui

// moskelt-curve's pictures, as the runs of this process ask for them: kept
// with copies of what they draw, for the window to draw on its own thread.
namespace moskelt::cli {

bool canDrawPictures()
{
    return true;
}

void writeResultPictures(const PicturePaths& paths, std::span<const engine::ResultLine> lines,
                         const engine::TypeTable& listAsRead)
{
    if (!paths.any())
        return;
    ui::keep([lines = std::vector(lines.begin(), lines.end()), listAsRead](const PictureFunctions& draw,
                                                                           const PicturePaths& to) {
        draw.writeResultPictures(to, lines, listAsRead);
    });
}

void writeStatisticsPictures(const PicturePaths& paths, CurvePicture picture, analysis::DrawModel model,
                             std::span<const analysis::CurveRow> curve, std::span<const std::uint64_t> counts)
{
    if (!paths.any())
        return;
    ui::keep(
        [picture, model, curve = std::vector(curve.begin(), curve.end()),
         counts = std::vector(counts.begin(), counts.end())](const PictureFunctions& draw, const PicturePaths& to) {
            draw.writeStatisticsPictures(to, picture, model, curve, counts);
        });
}

void writeTablePictures(const PicturePaths& paths, std::span<const SampleCurveRows> curves)
{
    if (!paths.any())
        return;
    ui::keep([curves = std::vector(curves.begin(), curves.end())](
                 const PictureFunctions& draw, const PicturePaths& to) { draw.writeTablePictures(to, curves); });
}

void writeIncidencePictures(const PicturePaths& paths, CurvePicture picture,
                            std::span<const UnitsCurveRows> assemblages, bool grouped)
{
    if (!paths.any())
        return;
    ui::keep([picture, assemblages = std::vector(assemblages.begin(), assemblages.end()),
              grouped](const PictureFunctions& draw, const PicturePaths& to) {
        draw.writeIncidencePictures(to, picture, assemblages, grouped);
    });
}

void writeHillPictures(const PicturePaths& paths, CurvePicture picture, std::span<const SampleCurveRows> curves,
                       bool plainList)
{
    if (!paths.any())
        return;
    ui::keep([picture, curves = std::vector(curves.begin(), curves.end()), plainList](const PictureFunctions& draw,
                                                                                      const PicturePaths& to) {
        draw.writeHillPictures(to, picture, curves, plainList);
    });
}

void writeProfilePictures(const PicturePaths& paths, std::span<const SampleCurveRows> curves, bool plainList)
{
    if (!paths.any())
        return;
    ui::keep([curves = std::vector(curves.begin(), curves.end()), plainList](const PictureFunctions& draw,
                                                                             const PicturePaths& to) {
        draw.writeProfilePictures(to, curves, plainList);
    });
}

} // namespace moskelt::cli
