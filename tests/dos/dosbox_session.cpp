#include "dosbox_session.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

extern char** environ;

namespace dosbox {
namespace {

bool OnPath(const std::string& tool) {
    std::string output;
    return RunWithTimeout("command -v " + tool + " >/dev/null", 10, &output);
}

std::vector<char*> Pointers(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (std::string& s : strings) pointers.push_back(s.data());
    pointers.push_back(nullptr);
    return pointers;
}

} // namespace

std::string MissingTool() {
    for (const char* tool : {"Xvfb", "dosbox", "xdotool", "import", "timeout"})
        if (!OnPath(tool)) return tool;
    return "";
}

void SleepSeconds(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

bool RunWithTimeout(const std::string& command, double timeout_s, std::string* output, const std::string& display) {
    char limit[32];
    std::snprintf(limit, sizeof limit, "%.1f", timeout_s);
    std::string line = "timeout " + std::string(limit) + " sh -c '" + command + "'";
    if (!display.empty()) line = "DISPLAY=" + display + " " + line;
    FILE* pipe = popen(line.c_str(), "r");
    if (pipe == nullptr) return false;
    output->clear();
    char buffer[4096];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output->append(buffer, got);
    const int status = pclose(pipe);
    return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

Process::~Process() { Stop(); }

bool Process::Start(const std::vector<std::string>& argv, const std::vector<std::string>& extra_environment,
                    const std::string& log_path, std::string* error) {
    std::vector<std::string> arguments = argv;
    std::vector<std::string> environment;
    // A variable given here replaces the inherited one of its name (the
    // first of two DISPLAYs would win, and DOSBox would open on the user's
    // screen instead of the test's own).
    const auto name_of = [](const std::string& entry) { return entry.substr(0, entry.find('=')); };
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        bool replaced = false;
        for (const std::string& extra : extra_environment) replaced = replaced || name_of(extra) == name_of(entry);
        if (!replaced) environment.push_back(entry);
    }
    for (const std::string& e : extra_environment) environment.push_back(e);
    std::vector<char*> argument_pointers = Pointers(arguments);
    std::vector<char*> environment_pointers = Pointers(environment);
    const int log = open(log_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (log < 0) {
        *error = "cannot write " + log_path + ": " + std::strerror(errno);
        return false;
    }
    int empty_input[2] = {-1, -1};
    if (pipe2(empty_input, O_CLOEXEC) != 0) empty_input[0] = empty_input[1] = -1;
    const int stdin_read = empty_input[0];
    if (empty_input[1] >= 0) close(empty_input[1]);
    const pid_t parent = getpid();
    pid_ = fork();
    if (pid_ == 0) {
        // The child goes when the test does, even when the test is killed
        // (a time limit): DOSBox would otherwise keep a processor busy.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent) _exit(127);
        // Standard input: a pipe whose writing end is already closed, so a
        // read sees its end at once.
        if (stdin_read >= 0) dup2(stdin_read, STDIN_FILENO);
        dup2(log, STDOUT_FILENO);
        dup2(log, STDERR_FILENO);
        execvpe(argument_pointers[0], argument_pointers.data(), environment_pointers.data());
        _exit(127);
    }
    close(log);
    if (stdin_read >= 0) close(stdin_read);
    if (pid_ < 0) {
        *error = "cannot start " + argv[0] + ": " + std::strerror(errno);
        pid_ = -1;
        return false;
    }
    ended_ = false;
    return true;
}

bool Process::Ended(int* status) {
    if (pid_ <= 0) return true;
    if (!ended_) {
        int s = 0;
        if (waitpid(pid_, &s, WNOHANG) == pid_) {
            ended_ = true;
            status_ = s;
        }
    }
    if (ended_ && status != nullptr) *status = status_;
    return ended_;
}

bool Process::WaitForEnd(double timeout_s, int* status) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout_s);
    while (!Ended(status)) {
        if (std::chrono::steady_clock::now() > until) return false;
        SleepSeconds(0.1);
    }
    return true;
}

void Process::Stop() {
    if (pid_ <= 0 || Ended()) return;
    kill(pid_, SIGTERM);
    if (!WaitForEnd(5)) {
        kill(pid_, SIGKILL);
        WaitForEnd(5);
    }
}

bool VirtualScreen::StartOnce(const std::string& log_path, double timeout_s, std::string* error) {
    // Xvfb picks a free display number itself and writes it to the
    // descriptor named by -displayfd once it accepts clients, so servers
    // started at the same time never share a number.
    int fds[2];
    if (pipe(fds) != 0) {
        *error = std::string("pipe: ") + std::strerror(errno);
        return false;
    }
    const bool started =
        server_.Start({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1024x768x24", "-nolisten", "tcp"},
                      {}, log_path, error);
    close(fds[1]);
    if (!started) {
        close(fds[0]);
        return false;
    }
    std::string number;
    pollfd waiting{fds[0], POLLIN, 0};
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout_s);
    while (std::chrono::steady_clock::now() < until && number.find('\n') == std::string::npos && !server_.Ended()) {
        if (poll(&waiting, 1, 200) > 0) {
            char c;
            if (read(fds[0], &c, 1) != 1) break;
            number += c;
        }
    }
    close(fds[0]);
    while (!number.empty() && (number.back() == '\n' || number.back() == '\r')) number.pop_back();
    if (number.empty()) {
        *error = server_.Ended() ? "Xvfb ended before it reported a display"
                                 : "Xvfb reported no display in " + std::to_string(static_cast<int>(timeout_s)) + " s";
        server_.Stop();
        return false;
    }
    display_ = ":" + number;
    // The server answers a client before the test relies on it.
    std::string output;
    const auto answered_until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!RunWithTimeout("xdotool getdisplaygeometry", 5, &output, display_)) {
        if (std::chrono::steady_clock::now() > answered_until || server_.Ended()) {
            *error = "Xvfb on " + display_ + " does not answer";
            server_.Stop();
            return false;
        }
        SleepSeconds(0.2);
    }
    return true;
}

