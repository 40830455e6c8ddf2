/*
 * Tests the plain helpers behind a form's buttons and keys. They cover which buttons a set of
 * rights allows, whether a program is named well enough to read its rights, which button a
 * function key presses for each form kind, and whether a caption shows its function key. Each test
 * is table-driven and prints the failing case.
 */
#include "frame/forms/formbuttons.h"

#include "frame/forms/kxchild.h"

#include <gtest/gtest.h>

namespace kx {
namespace {

TEST(RightButtonsOf, EditAndDeleteFollowTheAddRight) {
    struct Case {
        TRights rights;
        TRightButtons expected;
    };
    // Edit, Delete and Found without Add give no button at all, while Add alone turns on Add, Edit
    // and Delete; Print and Verify turn on Print and Check.
    TRights editOnly;
    editOnly.Edit = true;
    editOnly.Delete = true;
    editOnly.Found = true;
    TRights addOnly;
    addOnly.Add = true;
    TRights printAndVerify;
    printAndVerify.Print = true;
    printAndVerify.Verify = true;
    const Case cases[] = {
        {editOnly, {false, false, false, false, false}},
        {addOnly, {true, true, true, false, false}},
        {printAndVerify, {false, false, false, true, true}},
    };
    for (const Case& c : cases) {
        const TRightButtons got = RightButtonsOf(c.rights);
        // The buttons are compared one field at a time so a failure names the field.
        EXPECT_EQ(got.Add, c.expected.Add);
        EXPECT_EQ(got.Edit, c.expected.Edit);
        EXPECT_EQ(got.Delete, c.expected.Delete);
        EXPECT_EQ(got.Print, c.expected.Print);
        EXPECT_EQ(got.Check, c.expected.Check);
    }
}

TEST(NamesProgram, OnlyBothNamesReadTheRights) {
    // Both names must be non-empty; either one empty means the rights are not read.
    EXPECT_TRUE(NamesProgram("基本数据录入编辑", "资金账号录入编辑"));
    EXPECT_FALSE(NamesProgram("基本数据录入编辑", ""));
    EXPECT_FALSE(NamesProgram("", "资金账号录入编辑"));
    // Without the names the rights grant Add and none of Print, Verify, Edit or Found.
    const TRights unnamed = UnnamedProgramRights();
    EXPECT_TRUE(unnamed.Add);
    EXPECT_FALSE(unnamed.Print || unnamed.Verify || unnamed.Edit || unnamed.Found);
}

TEST(FunctionKeyButton, EachFormKindHasItsOwnKeys) {
    struct Case {
        TFormKind kind;
        int key;
        const char* button;
    };
    // Button names are matched exactly, case included ("button_add" for a list, "Button_add" for
    // an editor), and an empty name means the key presses nothing for that kind. For example F10
    // finds in a list but does nothing in an editor.
    const Case cases[] = {
        {TFormKind::AppForm, Qt::Key_F5, "button_add"},
        {TFormKind::AppForm, Qt::Key_F10, "button_find"},
        {TFormKind::AppForm, Qt::Key_F12, "button_close"},
        {TFormKind::AppForm, Qt::Key_F3, ""},
        {TFormKind::AppForm, Qt::Key_F4, ""},
        {TFormKind::AppForm, Qt::Key_Return, ""},
        {TFormKind::PopEditor, Qt::Key_F3, "button_Ok"},
        {TFormKind::PopEditor, Qt::Key_F5, "Button_add"},
        {TFormKind::PopEditor, Qt::Key_F10, ""},
        {TFormKind::PopEditor, Qt::Key_F11, "Button_Print"},
        {TFormKind::PopList, Qt::Key_F3, "button_Ok"},
        {TFormKind::PopList, Qt::Key_F5, "button_add"},
        {TFormKind::PopList, Qt::Key_F10, "button_find"},
        {TFormKind::PopList, Qt::Key_F11, "Button_Print"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FunctionKeyButton(c.kind, c.key), QString::fromLatin1(c.button))
            << static_cast<int>(c.kind) << " " << c.key;
}

TEST(ShowsFunctionKey, OnlyACaptionEndingInItsKeyShowsIt) {
    struct Case {
        const char* caption;
        bool shown;
    };
    // Only a caption that ends in a valid key name, bare or in brackets, shows it. A key at the
    // start, a trailing space, no key or F13 all count as not shown.
    const Case cases[] = {
        {"增加F5", true},   {"关闭F12", true}, {"确认[F3]", true}, {"帮助[F1]", true},
        {"审核", false},    {"设 置", false},  {"前一条 ", false}, {"F5增加", false},
        {"关闭F13", false}, {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShowsFunctionKey(QString::fromUtf8(c.caption)), c.shown) << c.caption;
}

} // namespace
} // namespace kx
