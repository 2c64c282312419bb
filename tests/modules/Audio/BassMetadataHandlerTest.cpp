/*
 * Checks how metadata gets into and out of playlist items, using short encoded audio files instead
 * of mocks. A test describes a fixture, copies it into its own folder, if need be with foreign
 * bytes before or after the audio, and lets a handler bound to a new item read it. Import runs the
 * side file, custom tag, duration and native tag readers in that order over two shared sets of
 * parts and cue types still wanted, so an earlier source wins over a later one. The remaining
 * tests cover the writers, damaged input and the gain options.
 */
#include "TAudioEngineTest.h"

#include "modules/Audio/TBassMetadataHandler.h"
#include "modules/Audio/TID3v2Tag.h"
#include "Playlist/AudioEngineServices.h"
#include "Playlist/PlaylistFactory.h"
#include "Playlist/TFilePlaylistItem.h"
#include "Classes/Base/Exception.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Instance/IFactory.h"

#include "support/AudioFixtures.h"

#include <QDir>
#include <QFile>
#include <QtEndian>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Left and right channels differ, so that a file read as mono or swapped would show.
const QString kStereoSource = QStringLiteral("aevalsrc=0.5*sin(2*PI*440*t)|0.25*sin(2*PI*660*t):d=%1:s=%2");

// The expected durations, and the cues counted back from the end, rest on the default of 3 s; a
// test that passes another length has to adapt its numbers.
TAudioFixture TaggedFixture(const QString& iExtension, QStringList iArguments, double iSeconds = 3.0) {
  TAudioFixture fixture;
  fixture.Extension = iExtension;
  fixture.Seconds = iSeconds;
  fixture.Source = kStereoSource;
  fixture.EncoderArguments = std::move(iArguments);
  return fixture;
}

// Turns each "key=value" into two encoder arguments, "-metadata" and the pair itself. The pairs
// are decoded as UTF-8, so the bytes EF BB BF after a "=" reach the encoder as one byte order mark
// character inside the value.
QStringList Metadata(std::initializer_list<const char*> iPairs) {
  QStringList result;
  for (const char* pair : iPairs) result << QStringLiteral("-metadata") << QString::fromUtf8(pair);
  return result;
}

// Fixes the byte order whatever the host uses: Le32(84) gives the bytes 54 00 00 00 in
// hexadecimal. The result may contain zero bytes, so it has to stay a QByteArray with its own
// length.
QByteArray Le32(std::uint32_t iValue) {
  QByteArray bytes(4, '\0');
  qToLittleEndian(iValue, bytes.data());
  return bytes;
}

// The two-byte counterpart of Le32: Le16(1) gives 01 00.
QByteArray Le16(std::uint16_t iValue) {
  QByteArray bytes(2, '\0');
  qToLittleEndian(iValue, bytes.data());
  return bytes;
}

// A Radiohost trailer of the short form: "HEAD" and the cut, fade and overlap values (twentieths of
// a second counted from 1) 83 bytes before the end, "TCH" in the last 8 bytes.
QByteArray RadiohostTrailer(std::uint32_t iCutStart, std::uint32_t iCutEnd, std::uint32_t iFadeOut,
                            std::uint32_t iOverlap) {
  // The marker and five values take 24 bytes. Padding them to 75 and adding the 8 closing bytes
  // puts "HEAD" exactly 83 bytes before the end, so a further value must come before the padding.
  // The explicit length of 8 is needed because the literal contains zero bytes, the first at its
  // very start.
  QByteArray head = "HEAD" + Le32(iCutStart) + Le32(iCutEnd) + Le32(0) + Le32(iFadeOut) + Le32(iOverlap);
  head.append(75 - head.size(), '\0');
  return head + QByteArray("\0TCH\0\0\0\0", 8);
}