bool VirtualScreen::Start(const std::string& log_path, std::string* error) {
    // A busy machine may keep one attempt from coming up in time: a few
    // tries, each with a bounded wait, each logged apart.
    constexpr int kAttempts = 3;
    std::string reasons;
    for (int attempt = 1; attempt <= kAttempts; ++attempt) {
        const std::string log = log_path + (attempt == 1 ? "" : "." + std::to_string(attempt));
        std::string why;
        if (StartOnce(log, 20, &why)) return true;
        reasons += (reasons.empty() ? "" : "; ") + why + " (" + log + ")";
    }
    *error = "no virtual X screen after " + std::to_string(kAttempts) + " tries: " + reasons;
    return false;
}

bool Session::Tool(const std::string& command, std::string* output, std::string* error) {
    if (RunWithTimeout(command, 15, output, display_)) return true;
    *error = "failed: " + command;
    return false;
}

bool Session::Start(const VirtualScreen& screen, const std::string& config_path, const std::string& work_folder,
                    std::string* error) {
    display_ = screen.display();
    work_ = work_folder;
    if (!dosbox_.Start({"dosbox", "-conf", config_path},
                       {"DISPLAY=" + display_, "SDL_AUDIODRIVER=dummy", "HOME=" + work_folder},
                       work_folder + "/dosbox.log", error))
        return false;
    std::string output;
    if (!Tool("xdotool search --sync --class dosbox", &output, error)) return false;
    window_ = output.substr(0, output.find('\n'));
    if (window_.empty()) {
        *error = "no DOSBox window";
        return false;
    }
    // No window manager runs on the screen: give the window the focus, so
    // that the keys xdotool types reach it. The window may not be mapped yet
    // when the search finds it (the X server then refuses the focus): try
    // again for a while, unless DOSBox has already run its commands and gone.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (!RunWithTimeout("xdotool windowfocus --sync " + window_, 10, &output, display_)) {
        if (dosbox_.Ended()) return true;
        if (std::chrono::steady_clock::now() > until) {
            *error = "failed: xdotool windowfocus --sync " + window_ + " for 15 s";
            return false;
        }
        SleepSeconds(0.2);
    }
    return true;
}

bool Session::Key(const std::string& key, std::string* error) {
    std::string output;
    return Tool("xdotool key --delay 60 " + key, &output, error);
}

bool Session::Frame(image::Image* out, std::string* error) {
    const std::string path = work_ + "/frame.png";
    std::string output;
    std::remove(path.c_str());
    if (!Tool("import -window " + window_ + " -depth 8 PNG24:" + path, &output, error)) return false;
    return image::ReadPngRgba(path, out, error);
}

} // namespace dosbox
