#include "tests/support/otherprocess.h"
#include "tests/support/otherwriter.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <signal.h>
#include <unistd.h>

namespace kx::test {
namespace {

// ---- Cases whose other process dies or hangs; run only as a child below ----

TEST(OtherProcessTest, DISABLED_OneThatDiesBeforeItAnswersHasNotStarted) {
    const TOtherProcess other([] {
        raise(SIGKILL);
        return true;
    });
    EXPECT_FALSE(other.Started());
}

TEST(OtherProcessTest, DISABLED_OneThatDiesInItsNextStepAnswersNo) {
    TOtherProcess other([] { return true; },
                        [] {
                            raise(SIGKILL);
                            return true;
                        });
    ASSERT_TRUE(other.Started());
    EXPECT_FALSE(other.Then());
}

TEST(OtherProcessTest, DISABLED_OneThatNeverAnswersHasNotStarted) {
    const TOtherProcess other([] {
        pause();
        return true;
    });
    EXPECT_FALSE(other.Started());
}

TEST(OtherProcessTest, DISABLED_AWriterKilledAnswersNo) {
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("books.sqlite"));
    QFile(file).open(QIODevice::WriteOnly);
    TOtherWriter writer(file);
    ASSERT_GT(writer.Pid(), 0);
    kill(writer.Pid(), SIGKILL);
    EXPECT_FALSE(writer.Take(TOtherWriter::Begin));
}

// ---- The line to the other process ------------------------------------------

// Each case runs alone in a child process of this executable, all at once,
// and passes within 15 s: a child that died is heard at once, long before
// the wait for its answer runs out (the test's own copy of the child's end
// of the line would keep it waiting that long); one that hangs is given up
// on once the wait, a second here, runs out.
TEST(OtherProcessTest, AnOtherProcessThatDiesOrHangsFailsItsStepWithinSeconds) {
    const struct {
        const char* name;
        const char* answerWaitMs;
    } cases[] = {{"DISABLED_OneThatDiesBeforeItAnswersHasNotStarted", nullptr},
                 {"DISABLED_OneThatDiesInItsNextStepAnswersNo", nullptr},
                 {"DISABLED_AWriterKilledAnswersNo", nullptr},
                 {"DISABLED_OneThatNeverAnswersHasNotStarted", "1000"}};
    std::vector<std::unique_ptr<QProcess>> children;
    for (const auto& c : cases) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("GTEST_TOTAL_SHARDS"));
        environment.remove(QStringLiteral("GTEST_SHARD_INDEX"));
        environment.remove(QString::fromLatin1(kMostAnswerWaitVariable));
        if (c.answerWaitMs)
            environment.insert(QString::fromLatin1(kMostAnswerWaitVariable),
                               QString::fromLatin1(c.answerWaitMs));
        auto& child = children.emplace_back(std::make_unique<QProcess>());
        child->setProcessEnvironment(environment);
        child->setProcessChannelMode(QProcess::MergedChannels);
        child->start(
            QCoreApplication::applicationFilePath(),
            {QStringLiteral("--gtest_also_run_disabled_tests"),
             QStringLiteral("--gtest_filter=OtherProcessTest.") + QString::fromLatin1(c.name)});
    }
    static_assert(kMostAnswerWait > std::chrono::seconds(15));
    const QDeadlineTimer limit(std::chrono::seconds(15));
    for (std::size_t i = 0; i < children.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        QProcess& child = *children[i];
        const bool ended = child.waitForFinished(int(limit.remainingTime()));
        if (!ended)
            child.kill();
        const std::string output = child.readAll().toStdString();
        EXPECT_TRUE(ended) << output;
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output;
        EXPECT_EQ(child.exitCode(), 0) << output;
        EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
    }
}

} // namespace
} // namespace kx::test