// A DigAS header before the audio: the header, the block it points to and the cue records (one per
// type, at the given frames) with the frame count of the whole file.
QByteArray DigasHeader(std::uint32_t iFrameCount, const std::vector<std::pair<std::uint16_t, std::uint32_t>>& iCues) {
  // Offsets are kept by padding to absolute sizes: each append fills up to the next known
  // position, so a field can be added in a gap without moving what follows.
  QByteArray header = "MusiFile";
  header.append(16, '\0');
  header += Le32(iFrameCount);  // at 24
  header.append(36 - header.size(), '\0');
  header += QByteArray("Digas Ver  1.00\0", 16);  // at 36
  header += Le16(1);                              // at 52
  // Must equal the size the header is padded to on the next line, since the block is appended
  // right behind it.
  header += Le32(84);                             // at 54: the block
  header.append(84 - header.size(), '\0');
  QByteArray block = Le16(0);
  block.append(58 - block.size(), '\0');
  // The block starts at 84 and is 66 bytes long, so the table begins at 150 in the file. If either
  // size changes, this sum has to change with it.
  block += Le32(84 + 66);  // the cue table
  block.append(66 - block.size(), '\0');
  // These two words and the 528 bytes of padding put the cue count at offset 532 of the table; the
  // records follow from 534.
  QByteArray table = Le16(1) + Le16(0);  // one word skipped
  table.append(260 * 2 + 2 + 4 + 2, '\0');
  table += Le16(static_cast<std::uint16_t>(iCues.size()));
  for (const auto& [type, frame] : iCues) {
    // A record is 44 bytes long, with the frame in bytes 0 to 3 and the type in bytes 6 and 7. The
    // padding matters as soon as there is a second record, which would otherwise start too early.
    QByteArray record = Le32(frame) + Le16(0) + Le16(type);
    record.append(44 - record.size(), '\0');
    table += record;
  }
  return header + block + table;
}

class BassMetadataHandlerTest : public TAudioEngineTest {
public:
  void SetUp() override {
    TAudioEngineTest::SetUp();
    // The expectations below depend on these options: " Song " has to arrive as "Song", and a
    // Vorbis DATE of 2019-05-01 has to give the Year 2019 as well. ReplayGainOptions sets its own
    // options in their place.
    fInstance->GetFactory()->SetFileImportOptions(
        {fioImportComment, fioImportTags, fioImportReplayGain, fioVorbisDateAsYear, fioStripWhitespace});
  }

  // A copy of the fixture in the test's folder, with bytes before and after it.
  QString CopyFixture(const TAudioFixture& iFixture, const QString& iName, const QByteArray& iBefore = {},
                      const QByteArray& iAfter = {}) {
    QFile source(AudioFixturePath(iFixture));
    // EXPECT and not ASSERT, because a fatal assertion returns without a value and does not
    // compile in a function that returns one. The same holds for WriteFile.
    EXPECT_TRUE(source.open(QIODevice::ReadOnly));
    return WriteFile(iName, iBefore + source.readAll() + iAfter);
  }
  QString WriteFile(const QString& iName, const QByteArray& iBytes) {
    const QString path = TempPath(iName);
    QFile file(path);
    // Truncating lets a test write the same name again, as the loops over broken files and gain
    // options do, without bytes of a longer predecessor staying behind.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(iBytes);
    // The file object is destroyed on return, which flushes and closes it, so the caller can open
    // the path at once.
    return path;
  }

  // Sets nothing but the filename, so a test can decide which readers to run or fill the item by
  // hand and write it out.
  Ref<IFilePlaylistItem> NewFileItem(const QString& iFilename) {
    const Ref<TFilePlaylistItem> item = MakeRef<TFilePlaylistItem>(Ref<IInstanceData>(fInstance));
    item->SetFilename(iFilename);
    return item;
  }

  // The readers in the order of the file import, with everything wanted.
  Ref<IFilePlaylistItem> Import(const QString& iFilename) {
    const Ref<IFilePlaylistItem> item = NewFileItem(iFilename);
    const Ref<IMetadataHandler> handler = CreateMetadataHandler(fInstance, item);
    // Both sets are handed from reader to reader and hold what is still wanted. A reader that
    // supplies everything leaves the parts empty, as CustomTagRoundTripsAndKeepsTheAudio checks,
    // and later readers then have nothing to fill in.
    TMetadataParts parts = TMetadataParts::AllValues();
    TCuePositionTypes cues = TCuePositionTypes::AllValues();
    handler->ReadTMDEx(parts, cues);
    handler->ReadCustomTagEx(parts, cues);
    // Comes before the native tags, where some cue points are given as a distance from the end:
    // with 3 s of audio, 500 ms before the end is 2.5 s.
    handler->ReadDurationEx(parts, cues);
    handler->ReadNativeTagsEx(parts, cues);
    return item;
  }
};

