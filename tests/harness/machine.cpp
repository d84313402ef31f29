/*
 * Runs the reader inside the test process, with Machine as the host that the platform calls back.
 * Files, keys and timed actions given before Boot are collected; Boot hands the configuration to
 * the platform and then carries out the queued actions, and Run boots first if the test has not.
 * During the run the On... callbacks record console text, samples and trace lines and pass them to
 * the hooks. One machine's files outlive it, because the platform keeps pointing at them.
 */
#include "harness/machine.h"

#include <fstream>
#include <stdexcept>

#include "common/files.h"
#include "container/container.h"

namespace harness {

namespace {

constexpr uint64_t kKeyHold_ns = 50'000'000;     // how long a settled key stays down
constexpr uint64_t kSettleCheck_ns = 10'000'000; // how often the settled-key driver looks

void WriteBytes(const std::filesystem::path& path, const char* data, size_t size) {
    std::ofstream out(path, std::ios::binary);
    out.write(data, static_cast<std::streamsize>(size));
    if (!out) throw std::runtime_error("cannot write the test file " + path.string());
}

// Matches the exact text of the JSON line, without spaces. If the trace were written differently,
// the settled-key driver would no longer notice palette changes.
bool IsPaletteLine(const std::string& line) { return line.find("\"ev\":\"palette\"") != std::string::npos; }

// The files of the machine booted last, kept when that machine goes: the
// platform's configuration still points at them, and a test may look at the
// machine's state after the run.
std::unique_ptr<platform::MemoryFiles>& RetainedFiles() {
    static std::unique_ptr<platform::MemoryFiles> files;
    return files;
}
// Used only to compare addresses: the machine booted last hands on its files when it goes, while
// an earlier one takes its files with it.
const Machine* g_last_booted = nullptr;

} // namespace

Machine::Machine(Config initial) : config(std::move(initial)) {}

Machine::~Machine() {
    // Detaching comes first, before any member of this object goes away.
    platform::DetachHost(this);
    if (g_last_booted == this) {
        RetainedFiles() = std::move(memory_files_);
        g_last_booted = nullptr;
    }
}

void Machine::AddFile(const std::string& name, std::vector<uint8_t> bytes) {
    if (!memory_files_) memory_files_ = std::make_unique<platform::MemoryFiles>();
    memory_files_->Add(name, std::move(bytes));
}

// Made on first use, and it replaces the configured directory. Boot passes the configuration to
// the platform, so a directory made later would come too late; hence the exception.
const std::string& Machine::OwnDirectory() {
    if (!own_directory_) {
        if (booted_) throw std::logic_error("the machine's own directory is made before Boot");
        own_directory_ = std::make_unique<commontest::TemporaryFolder>();
        config.machine.directory = own_directory_->string();
    }
    return config.machine.directory;
}

void Machine::WriteFile(const std::string& name, const std::string& bytes) {
    OwnDirectory();
    WriteBytes(own_directory_->path() / name, bytes.data(), bytes.size());
}

void Machine::WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) {
    WriteFile(name, std::string(bytes.begin(), bytes.end()));
}

void Machine::Boot() {
    if (config.container) AddFile(ContainerName, *config.container);
    // A machine given no files and no directory sees no files at all, never
    // those of the directory the test happens to run in.
    if (!memory_files_ && !config.machine.memory_files && config.machine.directory == ".")
        memory_files_ = std::make_unique<platform::MemoryFiles>();
    // The machine's own files take precedence over a set given in the configuration.
    if (memory_files_) config.machine.memory_files = memory_files_.get();
    platform::Boot(config.machine, this);
    booted_ = true;
    g_last_booted = this;
    RetainedFiles().reset(); // the platform now reads this machine's files
    last_palette_ns_ = platform::NowNs();
    // booted_ is already true, so these keys go straight to the platform, ahead of the actions
    // queued before Boot.
    for (const TimedKey& key : config.keys) Press(key);
    std::vector<std::function<void()>> pending;
    // The queue is emptied into a local list first, so the loop does not walk a member that its
    // own actions could reach.
    pending.swap(pending_);
    for (auto& action : pending) action();
    if (!settled_keys_.empty()) At(kSettleCheck_ns / 1e9, [this] { CheckSettled(); });
}

// Runs the action at once on a booted machine and otherwise keeps it for Boot, so tests can set up
// timed work before or after booting.
void Machine::Schedule(std::function<void()> action) {
    if (booted_) {
        action();
    } else {
        pending_.push_back(std::move(action));
    }
}

// Both times are absolute: a key at 2 s held for 0.05 s goes down at 2.00 s and up at 2.05 s. The
// key is captured by value because the callbacks run after this call has returned.
void Machine::Press(const TimedKey& timed) {
    Schedule([timed] {
        const uint64_t down = Ns(timed.at_s), up = Ns(timed.at_s + timed.hold_s);
        const Key key = timed.key;
        platform::At(down, [key] { platform::KeyDown(key.code, key.extended); });
        platform::At(up, [key] { platform::KeyUp(key.code, key.extended); });
    });
}

