#include "platform/sys/desktopopen.h"

#include <QProcess>

namespace kx::sys {

void OpenWithDesktop(const QString& opener, const QString& path, std::function<void()> failed) {
    // The opener may run as long as the program it starts, so the process
    // object owns itself and goes when the opener ends.
    auto* process = new QProcess;
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    QObject::connect(process, &QProcess::errorOccurred, process,
                     [process, failed](QProcess::ProcessError error) {
                         if (error != QProcess::FailedToStart)
                             return;
                         process->deleteLater();
                         failed();
                     });
    QObject::connect(process, &QProcess::finished, process,
                     [process, failed](int exitCode, QProcess::ExitStatus status) {
                         process->deleteLater();
                         if (status != QProcess::NormalExit || exitCode != 0)
                             failed();
                     });
    process->start(opener, {path});
}

} // namespace kx::sys