struct TImportCase {
  const char* Name;
  // Takes the running test because the copy is made by its member functions in its own folder. The
  // file is only made when the loop reaches the case.
  std::function<QString(BassMetadataHandlerTest&)> MakeFile;
  // A null title means that the title is not checked. The artist is compared in every case, and as
  // Qt treats null and empty strings as equal, a null artist demands an empty one.
  QString Title, Artist;
  double Duration;
  // In seconds from the start of the file. Only the listed cue points are compared, so an
  // additional one in the item would not fail the test; the same goes for the attributes.
  std::vector<std::pair<TCuePositionType, double>> Cues;
  // In dB; 0 for the files that carry no gain.
  float Amplification;
  std::vector<std::pair<QString, QString>> Attributes;
};

TEST_F(BassMetadataHandlerTest, ImportsEveryKindOfStoredMetadata) {
  const std::vector<TImportCase> cases = {
      {"MP3 with TXXX cue frames and ReplayGain",
       [](BassMetadataHandlerTest& t) {
         // The cue texts are milliseconds. INTRO=2500 becomes 2.5 s and HOOK START=1000 becomes 1
         // s, both from the start, while SEC TONE=500 counts back from the end: 3.0 - 0.5 = 2.5 s.
         // The spaces around the title are there to be stripped.
         return t.CopyFixture(TaggedFixture(QStringLiteral("mp3"),
                                            QStringList{QStringLiteral("-c:a"), QStringLiteral("libmp3lame"),
                                                        QStringLiteral("-id3v2_version"), QStringLiteral("3")} +
                                                Metadata({"title= Song ", "artist=Singer", "album=Record",
                                                          "INTRO=2500", "SEC TONE=500", "HOOK START=1000",
                                                          "REPLAYGAIN_TRACK_GAIN=-7.5 dB"})),
                              QStringLiteral("tagged.mp3"));
       },
       QStringLiteral("Song"), QStringLiteral("Singer"), 3.0,
       {{ptRamp1, 2.5}, {ptFadeOut, 2.5}, {ptHookIn, 1.0}}, -7.5f, {{QStringLiteral("Album"), QStringLiteral("Record")}}},
      {"FLAC with Vorbis comments",
       [](BassMetadataHandlerTest& t) {
         // DATE has to fill two attributes, the full date and the year cut from it, while MOOD
         // comes through under its own name.
         return t.CopyFixture(TaggedFixture(QStringLiteral("flac"),
                                            Metadata({"TITLE=Flac Title", "ARTIST=Flac Artist", "DATE=2019-05-01",
                                                      "MOOD=calm", "REPLAYGAIN_TRACK_GAIN=+3.0 dB"})),
                              QStringLiteral("tagged.flac"));
       },
       QStringLiteral("Flac Title"), QStringLiteral("Flac Artist"), 3.0, {}, 3.0f,
       {{QStringLiteral("Year"), QStringLiteral("2019")}, {QStringLiteral("Date"), QStringLiteral("2019-05-01")},
        {QStringLiteral("MOOD"), QStringLiteral("calm")}}},
      // Some writers begin their texts with a byte order mark: it must not end in titles.
      {"MP3 with ID3v2.4 texts after a byte order mark",
       [](BassMetadataHandlerTest& t) {
         // The mark and the text can share one literal here because "M" and "W" are not
         // hexadecimal digits and so end the escape before them.
         return t.CopyFixture(TaggedFixture(QStringLiteral("mp3"),
                                            QStringList{QStringLiteral("-c:a"), QStringLiteral("libmp3lame"),
                                                        QStringLiteral("-id3v2_version"), QStringLiteral("4")} +
                                                Metadata({"title=\xEF\xBB\xBFMarked", "artist=\xEF\xBB\xBFWriter"})),
                              QStringLiteral("bom.mp3"));
       },
       QStringLiteral("Marked"), QStringLiteral("Writer"), 3.0, {}, 0.0f, {}},
      {"FLAC with Vorbis comments after a byte order mark",
       [](BassMetadataHandlerTest& t) {
         // The literals are split after the mark because a hexadecimal escape takes in every digit
         // that follows: the "F" of "Flac" would otherwise become part of \xBF.
         return t.CopyFixture(TaggedFixture(QStringLiteral("flac"),
                                            Metadata({"TITLE=\xEF\xBB\xBF" "Flac Marked", "ARTIST=\xEF\xBB\xBF" "Flac Writer"})),
                              QStringLiteral("bom.flac"));
       },
       QStringLiteral("Flac Marked"), QStringLiteral("Flac Writer"), 3.0, {}, 0.0f, {}},
      {"BWF with bext and INFO",
       [](BassMetadataHandlerTest& t) {
         // Title and artist exist in bext, and INFO has a title of its own; the expected result
         // shows that bext wins. IMED=1000 is a distance from the end in milliseconds: 3.0 - 1.0 =
         // 2.0 s.
         return t.CopyFixture(TaggedFixture(QStringLiteral("wav"),
                                            QStringList{QStringLiteral("-write_bext"), QStringLiteral("1")} +
                                                Metadata({"description=Bext Title", "originator=Bext Artist",
                                                          "title=Info Title", "IMED=1000", "ISRC=DEA123456789"})),
                              QStringLiteral("bwf.wav"));
       },
       QStringLiteral("Bext Title"), QStringLiteral("Bext Artist"), 3.0, {{ptFadeOut, 2.0}}, 0.0f,
       {{QStringLiteral("ISRC"), QStringLiteral("DEA123456789")}}},
      {"MP3 with a Radiohost trailer",
       [](BassMetadataHandlerTest& t) {
         // A value v stands for (v - 1) / 20 s. The cuts 11 and 51 are 0.5 s and 2.5 s. Fade and
         // overlap are lengths before the end cut: 11 is 0.5 s, so the fade starts at 2.0 s, and
         // 21 is 1.0 s, so the next item starts at 1.5 s.
         return t.CopyFixture(TaggedFixture(QStringLiteral("mp3"), {QStringLiteral("-c:a"), QStringLiteral("libmp3lame"),
                                                                    QStringLiteral("-write_xing"), QStringLiteral("1")}),
                              QStringLiteral("radiohost.mp3"), {}, RadiohostTrailer(11, 51, 11, 21));
       },
       QString(), QString(), 3.0, {{ptCueIn, 0.5}, {ptCueOut, 2.5}, {ptFadeOut, 2.0}, {ptStartNext, 1.5}}, 0.0f, {}},
      {"MP2 with a DigAS header",
       [](BassMetadataHandlerTest& t) {
         // With 300 frames for 3 s a frame stands for 10 ms, so the frames 100, 150 and 250 become
         // 1.0, 1.5 and 2.5 s. The types 1, 2 and 4 select the first ramp, the second ramp and the
         // outro.
         return t.CopyFixture(TaggedFixture(QStringLiteral("mp2"), {QStringLiteral("-c:a"), QStringLiteral("mp2")}),
                              QStringLiteral("digas.mp2"), DigasHeader(300, {{1, 100}, {2, 150}, {4, 250}}));
       },
       QString(), QString(), 3.0, {{ptRamp1, 1.0}, {ptRamp2, 1.5}, {ptOutro, 2.5}}, 0.0f, {}},
  };
  for (const TImportCase& entry : cases) {
    // Adds the name of the case to each failure in this pass; without it a failed comparison would
    // not tell which file it belongs to.
    SCOPED_TRACE(entry.Name);
    const Ref<IFilePlaylistItem> item = Import(entry.MakeFile(*this));
    // Files without titles keep the item's own.
    if (!entry.Title.isNull()) {
      EXPECT_EQ(item->GetTitle(), entry.Title);
    }
    EXPECT_EQ(item->GetArtist(), entry.Artist);
    // The tolerance is slightly more than one MP3 frame, whose 1152 samples last about 26 ms at
    // 44.1 kHz. Cue points counted from the end inherit the error of the duration and get the same
    // margin.
    EXPECT_NEAR(item->GetDuration(), entry.Duration, 0.03);
    for (const auto& [type, position] : entry.Cues) EXPECT_NEAR(item->GetCuePosition(type), position, 0.03) << type;
    EXPECT_FLOAT_EQ(item->GetAmplification(), entry.Amplification);
    for (const auto& [name, value] : entry.Attributes) EXPECT_EQ(item->GetAttributes()->GetValue(name), value) << name.toStdString();
  }
}

