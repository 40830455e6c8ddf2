/*
 * Times a benchmark's anchor and subject in alternate turns and reduces the turns to medians and
 * ratios. RunTurns wraps each side in Turns::Time and hands both to RunTimedTurns, which runs the
 * anchor and then the subject in each iteration, records the pair in Turns, reports the subject's
 * seconds as the iteration's manual time, and shows both medians as counters. After RunBenchmarks
 * returns, a benchmark's main reads Ratio or PairRatio from the same Turns and prints it with
 * PrintRatio. Smoke is read once and drives Iterations, MinTime and Sized. The memory helpers read
 * /proc/self/status, or the figures a child run of the program prints.
 */
#include "bench/benchsupport.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iostream>

namespace kx::bench {
namespace {

// Only differences of two readings by the same clock mean anything: steady_clock's origin is
// arbitrary, and the CPU clocks count from the thread's or process's start.
double Now(Clock clock) {
    if (clock == Clock::Wall) {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
    timespec now{};
    clock_gettime(clock == Clock::Thread ? CLOCK_THREAD_CPUTIME_ID : CLOCK_PROCESS_CPUTIME_ID,
                  &now);
    // Seconds plus nanoseconds, as one double in seconds.
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Takes the times by value so nth_element may reorder the copy.
std::optional<double> Median(std::vector<double> times) {
    if (times.empty())
        return std::nullopt;
    const auto middle = times.begin() + static_cast<std::ptrdiff_t>(times.size() / 2);
    // Puts the upper-middle value at middle, with no larger value before it.
    std::nth_element(times.begin(), middle, times.end());
    if (times.size() % 2 == 1)
        return *middle;
    // With an even count the lower middle is the largest value before middle: {4, 1, 3, 2} puts 3
    // at index 2, the largest of {1, 2} is 2, and the median is 2.5.
    return (*middle + *std::max_element(times.begin(), middle)) / 2;
}

void ShowMedians(benchmark::State& state, const Turns& turns) {
    // A counter is shown only once at least one turn was taken.
    if (const std::optional<double> seconds = turns.AnchorSeconds())
        state.counters["anchor_ms"] = *seconds * 1000;
    if (const std::optional<double> seconds = turns.SubjectSeconds())
        state.counters["subject_ms"] = *seconds * 1000;
}

} // namespace

bool Smoke() {
    // Read once: the benchmarks ask while they register, before main.
    static const bool smoke = [] {
        const char* given = std::getenv("KX_BENCH_SMOKE");
        // Unset, empty or "0" means a full run; any other value, even "no", means the smoke pass.
        return given && *given && std::string(given) != "0";
    }();
    return smoke;
}

benchmark::IterationCount Iterations(benchmark::IterationCount n) {
    return Smoke() ? 1 : n;
}

double MinTime(double seconds) {
    // The library's least: it still runs one turn at the least.
    constexpr double kOneTurn = 1e-9;
    return Smoke() ? kOneTurn : seconds;
}

int Sized(int full, int smoke) {
    return Smoke() ? smoke : full;
}

double Turns::Time(const std::function<void()>& work) const {
    // Measured by the clock chosen for this Turns, so the anchor and the subject are always timed
    // alike.
    const double start = Now(clock_);
    work();
    return Now(clock_) - start;
}

void Turns::Record(double anchorSeconds, double subjectSeconds) {
    // Both vectors grow together, so index turn pairs an anchor time with the subject time of the
    // same turn.
    anchor_.push_back(anchorSeconds);
    subject_.push_back(subjectSeconds);
}

std::optional<double> Turns::AnchorSeconds() const {
    return Median(anchor_);
}

std::optional<double> Turns::SubjectSeconds() const {
    return Median(subject_);
}

std::optional<double> Turns::Ratio() const {
    const std::optional<double> anchor = AnchorSeconds();
    const std::optional<double> subject = SubjectSeconds();
    // Nullopt also when the anchor's median is zero, so there is never a division by zero: anchor
    // 2 ms and subject 3 ms give 1.5.
    if (!anchor || !subject || *anchor <= 0)
        return std::nullopt;
    return *subject / *anchor;
}

std::optional<double> Turns::PairRatio() const {
    std::vector<double> ratios;
    // Turns whose anchor took no measurable time are left out rather than dividing by zero.
    for (std::size_t turn = 0; turn < anchor_.size(); ++turn)
        if (anchor_[turn] > 0)
            ratios.push_back(subject_[turn] / anchor_[turn]);
    return Median(ratios);
}

void RunTurns(benchmark::State& state, Turns& turns, const std::function<void()>& anchor,
              const std::function<void()>& subject) {
    RunTimedTurns(
        state, turns, [&] { return turns.Time(anchor); }, [&] { return turns.Time(subject); });
}

void RunTimedTurns(benchmark::State& state, Turns& turns, const std::function<double()>& anchor,
                   const std::function<double()>& subject) {
    for (auto _ : state) {
        // The anchor always runs first in a turn, then the subject, on whatever state the anchor
        // left.
        const double anchorSeconds = anchor();
        const double subjectSeconds = subject();
        turns.Record(anchorSeconds, subjectSeconds);
        // Counts only under UseManualTime; otherwise the library times the whole iteration itself.
        state.SetIterationTime(subjectSeconds);
    }
    // Medians are taken after the last turn, over every recorded turn.
    ShowMedians(state, turns);
}

void RunBenchmarks(int& argc, char** argv) {
    // Removes the library's own flags from argc and argv.
    benchmark::Initialize(&argc, argv);
    if (Smoke())
        std::printf("smoke pass: one turn on the smallest data; no figure here means anything\n");
    // The table without colour codes: a colour's closing code would otherwise
    // stand at the start of the next line, in front of "ratio".
    benchmark::ConsoleReporter reporter(benchmark::ConsoleReporter::OO_Tabular);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // The table goes out through std::cout; flushing it here keeps it ahead of the ratio lines
    // printed through printf.
    std::cout.flush();
}

void PrintRatio(const char* name, std::optional<double> value) {
    if (!value)
        return;
    std::printf("ratio %s %.3f\n", name, *value);
    // Flushed at once, so each ratio line leaves in order even when stdout is a pipe.
    std::fflush(stdout);
}

double AnonymousBytes() {
    FILE* status = std::fopen("/proc/self/status", "r");
    // Zero when the status file cannot be read, or when no RssAnon line is found below.
    if (!status)
        return 0;
    char line[256];
    double kib = 0;
    while (std::fgets(line, sizeof line, status)) {
        // The literal prefix matches only the RssAnon line, and the space in the format also takes
        // the tab after the colon.
        if (std::sscanf(line, "RssAnon: %lf kB", &kib) == 1)
            break;
    }
    std::fclose(status);
    // The kernel gives kB: 2048 kB becomes 2,097,152 bytes.
    return kib * 1024;
}

std::vector<double> MeasureFiguresInFreshProcess(const char* program,
                                                 const std::string& arguments) {
    // Only the program's path is quoted here; arguments go to the shell as given, so the caller
    // quotes them.
    const std::string command = std::string("'") + program + "' " + arguments;
    FILE* child = popen(command.c_str(), "r");
    if (!child)
        return {};
    char line[256];
    std::vector<double> figures;
    while (std::fgets(line, sizeof line, child)) {
        double value = 0;
        // Each line that begins with a number is kept; a line such as "2000 records" also yields
        // 2000.
        if (std::sscanf(line, "%lf", &value) == 1)
            figures.push_back(value);
    }
    // A non-zero exit discards every figure already read.
    if (pclose(child) != 0)
        return {};
    return figures;
}

std::optional<double> MeasureInFreshProcess(const char* program, const std::string& arguments) {
    const std::vector<double> figures = MeasureFiguresInFreshProcess(program, arguments);
    if (figures.empty())
        return std::nullopt;
    // The last figure, since earlier lines may also begin with numbers.
    return figures.back();
}

} // namespace kx::bench