void Machine::At(double at_s, std::function<void()> fn) {
    Schedule([at_s, fn = std::move(fn)] { platform::At(Ns(at_s), fn); });
}

void Machine::ShotAt(double at_s) {
    At(at_s, [this] { frames.push_back(platform::CurrentFrame()); });
}

void Machine::EachTime(std::function<void(uint64_t)> fn) { time_hooks_.push_back(std::move(fn)); }

void Machine::EachConsole(std::function<void(const std::string&)> fn) { console_hooks_.push_back(std::move(fn)); }

void Machine::OnConsole(const std::string& cp437) {
    // Appended before the hooks run, so a hook that reads console finds the new text in it.
    console += cp437;
    for (const auto& hook : console_hooks_) hook(cp437);
}

void Machine::EachTraceLine(std::function<void(const std::string&)> fn) {
    if (booted_) throw std::logic_error("trace hooks are set before Boot");
    line_hooks_.push_back(std::move(fn));
}

// Sends the keys one at a time, each once no palette write has been seen for settle_s. The keys
// are only stored here; Boot starts the polling if there are any. before_each runs right before
// every key.
void Machine::PressWhenSettled(std::vector<Key> keys, double settle_s, std::function<void()> before_each) {
    if (booted_) throw std::logic_error("settled keys are set before Boot");
    settled_keys_ = std::move(keys);
    settle_ns_ = Ns(settle_s);
    before_settled_key_ = std::move(before_each);
    // The driver watches palette writes to see whether the screen is still changing.
    line_hooks_.push_back([this](const std::string& line) {
        if (IsPaletteLine(line)) last_palette_ns_ = platform::NowNs();
    });
}

void Machine::CheckSettled() {
    const uint64_t now = platform::NowNs();
    if (settled_keys_sent >= settled_keys_.size()) return;
    if (now - last_palette_ns_ >= settle_ns_) {
        if (before_settled_key_) before_settled_key_();
        const Key key = settled_keys_[settled_keys_sent++];
        platform::KeyDown(key.code, key.extended);
        platform::At(now + kKeyHold_ns, [key] { platform::KeyUp(key.code, key.extended); });
        // The wait starts anew with the key, so the next one keeps its distance even if this one
        // changes no palette.
        last_palette_ns_ = now;
    }
    platform::At(now + kSettleCheck_ns, [this] { CheckSettled(); });
}

int Machine::Run(const std::function<void()>& entry) {
    if (!booted_) Boot();
    exit_code = platform::Run(entry);
    return exit_code;
}

void Machine::OnTime(uint64_t now_ns) {
    // A limit of zero or less means none. The exception leaves before the hooks, so they never see
    // a time past the limit.
    if (config.limit_s > 0 && now_ns > Ns(config.limit_s)) throw platform::Stop{kStoppedByLimit};
    for (const auto& hook : time_hooks_) hook(now_ns);
}

void Machine::EachSample(std::function<void(uint8_t, uint32_t)> fn) { sample_hooks_.push_back(std::move(fn)); }

void Machine::OnSample(uint8_t sample, uint32_t rate_hz) {
    samples.push_back(sample);
    // Holds only the latest rate; a test that follows rate changes needs EachSample.
    sample_rate_hz = rate_hz;
    for (const auto& hook : sample_hooks_) hook(sample, rate_hz);
}

void Machine::OnTrace(const std::string& json_line) {
    // Hooks get every line even when config.trace is off; the settled-key driver relies on that.
    for (const auto& hook : line_hooks_) hook(json_line);
    if (config.trace) trace.push_back(json_line);
}

namespace {
// The directories go away when the test program ends.
struct KeptDirectories {
    std::vector<std::unique_ptr<commontest::TemporaryFolder>> kept;
};
KeptDirectories& Kept() {
    static KeptDirectories directories;
    return directories;
}
} // namespace

// Reads at most 4 GiB. A failed read is not reported to the caller, so the golden text check tests
// for the file's existence first.
std::string ReadFileBytes(const std::string& path) {
    std::string bytes, error;
    files::ReadWholeFile(path, uint64_t{1} << 32, &bytes, &error);
    return bytes;
}

// Each call makes a new directory. The path is copied out before its owner moves into the static
// list, which keeps the folder until the program ends.
std::string KeptDirectory() {
    auto directory = std::make_unique<commontest::TemporaryFolder>();
    const std::string path = directory->string();
    Kept().kept.push_back(std::move(directory));
    return path;
}

// The file gets the same name that Boot uses for a container held in memory.
std::string DirectoryWithContainer(const std::vector<uint8_t>& bytes) {
    const std::string path = KeptDirectory();
    WriteBytes(std::filesystem::path(path) / ContainerName, reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return path;
}

} // namespace harness