TEST_F(BassMetadataHandlerTest, FilesBecomeItemsWithTheirLengthAndCuePoints) {
  const QString file = CopyFixture(
      TaggedFixture(QStringLiteral("mp3"), QStringList{QStringLiteral("-c:a"), QStringLiteral("libmp3lame")} +
                                               Metadata({"title=Imported", "INTRO=1250"}),
                    2.0),
      QStringLiteral("import.mp3"));
  // Goes through the public entry point instead of the Import helper, with the same four steps in
  // the same order.
  const Ref<IFilePlaylistItem> item =
      CreateFilePlaylistItem(fInstance, file, {fitTMD, fitTags, fitDuration, fitNativeTags});
  EXPECT_EQ(item->GetTitle(), QStringLiteral("Imported"));
  // An MP3 consists of whole frames, and the encoder adds delay and padding. A tolerance of 1 ms
  // therefore only holds if the duration leaves these out.
  EXPECT_NEAR(item->GetDuration(), 2.0, 0.001);
  EXPECT_DOUBLE_EQ(item->GetCuePosition(ptRamp1), 1.25);
}

// An MP3 file cut short, its LAME header still counting 4 s, becomes an item of the length of the
// audio still there, and its source ends there: a segue timed from the duration comes when the audio
// ends, not 2 s of silence later.
TEST_F(BassMetadataHandlerTest, ACutMp3BecomesAnItemOfTheAudioStillThere) {
  QFile original(AudioFixturePath(
      TaggedFixture(QStringLiteral("mp3"), {QStringLiteral("-c:a"), QStringLiteral("libmp3lame")}, 4.0)));
  // Fatal here, since there would be nothing to cut without the bytes; a test body returns void,
  // so ASSERT is possible.
  ASSERT_TRUE(original.open(QIODevice::ReadOnly));
  const QByteArray bytes = original.readAll();
  const QString file = WriteFile(QStringLiteral("cut.mp3"), bytes.left(bytes.size() / 2));
  const Ref<IFilePlaylistItem> item = CreateFilePlaylistItem(fInstance, file, {fitDuration});
  const double duration = item->GetDuration();
  // Half the bytes of a 4 s file hold about 2 s of audio. The bounds leave room for the cut
  // falling inside a frame and for the header at the start, but rule out the 4 s the header still
  // counts.
  EXPECT_GT(duration, 1.8);
  EXPECT_LT(duration, 2.1);
  const Ref<IAudioSource> source = BuildSource(item, file);
  EXPECT_NEAR(source->GetDuration(), duration, 0.001);
  source->Start();
  // Play takes milliseconds. It stops 20 ms before the expected end, where no event may have come
  // yet; the next 40 ms cross the end and must bring exactly one event.
  Play(static_cast<int>(duration * 1000) - 20);
  EXPECT_TRUE(Events().empty());
  Play(40);
  EXPECT_EQ(Events(), std::vector<QString>{kAudioSourceEOF});
}

