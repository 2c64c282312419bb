/*
 * Sends the messages of libjack and ALSA to a Qt logging category by installing process-wide
 * handlers, once however many threads ask. The category starts at info level, so these debug lines
 * appear only when it is switched on.
 */
#include "platform/audio/devices/SoundLibraryMessages.h"

#include <QLoggingCategory>

#include <alsa/asoundlib.h>
#include <jack/jack.h>

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace {

Q_LOGGING_CATEGORY(lcSoundLibraries, "trevalon.audio.devices", QtInfoMsg)

void JackLibraryMessage(const char* iText) {
  qCDebug(lcSoundLibraries, "JACK: %s", iText);
}

void AlsaLibraryMessage(const char* iFile, int iLine, const char* iFunction, int, const char* iFormat, ...) {
  // Checked first to spare the formatting when nobody listens; a text beyond 511 characters is cut
  // off.
  if (!lcSoundLibraries().isDebugEnabled()) return;
  char text[512];
  va_list arguments;
  va_start(arguments, iFormat);
  std::vsnprintf(text, sizeof text, iFormat, arguments);
  va_end(arguments);
  qCDebug(lcSoundLibraries, "ALSA: %s:%d (%s) %s", iFile, iLine, iFunction, text);
}

}  // namespace

void RouteSoundLibraryMessages() {
  static std::once_flag routed;
  std::call_once(routed, [] {
    jack_set_error_function(JackLibraryMessage);
    jack_set_info_function(JackLibraryMessage);
    snd_lib_error_set_handler(AlsaLibraryMessage);
  });
}
