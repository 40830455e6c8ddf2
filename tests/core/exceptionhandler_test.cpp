/*
 * Runs HandleApplicationException on one exception of each kind and checks the messages it asks
 * the user to see, in order, as text and caption pairs. Handle wraps the error in an
 * exception_ptr, records the message requests made while the handler runs, and splits them into
 * two parallel lists. The engine-error tests cover known codes, codes shown with details, a full
 * disk, an out-of-range code and an empty error list. Conversion, abort, database, base and
 * standard errors come last.
 */
#include "core/exceptionhandler.h"

#include "platform/db/sql/dberrors.h"
#include "tests/core/programfixture.h"
#include "tests/support/filesizelimit.h"

#include <stdexcept>

#include <gtest/gtest.h>

namespace kx {
namespace {

// Texts and captions of the requested messages, index for index, in the order they were asked for.
struct Shown {
    QStringList texts;
    QStringList captions;
};

template <typename E> Shown Handle(const E& error) {
    test::MessageRecorder recorder;
    HandleApplicationException(std::make_exception_ptr(error));
    Shown shown;
    for (const ui::MessageRequest& request : recorder.Requests()) {
        shown.texts.append(request.text);
        shown.captions.append(request.caption);
    }
    return shown;
}

TEST(HandleApplicationException, KnownEngineErrorsShowOnlyTheirPrompt) {
    const struct {
        quint16 code;
        const char* prompt;
    } cases[] = {
        {9729, "数据库主键重复"},
        {9734, "其它的数据库表中存在对该纪录的引用,纪录不能删除"},
        {10029, "数据太大,不能保存数据"},
        {10243, "有未关闭的数据表"},
        {10763, "数据已被其它用户修改,请重新查找刷新该记录,查看其它用户修改后的数据"},
        {10770, "数据库打开过程发生错误"},
    };
    for (const auto& c : cases) {
        // Built from a code and a text only, each known code yields exactly one message: its own
        // prompt under the prompt caption, with the engine text left out.
        const Shown shown = Handle(db::EngineError(c.code, "engine text"));
        EXPECT_EQ(shown.texts, QStringList{QString::fromUtf8(c.prompt)}) << c.code;
        EXPECT_EQ(shown.captions, QStringList{"提示信息"});
    }
}

TEST(HandleApplicationException, UnmatchedEngineErrorShowsPromptThenDetails) {
    // The same code 10029, given a third argument of 12, shows the generic database prompt and
    // then a detail line under the error caption. In that line, 39 and 45 are the high and low
    // bytes of 10029 (39 × 256 + 45), and 12 is the third argument.
    const Shown shown = Handle(db::EngineError(10029, "too big", 12));
    EXPECT_EQ(shown.texts, (QStringList{"数据库操作错误",
                                        "EDBEngineError:ErrorCode: (10029,39,45,12)\ttoo big\n"}));
    EXPECT_EQ(shown.captions, (QStringList{"提示信息", "错误信息"}));
}

// The books' disk takes no more bytes: the prompt names it, and the
// engine's text and SQL, which tell a user nothing, stay unshown. A known
// error keeps its own prompt with the cause below it.
TEST(HandleApplicationException, AnEngineErrorOnAFullDiskShowsOneMessageNamingIt) {
    const test::OpenDataFolder data;
    const QString cause = "\n数据文件夹不能写入：" + data.Folder.Path();
    const struct {
        db::EDBEngineError error;
        QString shown;
    } cases[] = {
        {db::EngineError(db::kErrGeneralSql, "database or disk is full\nINSERT INTO T VALUES(1)",
                         13),
         "数据库操作错误" + cause},
        {db::EngineError(db::kErrKeyViolation, "UNIQUE constraint failed"),
         "数据库主键重复" + cause},
    };
    for (const auto& c : cases) {
        Shown shown;
        {
            // The size limit lasts only for the handler call, so the handler finds that the data
            // folder takes no bytes. The limit is gone before the checks and before the next case.
            const test::FileSizeLimit full(1000);
            shown = Handle(c.error);
        }
        // One message per case: the prompt with the cause line appended, and no detail message.
        EXPECT_EQ(shown.texts, QStringList{c.shown});
        EXPECT_EQ(shown.captions, QStringList{"提示信息"});
    }
}

TEST(HandleApplicationException, CodeShownAsUnsigned16Bit) {
    // A code of 0xFFFF is printed as 65535, not as a negative number.
    const Shown shown = Handle(db::EDBEngineError({db::TDBError{0xFFFF, 255, 255, 0, "m"}}));
    ASSERT_EQ(shown.texts.size(), 2);
    EXPECT_EQ(shown.texts[1], "EDBEngineError:ErrorCode: (65535,255,255,0)\tm\n");
}

TEST(HandleApplicationException, EngineErrorWithoutEntriesShowsTheBoxAlone) {
    // With no entries there is no prompt, only the detail box holding its header and a tab.
    const Shown shown = Handle(db::EDBEngineError({}));
    EXPECT_EQ(shown.texts, QStringList{"EDBEngineError:ErrorCode:\t"});
    EXPECT_EQ(shown.captions, QStringList{"错误信息"});
}

TEST(HandleApplicationException, ConversionErrorsBecomePrompts) {
    EXPECT_EQ(Handle(EConvertError("'2007/13/45' is not a valid date")).texts,
              QStringList{"请按格式YYYY-MM-DD 输入日期"});
    EXPECT_EQ(Handle(EConvertError("Format '%d' invalid or incompatible with argument")).texts,
              QStringList{"指定的格式与参数类型不匹配!"});
    // A conversion message that matches neither prompt is shown as it stands, still under the
    // prompt caption.
    const Shown other = Handle(EConvertError("'x' is not a valid integer value"));
    EXPECT_EQ(other.texts, QStringList{"'x' is not a valid integer value"});
    EXPECT_EQ(other.captions, QStringList{"提示信息"});
}

TEST(HandleApplicationException, AbortIsSilentAndOthersShowClassAndMessage) {
    // An abort shows nothing. Each other kind here gives one message: its class name, a colon and
    // its text.
    EXPECT_TRUE(Handle(EAbort()).texts.isEmpty());
    EXPECT_EQ(Handle(db::EDatabaseError("Field 'X' not found")).texts,
              QStringList{"EDatabaseError:Field 'X' not found"});
    EXPECT_EQ(Handle(Exception("boom")).texts, QStringList{"Exception:boom"});
    const Shown standard = Handle(std::runtime_error("bad"));
    EXPECT_EQ(standard.texts, QStringList{"std::runtime_error:bad"});
    EXPECT_EQ(standard.captions, QStringList{"错误信息"});
}

} // namespace
} // namespace kx
