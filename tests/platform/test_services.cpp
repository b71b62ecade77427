/*
 * Tests that the standard message helpers show the right caption, text, icon and buttons, and that
 * pickers, file choosers and the shell are routed to scripted test doubles. Each Scripted object
 * records requests and returns scripted answers while it is in scope. When no scripted answer
 * remains, a question gives No, a pick is not accepted and a file choice is empty.
 */
#include "platform/database.h"
#include "platform/services.h"

#include "support/scripted.h"

#include <gtest/gtest.h>

using testsupport::ScriptedMessages;

TEST(Services, StandardBoxesCarryTheirCaptionsAndIcons)
{
    ScriptedMessages m;
    ShowHint(QStringLiteral("h"));
    ShowError(QStringLiteral("e"));
    ShowWarning(QStringLiteral("w"));
    // Each answer is consumed by the next question shown.
    m.answerYes();
    EXPECT_TRUE(AskYesNo(QStringLiteral("q")));
    m.answerNo();
    EXPECT_FALSE(AskQuestion(QStringLiteral("p"), QStringLiteral("提示")));
    ShowAdminError(QStringLiteral("a"));
    // ShowDbFailure shows the given message with the DbError's text added on a second line.
    ShowDbFailure(QStringLiteral("保存失败！"), DbError(ErrorClass::Other, QStringLiteral("disk full")));

    struct Expect
    {
        const char *caption;
        const char *text;
        MessageIcon icon;
        MessageButtons buttons;
    };
    // Entries follow the call order above. ShowError and ShowWarning still use the Information
    // icon and only ShowAdminError uses Error. AskYesNo shows no icon, while AskQuestion takes its
    // caption from its second argument and shows the Question icon.
    const Expect expected[] = {
        {"提示！", "h", MessageIcon::Information, MessageButtons::Ok},
        {"错误！", "e", MessageIcon::Information, MessageButtons::Ok},
        {"警告！", "w", MessageIcon::Information, MessageButtons::Ok},
        {"询问", "q", MessageIcon::None, MessageButtons::YesNo},
        {"提示", "p", MessageIcon::Question, MessageButtons::YesNo},
        {"错误！", "a", MessageIcon::Error, MessageButtons::Ok},
        {"错误！", "保存失败！\n原因：disk full", MessageIcon::Information, MessageButtons::Ok},
    };
    ASSERT_EQ(m.shown().size(), int(std::size(expected)));
    for (int i = 0; i < m.shown().size(); ++i) {
        EXPECT_EQ(m.shown()[i].caption, QString::fromUtf8(expected[i].caption)) << i;
        EXPECT_EQ(m.shown()[i].text, QString::fromUtf8(expected[i].text)) << i;
        EXPECT_EQ(m.shown()[i].icon, expected[i].icon) << i;
        EXPECT_EQ(m.shown()[i].buttons, expected[i].buttons) << i;
    }
    // An unscripted question is answered No.
    EXPECT_FALSE(AskYesNo(QStringLiteral("again?")));
}

TEST(Services, PickersFilesAndShellAreScripted)
{
    testsupport::ScriptedPickers p;
    p.answerRow({{QStringLiteral("GoodsNo"), QStringLiteral("1111000001")}});
    const PickResult r = services::pickers().pick({QStringLiteral("TfrmSelectGoods"), QStringLiteral("螺丝"), {}});
    EXPECT_TRUE(r.accepted);
    EXPECT_EQ(r.rows.value(0).value(QStringLiteral("GoodsNo")).toString(), QStringLiteral("1111000001"));
    // The one scripted row was taken by the first pick, so this one is not accepted.
    EXPECT_FALSE(services::pickers().pick({QStringLiteral("TfrmSelectGoods"), {}, {}}).accepted);
    // The picker records each request, including the prefill text it was given.
    EXPECT_EQ(p.requests().value(0).prefill, QStringLiteral("螺丝"));

    testsupport::ScriptedFiles f;
    f.answer(QStringLiteral("/tmp/a.frf"));
    EXPECT_EQ(services::files().choose({FileRequest::Save, {}, {}, {}, QStringLiteral("打印报表(*.frf)|*.frf")}),
              QStringLiteral("/tmp/a.frf"));
    // The scripted path was used by the first choose, so this one returns an empty string.
    EXPECT_TRUE(services::files().choose({}).isEmpty());

    testsupport::ScriptedShell s;
    EXPECT_TRUE(services::shell().start(QStringLiteral("gnome-calculator"), {}));
    // started holds one list per launch, with the program name first.
    EXPECT_EQ(s.started.value(0).value(0), QStringLiteral("gnome-calculator"));
}
