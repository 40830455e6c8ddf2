// Test entry point: one QApplication for the whole run; every test gets
// private configuration, data, cache and runtime folders of its own (tests
// never read or write the user's settings, nor clean the program's own
// folders, nor keep printed files in the user's documents folder, and no
// test sees what an earlier one stored); the schema and fixture folders of
// the source tree unless given. Lists are read where they are asked for, so
// that no test meets a busy window it did not ask for however loaded the
// machine: the tests of long reads ask for them. A modal window that
// nothing answers fails the running case, naming the window (see
// modalwatchdog.h).

#include "platform/sys/clock.h"
#include "tests/support/longreadcheck.h"
#include "tests/support/modalwatchdog.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <optional>

#include <unistd.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(undefined_behavior_sanitizer)
#include <sanitizer/common_interface_defs.h>
#define KX_TEST_SANITIZED 1
#endif
#endif

namespace {

class TPrivateFolders {
public:
    TPrivateFolders() {
        qputenv("XDG_CONFIG_HOME", config_.path().toUtf8());
        qputenv("XDG_DATA_HOME", data_.path().toUtf8());
        qputenv("XDG_CACHE_HOME", cache_.path().toUtf8());
        qputenv("XDG_RUNTIME_DIR", runtime_.path().toUtf8());
        QDir(data_.path()).mkdir(QStringLiteral("Documents"));
        QFile userDirs(config_.filePath(QStringLiteral("user-dirs.dirs")));
        if (userDirs.open(QIODevice::WriteOnly))
            userDirs.write("XDG_DOCUMENTS_DIR=\"" +
                           data_.filePath(QStringLiteral("Documents")).toUtf8() + "\"\n");
        KeepQtSettingsHere();
    }

    // Qt's own dialogs keep their settings in the folder QSettings was
    // pointed at, which it reads from the environment only once: without
    // this they would go to the first test's folder, made again after it
    // was removed, and be left behind.
    void KeepQtSettingsHere() const {
        for (const auto format : {QSettings::NativeFormat, QSettings::IniFormat})
            QSettings::setPath(format, QSettings::UserScope, config_.path());
    }

private:
    QTemporaryDir config_;
    QTemporaryDir data_;
    QTemporaryDir cache_;
    QTemporaryDir runtime_;
};

// Fresh folders before each test, removed after it; a clock a test moved
// on is the system's again after it.
class TFreshFoldersPerTest : public ::testing::EmptyTestEventListener {
public:
    explicit TFreshFoldersPerTest(const TPrivateFolders& startFolders)
        : startFolders_(startFolders) {}
    void OnTestStart(const ::testing::TestInfo&) override { folders_.emplace(); }
    void OnTestEnd(const ::testing::TestInfo&) override {
        folders_.reset();
        startFolders_.KeepQtSettingsHere();
        kx::sys::ResetClock();
    }

private:
    const TPrivateFolders& startFolders_;
    std::optional<TPrivateFolders> folders_;
};

// All cases of an executable run in one process, so a case that crashes it
// names itself here; gtest's own output would show only the executable.
char runningCase[512];

void SayWhichCaseCrashed() {
    static const char head[] = "\n*** the process ended inside test case ";
    if (runningCase[0] == '\0')
        return;
    [[maybe_unused]] ssize_t written = write(STDERR_FILENO, head, sizeof head - 1);
    written = write(STDERR_FILENO, runningCase, strlen(runningCase));
    written = write(STDERR_FILENO, "\n", 1);
    // A sanitizer's report ends in an abort: say it once.
    runningCase[0] = '\0';
}

void OnFatalSignal(int signal) {
    SayWhichCaseCrashed();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

class TCrashNamer : public ::testing::EmptyTestEventListener {
public:
    TCrashNamer() {
#ifdef KX_TEST_SANITIZED
        // The sanitizers report faults themselves and then call this.
        __sanitizer_set_death_callback(SayWhichCaseCrashed);
        std::signal(SIGABRT, OnFatalSignal);
#else
        for (int signal : {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL})
            std::signal(signal, OnFatalSignal);
#endif
    }
    void OnTestStart(const ::testing::TestInfo& info) override {
        snprintf(runningCase, sizeof runningCase, "%s.%s", info.test_suite_name(), info.name());
    }
    void OnTestEnd(const ::testing::TestInfo&) override {
        runningCase[0] = '\0';
    }
};

} // namespace

int main(int argc, char** argv) {
    // The application starts in folders of its own too.
    TPrivateFolders startFolders;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("KX_SCHEMA_DIR"))
        qputenv("KX_SCHEMA_DIR", KX_SOURCE_SCHEMA_DIR);
    if (qEnvironmentVariableIsEmpty("KX_FIXTURE_DIR"))
        qputenv("KX_FIXTURE_DIR", KX_SOURCE_FIXTURE_DIR);
    // Reads stay in place unless a test moves them.
    kx::test::SetLongReadAfter(std::chrono::hours(1));
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new TFreshFoldersPerTest(startFolders));
    ::testing::UnitTest::GetInstance()->listeners().Append(new TCrashNamer);
    QApplication app(argc, argv);
    const kx::test::TModalWatchdog watchdog;
    return RUN_ALL_TESTS();
}