TEST_F(BassMetadataHandlerTest, SideFileRoundTripsAndWinsOverTheCustomTag) {
  const QString file = CopyFixture(
      TaggedFixture(QStringLiteral("mp3"), {QStringLiteral("-c:a"), QStringLiteral("libmp3lame")}), QStringLiteral("song.mp3"));
  const Ref<IFilePlaylistItem> original = NewFileItem(file);
  original->SetTitle(QStringLiteral("Side file title"));
  original->SetArtist(QStringLiteral("Side artist"));
  // Differs from the 3 s of the audio, so the comparison after the import fails if the duration is
  // taken from the file and not from the side file.
  original->SetDuration(2.75);
  original->SetCuePosition(ptCueIn, 0.25);
  original->SetCuePosition(ptOutro, 1.5);
  original->SetAmplification(-3.5f);
  // The non-ASCII letter and the markup characters test the encoding and the escaping in the XML.
  original->GetAttributes()->SetValue(QStringLiteral("Album"), QStringLiteral("Ä & <b>"));
  CreateMetadataHandler(fInstance, original)->WriteTMD();
  ASSERT_TRUE(QFile::exists(file + QStringLiteral(".tmd")));

  // A custom tag saying otherwise loses against the side file.
  const Ref<IFilePlaylistItem> other = NewFileItem(file);
  other->SetTitle(QStringLiteral("Tag title"));
  CreateMetadataHandler(fInstance, other)->WriteCustomTag();

  const Ref<IFilePlaylistItem> read = Import(file);
  EXPECT_EQ(read->GetFilename(), file);
  // Compares the whole serialised item, which also covers the values that have no check of their
  // own below.
  EXPECT_EQ(read->GetFilteredXML(144), original->GetFilteredXML(144));
  EXPECT_EQ(read->GetTitle(), QStringLiteral("Side file title"));
  EXPECT_DOUBLE_EQ(read->GetCuePosition(ptOutro), 1.5);

  // With a folder for side files, one lying beside the audio is still read; writing goes there.
  fInstance->GetFactory()->SetTMDFolder(TempPath(QStringLiteral("tmd")));
  QDir().mkpath(TempPath(QStringLiteral("tmd")));
  // The new folder is still empty at this point, so the load can only succeed with the side file
  // written beside the audio earlier.
  EXPECT_TRUE(NewFileItem(file)->LoadTMD());
  CreateMetadataHandler(fInstance, original)->WriteTMD();
  EXPECT_TRUE(QFile::exists(TempPath(QStringLiteral("tmd/song.mp3.tmd"))));
}

