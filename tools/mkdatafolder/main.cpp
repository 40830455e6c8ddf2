// kxmkdata <schema folder> <data folder>: makes a fresh data folder.
// kxmkdata --first-start <schema folder>: readies the alias's data folder
// before the program starts, telling the user in a message box as well as
// on the error stream when it cannot (a start from the desktop's menu has
// no terminal to show the error stream).

#include "tools/mkdatafolder/datafolder.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QTextStream>
#include <QTranslator>

namespace {

bool HasDisplay() {
    return qEnvironmentVariableIsSet("DISPLAY") || qEnvironmentVariableIsSet("WAYLAND_DISPLAY");
}

int FirstStart(int argc, char** argv, const QString& schemaDir) {
    const QString error = kx::tools::PrepareDataFolder(schemaDir);
    if (error.isEmpty())
        return 0;
    QTextStream(stderr) << "kxmkdata: " << error << "\n";
    if (HasDisplay()) {
        QApplication app(argc, argv);
        QTranslator qtTexts;
        if (qtTexts.load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"),
                         QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            QCoreApplication::installTranslator(&qtTexts);
        QMessageBox::critical(nullptr, QStringLiteral("岚衡出纳记账管理系统"), error);
    }
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    if (args.size() == 3 && args[1] == QLatin1String("--first-start"))
        return FirstStart(argc, argv, args[2]);
    QTextStream err(stderr);
    if (args.size() != 3) {
        err << "usage: kxmkdata <schema folder> <data folder>\n"
               "       kxmkdata --first-start <schema folder>\n";
        return 2;
    }
    const QString error = kx::tools::CreateDataFolder(args[1], args[2]);
    if (!error.isEmpty()) {
        err << "kxmkdata: " << error << "\n";
        return 1;
    }
    return 0;
}
