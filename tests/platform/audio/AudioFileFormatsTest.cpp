/*
 * Checks the list of audio file formats: common extensions must lead to the expected FFmpeg
 * demuxer, and some non-audio ones must be absent.
 */
#include "platform/audio/AudioLibrary.h"

#include <gtest/gtest.h>

namespace {

// Returns the first format with exactly this extension, or null. The pointer is usable only while
// the list it points into lives.
const TAudioFileFormat* FormatWithExtension(const QString& iExtension) {
  for (const TAudioFileFormat& format : AudioFileFormats())
    if (format.Extensions.contains(iExtension)) return &format;
  return nullptr;
}

}  // namespace

// The formats a playout system's users have, from the running FFmpeg, with their extensions;
// what FFmpeg's audio containers also list but is no audio stays out.
TEST(AudioFileFormatsTest, ListsTheAudioContainersWithTheirExtensions) {
  struct TExpected {
    const char* Extension;
    const char* Demuxer;
  };
  for (const TExpected& expected :
       {TExpected{"wav", "wav"}, TExpected{"bwf", "wav"}, TExpected{"mp3", "mp3"}, TExpected{"mp2", "mp3"},
        TExpected{"flac", "flac"}, TExpected{"ogg", "ogg"}, TExpected{"opus", "ogg"},
        TExpected{"m4a", "mov,mp4,m4a,3gp,3g2,mj2"}, TExpected{"aac", "aac"}, TExpected{"wma", "asf"},
        TExpected{"aiff", "aiff"}, TExpected{"mka", "matroska,webm"}}) {
    SCOPED_TRACE(expected.Extension);
    const TAudioFileFormat* format = FormatWithExtension(QString::fromLatin1(expected.Extension));
    // Fatal, because the next checks dereference the pointer.
    ASSERT_NE(format, nullptr);
    EXPECT_EQ(format->Name, QString::fromLatin1(expected.Demuxer));
    EXPECT_FALSE(format->Description.isEmpty());
  }
  // mj2 is part of a demuxer name expected above, yet must not appear as an extension.
  for (const char* notAudio : {"avif", "mj2", "png", "srt"})
    EXPECT_EQ(FormatWithExtension(QString::fromLatin1(notAudio)), nullptr) << notAudio;
  // Lookup compares exactly, so stored extensions must be lower case without surrounding spaces.
  for (const TAudioFileFormat& format : AudioFileFormats())
    for (const QString& extension : format.Extensions) EXPECT_EQ(extension, extension.toLower().trimmed());
}