TEST_F(BassMetadataHandlerTest, OtherSystemsSideFiles) {
  // Carries no metadata arguments, so title, artist and cue points expected below have to come
  // from the side files.
  const TAudioFixture wav = TaggedFixture(QStringLiteral("wav"), {});
  // Key/value side file: brackets around the keys; characters 2 and 3 stand for brackets in values.
  const QString dbeAudio = CopyFixture(wav, QStringLiteral("dbe.wav"));
  // This side file replaces the extension of the audio file (dbe.wav, dbe.DBE), while the XML one
  // further down is appended to the full name (pfmd.wav.pfmd).
  WriteFile(QStringLiteral("dbe.DBE"), QByteArray("[TITLE]Song \x02live\x03[PERFORMER]Band[CLASS]News[MARKIN]0.5"
                                                  "[MARKOUT]2.5[FADEIN]0.25[FADEOUT]0.5[LINKOUT]1[PLAYOUTGAIN]-2,5"
                                                  "[ALBUM]Record[MUSICID]M-17"));
  const Ref<IFilePlaylistItem> dbe = Import(dbeAudio);
  EXPECT_EQ(dbe->GetTitle(), QStringLiteral("Song [live]"));
  EXPECT_EQ(dbe->GetArtist(), QStringLiteral("Band"));
  EXPECT_EQ(dbe->GetItemType(), pitNews);
  EXPECT_EQ(dbe->GetExternalID(), QStringLiteral("M-17"));
  // The gain is written with a decimal comma, "-2,5", and must not be cut to -2.
  EXPECT_FLOAT_EQ(dbe->GetAmplification(), -2.5f);
  EXPECT_NEAR(dbe->GetDuration(), 3.0, 0.001);  // no length of its own: the file's
  // The marks are positions, the other values are lengths measured from them. FADEIN 0.25 after
  // MARKIN 0.5 gives 0.75; FADEOUT 0.5 and LINKOUT 1 before MARKOUT 2.5 give 2.0 and 1.5.
  const std::pair<TCuePositionType, double> dbeCues[] = {
      {ptCueIn, 0.5}, {ptFadeIn, 0.75}, {ptCueOut, 2.5}, {ptFadeOut, 2.0}, {ptStartNext, 1.5}};
  for (const auto& [type, position] : dbeCues) EXPECT_DOUBLE_EQ(dbe->GetCuePosition(type), position) << type;
  EXPECT_EQ(dbe->GetAttributes()->GetValue(QStringLiteral("Album")), QStringLiteral("Record"));

  // XML side file: cue points only; the rest comes from the file.
  const QString pfmdAudio = CopyFixture(wav, QStringLiteral("pfmd.wav"));
  // The point named HOOK supplies the hook's start and end. OTHER must be passed over: its cueIn
  // of 9 lies beyond the 3 s of audio and must not replace the 0.25 of the main cue points.
  WriteFile(QStringLiteral("pfmd.wav.pfmd"),
            "<MediaEntry><cuePoints><cueIn>0.25</cueIn><outro>2</outro><next>2.5</next></cuePoints>"
            "<otherCuePoints><point><name>HOOK</name><cueIn>1</cueIn><cueOut>1.5</cueOut></point>"
            "<point><name>OTHER</name><cueIn>9</cueIn></point></otherCuePoints></MediaEntry>");
  const Ref<IFilePlaylistItem> pfmd = Import(pfmdAudio);
  const std::pair<TCuePositionType, double> pfmdCues[] = {
      {ptCueIn, 0.25}, {ptOutro, 2.0}, {ptStartNext, 2.5}, {ptHookIn, 1.0}, {ptHookOut, 1.5}};
  for (const auto& [type, position] : pfmdCues) EXPECT_DOUBLE_EQ(pfmd->GetCuePosition(type), position) << type;
  EXPECT_NEAR(pfmd->GetDuration(), 3.0, 0.001);
}

