#include "platform/ui/programlanguage.h"

#include <QCoreApplication>
#include <QHash>
#include <QLibraryInfo>
#include <QTranslator>
#include <QtDebug>

namespace kx::ui {
namespace {

const char* const kProgramLocaleName = "zh_CN.UTF-8";

// Texts that Qt's Chinese translations lack; theirs win where they have one.
class TMissingQtTexts : public QTranslator {
public:
    using QTranslator::QTranslator;

    bool isEmpty() const override { return false; }

    QString translate(const char* context, const char* sourceText, const char*,
                      int) const override {
        static const QHash<QByteArray, QString> texts = {
            {"QAbstractFileIconProvider|Folder", QStringLiteral("文件夹")},
            {"QAbstractFileIconProvider|File", QStringLiteral("文件")},
            {"QAbstractFileIconProvider|%1 File", QStringLiteral("%1 文件")},
            {"QAbstractFileIconProvider|Drive", QStringLiteral("驱动器")},
            {"QAbstractFileIconProvider|Shortcut", QStringLiteral("快捷方式")},
            {"QAbstractFileIconProvider|Unknown", QStringLiteral("未知")},
        };
        return texts.value(QByteArray(context) + '|' + sourceText);
    }
};

} // namespace

QLocale ProgramLocale() {
    return QLocale(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China);
}

void UseProgramFormats() {
    // LC_ALL would outrank the categories below; what it chose stays for the
    // rest.
    const QByteArray all = qgetenv("LC_ALL");
    if (!all.isEmpty()) {
        qputenv("LANG", all);
        qunsetenv("LC_ALL");
    }
    // Numbers, dates, and the names of units such as "字节"; LANGUAGE outranks
    // LC_MESSAGES for the last.
    for (const char* category : {"LC_NUMERIC", "LC_TIME", "LC_MESSAGES"})
        qputenv(category, kProgramLocaleName);
    qputenv("LANGUAGE", "zh_CN");
}

void UseQtDialogs() {
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
}

bool InstallQtTranslations() {
    QLocale::setDefault(ProgramLocale());
    // Translators answer last installed first: Qt's own go on top.
    QCoreApplication::installTranslator(new TMissingQtTexts(QCoreApplication::instance()));
    auto* translator = new QTranslator(QCoreApplication::instance());
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!translator->load(ProgramLocale(), QStringLiteral("qtbase"), QStringLiteral("_"), folder)) {
        qWarning().noquote() << "Qt's Chinese translations are not installed in" << folder;
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

} // namespace kx::ui
