/*
 * Checks the user object without any window: what it keeps of a password, which logins it accepts,
 * how its caption is formed and what it hands to its configuration. An instance is created for
 * each test, since the user is constructed with it.
 */
#include "Classes/Instance/TInstanceTest.h"

#include "DB/IDBPermissions.h"
#include "modules/DBServer/TDBServerUser.h"

#include <gtest/gtest.h>

namespace {

class DBServerUser : public TInstanceTest {
protected:
  void SetUp() override {
    TInstanceTest::SetUp();
    CreateInstance();
  }
};

// The password is kept as its digest only; logins compare with their letter case.
TEST_F(DBServerUser, KeepsTheDigestAndAuthenticatesExactly) {
  const Ref<TDBServerUser> user = MakeRef<TDBServerUser>(fInstance);
  user->SetLogin("Studio");
  user->SetPassword("pw");
  EXPECT_EQ(user->GetPassword(), "8f455db12bc0344f63fdd22900915534");  // MD5 of "pw"
  struct TCase {
    const char* Login;
    const char* Password;
    bool Accepted;
  };
  // One exact pair, then the same pair with only the letter case of the login or of the password
  // changed.
  for (const TCase& item : {TCase{"Studio", "pw", true}, TCase{"studio", "pw", false}, TCase{"Studio", "PW", false}})
    EXPECT_EQ(user->Authenticate(item.Login, item.Password), item.Accepted) << item.Login << ' ' << item.Password;
  EXPECT_EQ(user->GetCaption(), "Studio");
  user->SetDescription("Morning show");
  EXPECT_EQ(user->GetCaption(), "Studio (Morning show)");
  // The configuration carries the digest too, not the typed text.
  EXPECT_EQ(user->GetConfig()->GetValue("Password"), user->GetPassword());
}

}  // namespace