TEST_F(BassMetadataHandlerTest, CustomTagRoundTripsAndKeepsTheAudio) {
  // The upper-case extension has to be accepted by the writer as well. The fixture already carries
  // a similar frame and an album, both of which must survive the writing.
  const QString file = CopyFixture(
      TaggedFixture(QStringLiteral("mp3"), QStringList{QStringLiteral("-c:a"), QStringLiteral("libmp3lame"),
                                                       QStringLiteral("-id3v2_version"), QStringLiteral("3")} +
                                               Metadata({"TREVALON=<PlaylistItem Class=\"FILE\"><Comment>other case</Comment></PlaylistItem>",
                                                         "album=Kept"})),
      QStringLiteral("SONG.MP3"));
  // Measured before the tag is written, as the reference for the last check: a tag that grows must
  // not change the length of the audio.
  const double length = Import(file)->GetDuration();
  const Ref<IFilePlaylistItem> original = NewFileItem(file);
  original->SetTitle(QStringLiteral("Tagged title"));
  original->SetArtist(QStringLiteral("Tagged artist"));
  original->SetCuePosition(ptFadeOut, 2.125);
  original->SetCuePosition(ptHookIn, 0.5);
  original->SetComment(QStringLiteral("line 1\nline 2 <&>"));
  CreateMetadataHandler(fInstance, original)->WriteCustomTag();

  // A fresh item, so that everything compared below must have come out of the file.
  const Ref<IFilePlaylistItem> read = NewFileItem(file);
  TMetadataParts parts = TMetadataParts::AllValues();
  TCuePositionTypes cues = TCuePositionTypes::AllValues();
  // Frames are read in order: the one differing in letter case (kept by the writer) comes first.
  CreateMetadataHandler(fInstance, read)->ReadCustomTagEx(parts, cues);
  // The custom tag holds a complete item, so nothing is left for the readers after it.
  EXPECT_TRUE(parts.IsEmpty());
  EXPECT_EQ(read->GetFilteredXML(144), original->GetFilteredXML(144));
  EXPECT_EQ(read->GetFilename(), file);
  EXPECT_EQ(CreateMetadataHandler(fInstance, read)->GetTagData(QStringLiteral("TALB")), QStringLiteral("Kept"));
  // The part after the comma selects one TXXX frame by its description. 13 is the length of
  // "<PlaylistItem", enough to show that the frame still holds an item.
  EXPECT_EQ(CreateMetadataHandler(fInstance, read)->GetTagData(QStringLiteral("TXXX,TREVALON")).left(13),
            QStringLiteral("<PlaylistItem"));
  EXPECT_NEAR(Import(file)->GetDuration(), length, 1e-9);
}

TEST_F(BassMetadataHandlerTest, WritersRefuseOtherFilesAndLocations) {
  const QString flac = CopyFixture(TaggedFixture(QStringLiteral("flac"), {}), QStringLiteral("a.flac"));
  // One name fails by type, being a local FLAC file, the other by location, being an MP3 behind a
  // URL. Both must give the same message.
  for (const QString& name : {flac, QStringLiteral("http://example.invalid/a.mp3")}) {
    try {
      CreateMetadataHandler(fInstance, NewFileItem(name))->WriteCustomTag();
      // Reached only if the call did not throw. It records a failure and lets the loop go on to
      // the next name.
      ADD_FAILURE() << "no error for " << name.toStdString();
    } catch (const EMessage& error) {
      EXPECT_EQ(error.Message(), QStringLiteral("Writing file tag not supported for this file type or location."));
    }
  }
  try {
    // The side file depends only on the location, hence its own message. The name is an MP3, so
    // the file type cannot be the reason for the refusal.
    CreateMetadataHandler(fInstance, NewFileItem(QStringLiteral("http://example.invalid/a.mp3")))->WriteTMD();
    ADD_FAILURE() << "no error";
  } catch (const EMessage& error) {
    EXPECT_EQ(error.Message(), QStringLiteral("TMD file can only be created for local files."));
  }
}

