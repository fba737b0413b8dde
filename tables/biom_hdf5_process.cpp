// Starting the BIOM 2.1 helper, feeding it, watching it, and taking its answer.
#include "tables/biom_hdf5_process.h"

#include "tables/table_formats.h"
#include "tables/table_wire.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/wait.h>
#include <unistd.h>

namespace moskelt::tables {
namespace {

constexpr std::chrono::milliseconds PollMilliseconds{50};

std::string HelperBesideThisProgram()
{
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return BiomReaderProgramName;
    return (self.parent_path() / BiomReaderProgramName).string();
}

// A pipe whose ends are closed when it goes out of scope.
struct Pipe {
    int Ends[2] = {-1, -1};
    Pipe()
    {
        if (::pipe(Ends) != 0)
            Ends[0] = Ends[1] = -1;
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;
    ~Pipe()
    {
        for (int& end : Ends)
            if (end >= 0)
                ::close(end);
    }
    void Close(int which)
    {
        ::close(Ends[which]);
        Ends[which] = -1;
    }
};

std::string SignalText(int signal)
{
    const char* name = ::strsignal(signal);
    return "signal " + std::to_string(signal) + (name != nullptr ? std::string(", ") + name : std::string());
}

std::string SecondsText(std::chrono::milliseconds time)
{
    const auto tenths = time.count() / 100;
    return std::to_string(tenths / 10) + (tenths % 10 != 0 ? "." + std::to_string(tenths % 10) : "") + " s";
}

// Writes to the helper's input with SIGPIPE held back, so that a helper that
// ended early gives EPIPE here rather than ending this program.
ssize_t WriteHeld(int end, std::string_view bytes)
{
    sigset_t pipeSignal;
    sigset_t before;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, &before);
    const ssize_t put = ::write(end, bytes.data(), bytes.size());
    const int writeError = errno;
    // The signal is sent even when part of the bytes went in; taken here unless
    // one was already waiting before.
    sigset_t pending;
    sigpending(&pending);
    if (sigismember(&pending, SIGPIPE) == 1 && sigismember(&before, SIGPIPE) == 0) {
        const timespec now{0, 0};
        while (sigtimedwait(&pipeSignal, nullptr, &now) < 0 && errno == EINTR) {
        }
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    errno = writeError;
    return put;
}

// Waits for the helper to end; kills it first when asked.
int Reap(pid_t child, bool kill)
{
    if (kill)
        ::kill(child, SIGKILL);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

// Runs the helper with arguments, hands it input on its standard input, and
// gives back what it wrote before it ended well; failures are TableErrors
// naming file, with doing ("reading", "writing") in their messages.
std::string RunHelper(const BiomReaderProcess& process, std::vector<std::string> arguments, std::string_view input,
                      const std::string& file, const std::string& doing)
{
    const std::string program = process.Program.empty() ? HelperBesideThisProgram() : process.Program;
    if (::access(program.c_str(), X_OK) != 0)
        throw TableError(file + ": a BIOM 2.1 (HDF5) table is " + (doing == "reading" ? "read" : "written")
                         + " by the helper program " + program + ", which cannot be run: " + std::strerror(errno));
    Pipe output;
    Pipe feed;
    if (output.Ends[0] < 0 || feed.Ends[0] < 0)
        throw TableError(file + ": cannot start the BIOM 2.1 helper: " + std::strerror(errno));
    arguments.insert(arguments.begin(), program);
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    const pid_t child = ::fork();
    if (child < 0)
        throw TableError(file + ": cannot start the BIOM 2.1 helper: " + std::strerror(errno));
    if (child == 0) {
        // Ctrl-C is the asking program's to answer; the helper ends with it.
        ::signal(SIGINT, SIG_IGN);
        ::dup2(output.Ends[1], STDOUT_FILENO);
        ::dup2(feed.Ends[0], STDIN_FILENO);
        for (int end : {output.Ends[0], output.Ends[1], feed.Ends[0], feed.Ends[1]})
            ::close(end);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    output.Close(1);
    feed.Close(0);
    if (input.empty())
        feed.Close(1);
    else
        // A write takes what the pipe holds, so a helper that stops reading
        // is still watched for silence.
        ::fcntl(feed.Ends[1], F_SETFL, ::fcntl(feed.Ends[1], F_GETFL) | O_NONBLOCK);

    std::string answer;
    std::vector<char> buffer(1 << 16);
    using Clock = std::chrono::steady_clock;
    Clock::time_point lastSign = Clock::now();
    for (;;) {
        if (process.Stop) {
            try {
                process.Stop();
            } catch (...) {
                Reap(child, true);
                throw;
            }
        }
        pollfd wait[2] = {{output.Ends[0], POLLIN, 0}, {feed.Ends[1], POLLOUT, 0}};
        // Short waits, so that a request to stop is seen soon.
        const int ready = ::poll(wait, feed.Ends[1] >= 0 ? 2 : 1, static_cast<int>(PollMilliseconds.count()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready == 0) {
            if (Clock::now() - lastSign < process.Silence)
                continue;
            Reap(child, true);
            throw TableError(file + ": the HDF5 library gave no sign of progress for " + SecondsText(process.Silence)
                             + " while " + doing + " the table and was stopped; the file may be damaged");
        }
        lastSign = Clock::now();
        if (feed.Ends[1] >= 0 && (wait[1].revents & (POLLOUT | POLLERR | POLLHUP)) != 0) {
            // The helper ending early closes its end: its status tells why.
            const ssize_t put = WriteHeld(feed.Ends[1], input);
            if (put > 0)
                input.remove_prefix(static_cast<std::size_t>(put));
            if (input.empty() || (put < 0 && errno != EINTR && errno != EAGAIN))
                feed.Close(1);
        }
        if ((wait[0].revents & (POLLIN | POLLERR | POLLHUP)) == 0)
            continue;
        const ssize_t got = ::read(output.Ends[0], buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        answer.append(buffer.data(), static_cast<std::size_t>(got));
    }
    const int status = Reap(child, false);
    if (WIFSIGNALED(status))
        throw TableError(file + ": the HDF5 library crashed while " + doing + " the table ("
                         + SignalText(WTERMSIG(status)) + ")"
                         + (doing == "reading" ? "; the file may be damaged" : ""));
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw TableError(file + ": the BIOM 2.1 " + (doing == "reading" ? "reader " : "writer ") + program
                         + " ended with status " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1));
    return answer;
}

} // namespace

CommunityTable ReadBiomHdf5InProcess(const std::string& path, const std::string& file, const BiomReaderProcess& process)
{
    const std::string answer = RunHelper(process, {path, file}, {}, file, "reading");
    const std::size_t start = answer.find_first_not_of(BiomReaderProgressByte);
    return TableFromWire(std::string_view(answer).substr(start == std::string::npos ? answer.size() : start), file);
}

std::string BiomHdf5ImageInProcess(const std::string& file, const CommunityTable& table, const std::string& id,
                                   const std::string& generatedBy, const BiomReaderProcess& process)
{
    std::string answer = RunHelper(process, {"--image", file, id, generatedBy}, TableToWire(table), file, "writing");
    if (DetectTableKind(std::string_view(answer).substr(0, DetectionBytes)) == TableKind::BiomHdf5)
        return answer;
    TableFromWire(answer, file); // the helper's refusal
    throw TableError(file + ": the BIOM 2.1 writer " + BiomReaderProgramName
                     + " answered neither a file nor a refusal");
}

void WriteBiomHdf5InProcess(const std::string& path, const CommunityTable& table, const std::string& id,
                            const std::string& generatedBy, const BiomReaderProcess& process)
{
    const std::string answer =
        RunHelper(process, {"--write", path, id, generatedBy}, TableToWire(table), path, "writing");
    // Nothing back is a file written; otherwise the helper's refusal.
    if (!answer.empty())
        TableFromWire(answer, path);
}

} // namespace moskelt::tables
