// Starting the BIOM 2.1 helper, watching it, and taking its answer.
#include "tables/biom_hdf5_process.h"

#include "tables/table_wire.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <vector>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace moskelt::tables {
namespace {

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

} // namespace

CommunityTable ReadBiomHdf5InProcess(const std::string& path, const std::string& file,
                                     const BiomReaderProcess& process)
{
    const std::string program = process.Program.empty() ? HelperBesideThisProgram() : process.Program;
    if (::access(program.c_str(), X_OK) != 0)
        throw TableError(file + ": a BIOM 2.1 (HDF5) table is read by the helper program " + program
                         + ", which cannot be run: " + std::strerror(errno));
    Pipe pipe;
    if (pipe.Ends[0] < 0)
        throw TableError(file + ": cannot start the BIOM 2.1 reader: " + std::strerror(errno));
    const pid_t child = ::fork();
    if (child < 0)
        throw TableError(file + ": cannot start the BIOM 2.1 reader: " + std::strerror(errno));
    if (child == 0) {
        // Ctrl-C is the asking program's to answer; the helper ends with it.
        ::signal(SIGINT, SIG_IGN);
        ::dup2(pipe.Ends[1], STDOUT_FILENO);
        ::close(pipe.Ends[0]);
        ::close(pipe.Ends[1]);
        const char* arguments[] = {program.c_str(), path.c_str(), file.c_str(), nullptr};
        ::execv(program.c_str(), const_cast<char* const*>(arguments));
        ::_exit(127);
    }
    pipe.Close(1);

    std::string answer;
    std::vector<char> buffer(1 << 16);
    for (;;) {
        pollfd wait{pipe.Ends[0], POLLIN, 0};
        const int ready = ::poll(&wait, 1, static_cast<int>(process.Silence.count()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready == 0) {
            Reap(child, true);
            throw TableError(file + ": the HDF5 library gave no sign of progress for " + SecondsText(process.Silence)
                             + " while reading the table and was stopped; the file may be damaged");
        }
        const ssize_t got = ::read(pipe.Ends[0], buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        answer.append(buffer.data(), static_cast<std::size_t>(got));
    }
    const int status = Reap(child, false);
    if (WIFSIGNALED(status))
        throw TableError(file + ": the HDF5 library crashed while reading the table (" + SignalText(WTERMSIG(status))
                         + "); the file may be damaged");
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw TableError(file + ": the BIOM 2.1 reader " + program + " ended with status "
                         + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1));
    const std::size_t start = answer.find_first_not_of(BiomReaderProgressByte);
    return TableFromWire(std::string_view(answer).substr(start == std::string::npos ? answer.size() : start), file);
}

} // namespace moskelt::tables
