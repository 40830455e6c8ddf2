/*
 * Dispatches an uncaught exception by its type. ExceptionShown links the two kinds of message: any
 * prompt about the error sets it, and ShowExceptionDetail then skips the error box and resets the
 * flag.
 */
#include "core/exceptionhandler.h"

#include "core/filefunctions.h"
#include "core/messages.h"
#include "platform/db/sql/dberrors.h"
#include "platform/print/writefailure.h"
#include "platform/sys/dateformat.h"

#include <cxxabi.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace kx {
namespace {

// A known engine error, matched by its code, category and subcode, together with the prompt shown
// for it.
struct KnownEngineError {
    quint16 code;
    int category;
    int subCode;
    const char* prompt;
};

// Tested in this order; a match also needs native code 0.
const std::array<KnownEngineError, 6> kKnownEngineErrors{{
    {9734, 38, 6, "其它的数据库表中存在对该纪录的引用,纪录不能删除"},
    {10770, 42, 18, "数据库打开过程发生错误"},
    {9729, 38, 1, "数据库主键重复"},
    {10763, 42, 11, "数据已被其它用户修改,请重新查找刷新该记录,查看其它用户修改后的数据"},
    {10029, 39, 45, "数据太大,不能保存数据"},
    {10243, 40, 3, "有未关闭的数据表"},
}};

QString TypeName(const std::exception& error) {
    // The mangled type name is demangled, and a nonzero status falls back to the mangled form. The
    // unique_ptr frees the buffer with std::free.
    const char* mangled = typeid(error).name();
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), &std::free);
    return QString::fromLatin1(status == 0 ? demangled.get() : mangled);
}

void ShowEngineError(const db::EDBEngineError& error) {
    QString detail = QStringLiteral("ErrorCode:");
    QString message;
    // With no error entries, the detail carries only the class name and "ErrorCode:".
    if (error.ErrorCount() > 0) {
        const db::TDBError& first = error.Errors().first();
        message = first.Message + u'\r';
        detail += QStringLiteral(" (%1,%2,%3,%4)")
                      .arg(first.ErrorCode)
                      .arg(first.Category)
                      .arg(first.SubCode)
                      .arg(first.NativeError);
        // The prompt for entry 0 is shown first. It may set ExceptionShown, which then suppresses
        // the detail box below.
        ShowBdeErrorMessage(error, 0);
    }
    ShowExceptionDetail(error.ClassName() + u':' + detail + u'\t' + message);
}

QString ConversionPrompt(const QString& message) {
    // Matches the engine's English message text. Any other message is shown unchanged.
    if (message.contains(QLatin1String("is not a valid date")))
        return QStringLiteral("请按格式YYYY%1MM%1DD 输入日期").arg(sys::kDateSeparator);
    if (message.contains(QLatin1String("Format '%d' invalid or incompatible with argument")))
        return QStringLiteral("指定的格式与参数类型不匹配!");
    return message;
}

} // namespace

void HandleApplicationException(const std::exception_ptr& error) {
    // Reset first, so a flag left by an earlier error cannot hide this one.
    ExceptionShown = false;
    try {
        std::rethrow_exception(error);
    } catch (const db::EDBEngineError& e) {
        ShowEngineError(e);
    } catch (const db::EDatabaseError& e) {
        ShowExceptionDetail(e.ClassName() + u':' + e.Message());
    } catch (const EConvertError& e) {
        ShowPromptMessage(ConversionPrompt(e.Message()));
        ExceptionShown = true;
    } catch (const EAbort&) {
    } catch (const print::EWriteFailure& e) {
        ShowPromptMessage(e.Message());
        ExceptionShown = true;
    } catch (const Exception& e) {
        ShowExceptionDetail(e.ClassName() + u':' + e.Message());
    } catch (const std::exception& e) {
        ShowExceptionDetail(TypeName(e) + u':' + QString::fromLocal8Bit(e.what()));
    } catch (...) {
        ShowExceptionDetail(QStringLiteral("Exception:unknown exception"));
    }
}

void ShowBdeErrorMessage(const db::EDBEngineError& error, int index) {
    const db::TDBError& entry = error.Errors().at(index);
    // The first entry that matches, in table order, wins, and a match also needs native code 0.
    for (const KnownEngineError& known : kKnownEngineErrors) {
        if (entry.ErrorCode == known.code && entry.Category == known.category &&
            entry.SubCode == known.subCode && entry.NativeError == 0) {
            ShowPromptMessage(WithDataFolderWriteFault(QString::fromUtf8(known.prompt)));
            ExceptionShown = true;
            return;
        }
    }
    const QString plain = QStringLiteral("数据库操作错误");
    const QString prompt = WithDataFolderWriteFault(plain);
    ShowPromptMessage(prompt);
    // Once the prompt names why the books take no writes, such as a full
    // disk, the engine's text and its SQL add nothing the user can act on.
    ExceptionShown = prompt != plain;
}

void ShowExceptionDetail(const QString& text) {
    // The flag is cleared after each detail, so the next exception starts fresh.
    if (!ExceptionShown)
        ShowErrorMessage(text);
    ExceptionShown = false;
}

} // namespace kx
