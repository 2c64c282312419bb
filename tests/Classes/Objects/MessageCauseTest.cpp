/*
 * Checks that a message takes the cause in force on its thread when it is built, and when a cause
 * counts as fed back to a handler. Scopes nest: an inner one hides the outer cause and gives it
 * back on leaving, while messages keep what they got.
 */
#include "support/TObjectModelTest.h"

#include "Classes/Objects/TBaseMessage.h"
#include "Classes/Objects/TMessageCause.h"

#include <gtest/gtest.h>


class MessageCause : public TObjectModelTest {};

TEST_F(MessageCause, AMessageCarriesTheCauseOfTheThreadThatBuiltIt) {
  Ref<IBaseMessage> inside, outside;
  const auto cause = std::make_shared<const TMessageCause>(TMessageCause{7, QStringLiteral("X")});
  {
    const TMessageCauseScope scope(cause);
    inside = MakeRef<TBaseMessage>(QStringLiteral("X"), 0);
    {
      const TMessageCauseScope none(nullptr);
      outside = MakeRef<TBaseMessage>(QStringLiteral("X"), 0);
    }
    EXPECT_EQ(TMessageCauseScope::Current(), cause);
  }
  EXPECT_FALSE(TMessageCauseScope::Current());
  const Ref<IBaseMessage> later = MakeRef<TBaseMessage>(QStringLiteral("X"), 0);
  EXPECT_EQ(MessageCauseOf(inside.Get()), cause);
  EXPECT_FALSE(MessageCauseOf(outside.Get()));
  EXPECT_FALSE(MessageCauseOf(later.Get()));
  // A message built where a caused one was freed does not inherit its cause.
  const IBaseMessage* place = inside.Get();
  // Frees the message, since this was its last reference, so a later one may land on the same
  // address. The old pointer is only compared, not followed.
  inside = {};
  for (int i = 0; i < 100; ++i) {
    const Ref<IBaseMessage> next = MakeRef<TBaseMessage>(QStringLiteral("Y"), 0);
    if (next.Get() == place) {
      EXPECT_FALSE(MessageCauseOf(next.Get()));
    }
  }
}

TEST_F(MessageCause, FedBackOnlyToTheHandlersOwnRunForThatType) {
  // An empty type in the cause matches another type, "Y" here; a named type must be equal, and so
  // must the handler.
  struct TCase {
    TMessageCause Cause;
    std::int64_t Handler;
    const char* MessageType;
    bool FedBack;
  } const cases[] = {
      {{7, "X"}, 7, "X", true},
      {{7, ""}, 7, "Y", true},
      {{7, "X"}, 7, "Y", false},
      {{7, "X"}, 8, "X", false},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(c.Cause.FedBack(c.Handler, QString::fromLatin1(c.MessageType)), c.FedBack)
        << c.Cause.Handler << " " << c.Cause.MessageType.toStdString() << " / " << c.Handler << " " << c.MessageType;
}
