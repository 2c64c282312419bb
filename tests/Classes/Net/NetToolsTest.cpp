#include "Classes/Net/NetTools.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

struct TURLForLogCase {
  const char* URL;
  const char* Expected;
};

TEST(NetToolsTest, URLForLogDropsCredentialsAndSecretParameters) {
  const TURLForLogCase cases[] = {
      {"http://alice:s3cret@example.org/a?b=1", "http://example.org/a?b=1"},
      {"https://___BEARER___:dG9rZW4=@example.org/api", "https://example.org/api"},
      {"http://example.org/x?access_token=abc&name=n&ApiKey=k&pwd=1",
       "http://example.org/x?access_token=***&name=n&ApiKey=***&pwd=1"},
      {"http://example.org/x?password=p%20q", "http://example.org/x?password=***"},
      {"http://example.org/admin.cgi?mode=updinfo&pass=p&song=s",
       "http://example.org/admin.cgi?mode=updinfo&pass=***&song=s"},
      {"ftp://bob@example.org:2121/file.mp3", "ftp://example.org:2121/file.mp3"},
      {"http://example.org/plain", "http://example.org/plain"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(URLForLog(QString::fromUtf8(c.URL)), QString::fromUtf8(c.Expected)) << c.URL;
}

TEST(NetToolsTest, FormFieldsKeepOnlyUnreservedCharacters) {
  EXPECT_EQ(EncodeFormFields({}), QByteArray());
  EXPECT_EQ(EncodeFormFields({QStringLiteral("a=b c"), QStringLiteral("x*-._=~!+&=")}),
            QByteArray("a=b+c&x*-._=%7E%21%2B%26%3D"));
  EXPECT_EQ(
      EncodeFormFields({QStringLiteral("name=Grüße"), QStringLiteral("empty="), QStringLiteral("bare")}),
      QByteArray("name=Gr%C3%BC%C3%9Fe&empty=&bare="));
}

TEST(NetToolsTest, ResponseTextFollowsTheCharset) {
  EXPECT_EQ(DecodeResponseText("Gr\xFC\xDF"
                               "e",
                               "text/plain; charset=ISO-8859-1"),
            QStringLiteral("Grüße"));
  EXPECT_EQ(DecodeResponseText("Gr\xC3\xBC\xC3\x9F"
                               "e",
                               "text/plain; charset=\"utf-8\""),
            QStringLiteral("Grüße"));
  EXPECT_EQ(DecodeResponseText("Gr\xC3\xBC\xC3\x9F"
                               "e",
                               "application/json"),
            QStringLiteral("Grüße"));
  // Not UTF-8 and no charset: Windows-1252, where 0x80 is the euro sign.
  EXPECT_EQ(DecodeResponseText("\x80 5", ""), QStringLiteral("€ 5"));
}

// A path typed with or without its slashes reaches the same place.
TEST(NetToolsTest, URLPathsGetOneLeadingSlashAndNoTrailingOne) {
  const std::pair<const char*, const char*> cases[] = {
      {"", ""},       {"/", ""},      {" // ", ""},        {"/db", "/db"},
      {"db", "/db"},  {"/db/", "/db"}, {"//a/b//", "/a/b"}, {" db ", "/db"},
  };
  for (const auto& [path, normalized] : cases) EXPECT_EQ(NormalizedURLPath(path), normalized) << path;
}

}  // namespace