TEST_F(BassMetadataHandlerTest, BrokenFilesFillNothing) {
  const QByteArray mp3 = [&] {
    QFile file(AudioFixturePath(TaggedFixture(QStringLiteral("mp3"), {QStringLiteral("-c:a"), QStringLiteral("libmp3lame")})));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
  }();
  // Each input breaks at a different depth. The tag in the fourth, for instance, claims 32 bytes
  // while its frame claims 0x7F000000. The DigAS header is cut to 84 bytes, the very offset it
  // gives for its block, so that block would start where the file ends.
  const std::vector<std::pair<const char*, QByteArray>> inputs = {
      {"empty", QByteArray()},
      {"noise", QByteArray(4000, '\x5a')},
      {"ID3 header only, claiming 200 MB", QByteArray("ID3\4\0\0\x7f\x7f\x7f\x7f", 10)},
      {"ID3 frame larger than its tag", QByteArray("ID3\3\0\0\0\0\0\x20TIT2\x7f\0\0\0\0\0\3abc", 23) + mp3.mid(0, 400)},
      {"DigAS header pointing beyond the file", DigasHeader(10, {}).left(84)},
      {"truncated MP3", mp3.left(300)},
  };
  for (const auto& [name, bytes] : inputs) {
    SCOPED_TRACE(name);
    // All inputs share one name, so each pass overwrites the file of the one before. Item and
    // handler are created inside the loop and see only their own input.
    const QString path = WriteFile(QStringLiteral("broken.mp3"), bytes);
    const Ref<IFilePlaylistItem> item = NewFileItem(path);
    const Ref<IMetadataHandler> handler = CreateMetadataHandler(fInstance, item);
    TMetadataParts parts = TMetadataParts::AllValues();
    TCuePositionTypes cues = TCuePositionTypes::AllValues();
    // Each reader has its own check, so one that throws does not keep the others from being tried
    // on the same file.
    EXPECT_NO_THROW(handler->ReadCustomTagEx(parts, cues));
    EXPECT_NO_THROW(handler->ReadDurationEx(parts, cues));
    EXPECT_NO_THROW(handler->ReadNativeTagsEx(parts, cues));
    EXPECT_NO_THROW(handler->GetTagData(QStringLiteral("TIT2")));
  }
}

TEST_F(BassMetadataHandlerTest, ReplayGainOptions) {
  double value = 0;
  // The unit is optional, a leading plus is accepted and the decimal sign may be a point or a
  // comma. Text without a number is reported by the return value.
  EXPECT_TRUE(TBassMetadataHandler::ParseGainValue(QStringLiteral("-7.5 dB"), value));
  EXPECT_DOUBLE_EQ(value, -7.5);
  EXPECT_TRUE(TBassMetadataHandler::ParseGainValue(QStringLiteral("+2,25"), value));
  EXPECT_DOUBLE_EQ(value, 2.25);
  EXPECT_FALSE(TBassMetadataHandler::ParseGainValue(QStringLiteral("loud"), value));

  struct TCase {
    TFileImportOptions Options;
    const char* Gain;
    float Expected;
  };
  // Leaves out the options from SetUp, so nothing but the gain handling differs between the cases.
  const TFileImportOptions base = {fioImportReplayGain};
  // The files have a peak of 0.5, which leaves 20 * log10(1 / 0.5) = 6.0206 dB up to full scale.
  // With clipping prevention, +9 dB is held down to that value while -7.5 dB passes unchanged;
  // without it, +9 dB stays as it is.
  const TCase cases[] = {
      {base + TFileImportOptions{fioReplayGainAlbum}, "-7.5 dB", 0.0f},  // no album gain: unchanged
      {base + TFileImportOptions{fioReplayGainPreventClipping}, "-7.5 dB", -7.5f},
      {base + TFileImportOptions{fioReplayGainPreventClipping}, "+9 dB", 6.0206f},
      {base, "+9 dB", 9.0f},
  };
  for (const TCase& entry : cases) {
    // Has to come before Import, so that the gain is read under the options of this case.
    fInstance->GetFactory()->SetFileImportOptions(entry.Options);
    const QString gain = QStringLiteral("REPLAYGAIN_TRACK_GAIN=") + QString::fromLatin1(entry.Gain);
    const QString file = CopyFixture(
        TaggedFixture(QStringLiteral("flac"), {QStringLiteral("-metadata"), gain, QStringLiteral("-metadata"),
                                               QStringLiteral("REPLAYGAIN_TRACK_PEAK=0.5")}),
        QStringLiteral("gain.flac"));
    EXPECT_NEAR(Import(file)->GetAmplification(), entry.Expected, 1e-3) << entry.Gain;
  }
}

}  // namespace
