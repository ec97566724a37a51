#include "platform/messages.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(RecordingMessages, RecordsBothFormsAndAnswersWithQueuedAnswersThenTheFirstButton) {
    RecordingMessages messages;
    Messages& user = messages;
    EXPECT_EQ(user.Show("Порт занят!", MsgIcon::Error), MsgAnswer::Ok);
    user.Show("Прибор не найден", "Ошибка", MsgIcon::Warning);
    EXPECT_EQ(user.Show("Заменить?", MsgIcon::Question, MsgButtons::YesNoCancel), MsgAnswer::Yes);
    messages.answers = {MsgAnswer::No};
    EXPECT_EQ(user.Show("Сохранить?", MsgIcon::Question, MsgButtons::YesNo), MsgAnswer::No);
    EXPECT_EQ(user.Show("Повторить?", MsgIcon::Question, MsgButtons::RetryCancel),
              MsgAnswer::Retry);

    ASSERT_EQ(messages.shown.size(), 5u);
    const RecordingMessages::Shown& first = messages.shown[0];
    EXPECT_EQ(first.text, "Порт занят!");
    EXPECT_EQ(first.caption, "");  // the program's title
    EXPECT_EQ(first.icon, MsgIcon::Error);
    EXPECT_EQ(first.buttons, MsgButtons::Ok);
    const RecordingMessages::Shown& second = messages.shown[1];
    EXPECT_EQ(second.caption, "Ошибка");
    EXPECT_EQ(second.icon, MsgIcon::Warning);
    EXPECT_EQ(second.buttons, MsgButtons::Ok);
    EXPECT_EQ(messages.shown[2].buttons, MsgButtons::YesNoCancel);
}

TEST(Messages, AnUnattendedBoxTakesItsFirstButton) {
    EXPECT_EQ(FirstButton(MsgButtons::Ok), MsgAnswer::Ok);
    EXPECT_EQ(FirstButton(MsgButtons::OkCancel), MsgAnswer::Ok);
    EXPECT_EQ(FirstButton(MsgButtons::YesNo), MsgAnswer::Yes);
    EXPECT_EQ(FirstButton(MsgButtons::YesNoCancel), MsgAnswer::Yes);
    EXPECT_EQ(FirstButton(MsgButtons::RetryCancel), MsgAnswer::Retry);
}

}  // namespace
}  // namespace platform
