/*
 * Checks the REST server's text functions as plain calls, with no server started: request
 * parameters are parsed, media types compared, reason phrases sanitized and put into a status
 * line, and access log entries formatted. The tests share no state. Each one hands literal input
 * to a function and compares the result, so a failure points at the function itself and not at the
 * network.
 */
#include "modules/REST/RESTAccessLog.h"
#include "modules/REST/RESTRequestParams.h"
#include "modules/REST/RESTResponseHead.h"

#include "Classes/Formats/IStrings.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

// Copies the parsed list into a QStringList, so that a case compares the count, order and text of
// its lines in one step.
QStringList ParamLines(const QByteArray& iText, const QByteArray& iContentType = {}) {
  const Ref<IStrings> lines = ParseRequestParams(iText, iContentType);
  QStringList result;
  for (int i = 0; i < lines->GetCount(); ++i) result.append(lines->GetItem(i));
  return result;
}

}  // namespace

TEST(RESTRequestParams, AreCutAtAmpersandsAndDecoded) {
  struct TCase {
    QByteArray Text;
    QByteArray ContentType;
    QStringList Lines;
  };
  // An empty piece between two ampersands stays as an empty line, but a trailing ampersand adds
  // none. The plus sign must turn into a space before %2B is decoded: "x+y%2Bz" gives "x y+z",
  // while the reverse order would lose the real plus.
  const TCase cases[] = {
      {"a=1&&b=x+y%2Bz", {}, {"a=1", "", "b=x y+z"}},
      {"a=1&", {}, {"a=1"}},
      {"", {}, {}},
      {"word&k=v=w", {}, {"word", "k=v=w"}},
      {"name=K%C3%BCnstler", {}, {"name=Künstler"}},
      // Bytes that are not UTF-8 are read as Windows-1252 without a charset, in the charset given.
      {"name=K%FCnstler", {}, {"name=Künstler"}},
      {"name=%E4", "application/x-www-form-urlencoded; charset=ISO-8859-1", {"name=ä"}},
      {"name=%C3%A4", "application/x-www-form-urlencoded; charset=utf-8", {"name=ä"}},
  };
  for (const TCase& c : cases) EXPECT_EQ(ParamLines(c.Text, c.ContentType), c.Lines) << c.Text.constData();
}

TEST(RESTRequestParams, MediaTypesAreComparedWithoutParametersAndCase) {
  EXPECT_TRUE(
      HasMediaType("Application/X-WWW-Form-URLEncoded; charset=UTF-8", "application/x-www-form-urlencoded"));
  EXPECT_TRUE(HasMediaType(" application/json ", "application/json"));
  // A common prefix is not enough for a match.
  EXPECT_FALSE(HasMediaType("application/jsonp", "application/json"));
  EXPECT_FALSE(HasMediaType("", "application/json"));
}

TEST(RESTResponseHead, ReasonPhrasesLoseEveryControlCharacter) {
  EXPECT_EQ(SanitizeReasonPhrase("Conflict"), "Conflict");
  EXPECT_EQ(SanitizeReasonPhrase("Bad\r\nSet-Cookie: a=b"), "BadSet-Cookie: a=b");
  // QStringLiteral keeps the text behind the embedded U+0000, where a plain C string would end.
  EXPECT_EQ(SanitizeReasonPhrase(QStringLiteral("\tNo\u0000 such\u0085 item\u007F\r\n")), "No such item");
  EXPECT_EQ(SanitizeReasonPhrase("\r\n"), "");
  EXPECT_EQ(SanitizeReasonPhrase("Künstler"), "Künstler");
  // Long texts are cut at a character boundary.
  const QByteArray cut = SanitizeReasonPhrase(QString(300, QChar(0x00FC)));
  // The letter takes two bytes in UTF-8, so 300 of them make 600 bytes, well over the limit of
  // 256.
  EXPECT_LE(cut.size(), 256);
  EXPECT_EQ(QString::fromUtf8(cut), QString(cut.size() / 2, QChar(0x00FC)));
}

TEST(RESTResponseHead, TheReasonPhraseReplacesTheStandardOneInTheStatusLineOnly) {
  const QByteArray head = "HTTP/1.1 409 Conflict\r\nContent-Length: 4\r\n\r\n";
  EXPECT_EQ(ReplaceReasonPhrase(head, "Item is locked"),
            "HTTP/1.1 409 Item is locked\r\nContent-Length: 4\r\n\r\n");
  // An empty phrase keeps the standard one, and data that does not begin with a status line comes
  // back unchanged.
  EXPECT_EQ(ReplaceReasonPhrase(head, ""), head);
  EXPECT_EQ(ReplaceReasonPhrase("body text", "x"), "body text");
}

TEST(RESTAccessLog, LinesFollowTheCommonFormatWithTheZoneOffset) {
  TRESTAccessLogEntry entry;
  entry.RemoteIP = "127.0.0.1";
  entry.UserName = "alice";
  entry.Time = EncodeDateTime(2024, 3, 5, 7, 8, 9);
  entry.RequestLine = "GET /status/onair HTTP/1.1";
  entry.Status = 200;
  entry.UserAgent = "curl/7.88.1";
  struct TCase {
    int Offset;
    const char* Zone;
  };
  // The sign stands before hours and minutes of the absolute offset: -12600 seconds are 3 hours
  // and 30 minutes, hence "-0330".
  for (const TCase& c : {TCase{-(3 * 3600 + 1800), "-0330"}, TCase{3600, "+0100"}, TCase{0, "+0000"}}) {
    entry.UTCOffsetSeconds = c.Offset;
    EXPECT_EQ(
        FormatAccessLogLine(entry),
        QStringLiteral("127.0.0.1 - \"alice\" [05/Mar/2024:07:08:09 %1] \"GET /status/onair HTTP/1.1\" 200 - "
                       "\"-\" \"curl/7.88.1\"")
            .arg(QLatin1String(c.Zone)));
  }
  // What the client sent cannot start a line of its own.
  entry.UserName.clear();
  entry.UserAgent = "evil\r\n127.0.0.1 - \"admin\"";
  EXPECT_FALSE(FormatAccessLogLine(entry).contains('\n'));
  // An empty user name keeps its quotes, unlike the empty referrer, which is written as "-".
  EXPECT_TRUE(FormatAccessLogLine(entry).contains("- \"\" ["));
}
