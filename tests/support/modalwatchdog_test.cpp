#include "tests/support/modalwatchdog.h"

#include "bandreport/engine/bandrep.h"
#include "bandreport/engine/brprinter.h"
#include "bandreport/engine/brstandardpreview.h"
#include "frame/dialogs/busy/kxthread.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace kx::test {
namespace {

// ---- Cases that leave a modal window open; run only as a child below ----

TEST(ModalWatchdogTest, DISABLED_LeavesTheBusyWindowUp) {
    TKXThread busy;
    busy.Start();
    // As a case that forgot its Stop waits on the window to go.
    while (busy.Window()->isVisible())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

TEST(ModalWatchdogTest, DISABLED_LeavesTheBandedReportsModalPreviewOpen) {
    SetNewPrinterPaperSize([] { return TBRPaperSize::Default; });
    TBandRep report;
    report.CreateBand(TBRBandType::rbTitle)->Size().SetHeight(100);
    report.PreparePages();
    TBRStandardPreviewInterface().ShowModal(report.ActivePrinter);
    SetNewPrinterPaperSize({});
}

// ---- The watchdog ----------------------------------------------------------

// Each case runs alone in a child process of this executable, all at once,
// with a limit of a tenth of a second instead of the 30 s every other run has: it fails
// with the watchdog's words naming the window and the limit, and ends within
// a minute, as the window was closed under it.
TEST(ModalWatchdogTest, FailsAndClosesAModalWindowLeftOpen) {
    const struct {
        const char* Case;
        const char* Window;
    } cases[] = {{"DISABLED_LeavesTheBusyWindowUp", "kx::TThreadForm"},
                 {"DISABLED_LeavesTheBandedReportsModalPreviewOpen", "kx::TBRStandardPreview"}};
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("GTEST_TOTAL_SHARDS"));
    environment.remove(QStringLiteral("GTEST_SHARD_INDEX"));
    environment.insert(QString::fromLatin1(kUnansweredModalVariable), QStringLiteral("100"));
    std::vector<std::unique_ptr<QProcess>> children;
    for (const auto& c : cases) {
        auto& child = children.emplace_back(std::make_unique<QProcess>());
        child->setProcessEnvironment(environment);
        child->setProcessChannelMode(QProcess::MergedChannels);
        child->start(
            QCoreApplication::applicationFilePath(),
            {QStringLiteral("--gtest_also_run_disabled_tests"),
             QStringLiteral("--gtest_filter=ModalWatchdogTest.") + QString::fromLatin1(c.Case)});
    }
    const QDeadlineTimer minute(std::chrono::minutes(1));
    for (std::size_t i = 0; i < children.size(); ++i) {
        SCOPED_TRACE(cases[i].Case);
        QProcess& child = *children[i];
        const bool ended = child.waitForFinished(int(minute.remainingTime()));
        if (!ended)
            child.kill();
        const std::string output = child.readAll().toStdString();
        EXPECT_TRUE(ended) << output;
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output;
        EXPECT_NE(child.exitCode(), 0) << output;
        EXPECT_NE(output.find(std::string("nothing answered the modal window ") + cases[i].Window),
                  std::string::npos)
            << output;
        EXPECT_NE(output.find("for 100 ms"), std::string::npos) << output;
    }
}

} // namespace
} // namespace kx::test
