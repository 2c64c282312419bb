#include "Classes/Formats/TStringsAdapter.h"
#include "modules/DBClient/DBClientWire.h"

#include <gtest/gtest.h>

namespace {

Ref<IStrings> Lines(std::initializer_list<const char*> iLines) {
  const Ref<IStrings> result = MakeRef<TStringsAdapter>();
  for (const char* line : iLines) result->Add(QString::fromUtf8(line));
  return result;
}

// Parameter lines as a query: names and values encoded, bare flags as they stand, in order.
TEST(DBClientWire, EncodesParameterLinesAsTheServerReadsThem) {
  struct TCase {
    std::initializer_list<const char*> Lines;
    const char* Query;
  };
  const TCase cases[] = {
      {{}, ""},
      {{"date"}, "date"},
      {{"search=rock & roll", "station=2"}, "search=rock+%26+roll&station=2"},
      {{"q=Ärger 100%", "x=a+b=c"}, "q=%C3%84rger+100%25&x=a%2Bb%3Dc"},
      {{"keep=!'()*-._~"}, "keep=!'()*-._~"},
  };
  for (const TCase& item : cases) EXPECT_EQ(EncodeDBQueryParameters(Lines(item.Lines)), item.Query);
}

// The base URL carries the token as credentials of the bearer user; SSL switches the scheme.
TEST(DBClientWire, BuildsTheBaseURL) {
  EXPECT_EQ(DBClientBaseURL("db.example", 8840, "", false, "tok"), "http://___BEARER___:dG9r@db.example:8840/api/v1");
  EXPECT_EQ(DBClientBaseURL("db.example", 9840, "/proxy", true, "tok"),
            "https://___BEARER___:dG9r@db.example:9840/proxy/api/v1");
  // The path as typed: with or without its slashes.
  for (const char* path : {"db", "/db/", "/db"})
    EXPECT_EQ(DBClientBaseURL("db.example", 8840, path, false, "tok"),
              "http://___BEARER___:dG9r@db.example:8840/db/api/v1")
        << path;
}

// File names of this database become storage paths; others are no files of it.
TEST(DBClientWire, TurnsFileNamesOfTheDatabaseIntoStoragePaths) {
  struct TCase {
    const char* Filename;
    bool IsFile;
    const char* Path;
  };
  const TCase cases[] = {
      {"dbserver:radio:1:tone.wav", true, "/storages/1/files/tone.wav"},
      {"dbserver:radio:2:Pop\\Ärger & Co.mp3", true, "/storages/2/files/Pop/%C3%84rger%20%26%20Co.mp3"},
      {"dbserver:radio:1:a:b.wav", true, "/storages/1/files/a%3Ab.wav"},
      {"dbserver:other:1:tone.wav", false, ""},
      {"/music/tone.wav", false, ""},
  };
  for (const TCase& item : cases) {
    QString path;
    EXPECT_EQ(DBClientFilePath("radio", item.Filename, path), item.IsFile) << item.Filename;
    EXPECT_EQ(path, item.IsFile ? QString::fromUtf8(item.Path) : QString()) << item.Filename;
  }
}

}  // namespace
