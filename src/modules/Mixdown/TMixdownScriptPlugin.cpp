/*
 * Declares two mixdown procedures to a script being compiled and routes both into one call.
 * OnCompile pairs each declaration text with a lambda that passes the script's call on to the
 * matching C++ method. The short form fills in defaults and calls the long one, which packs its
 * arguments into a TMixdownFormat and hands them to the free function with the running instance.
 */
#include "modules/Mixdown/TMixdownScriptPlugin.h"

#include "modules/Mixdown/PlaylistMixdown.h"
#include "Playlist/IPlaylist.h"
#include "Classes/Base/Exception.h"
#include "Classes/Scripting/IScript.h"
#include "platform/script/ScriptMarshal.h"

const TInstanceObjectClass& TMixdownScriptPlugin::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TMixdownScriptPlugin, TBaseScriptPlugin>(
      QStringLiteral("TMixdownScriptPlugin"), {});
  return info;
}

void TMixdownScriptPlugin::OnCompile(const Ref<IScript>& iScript) {
  // The lambdas capture nothing: they get the plugin back through iCall.Self(), the object
  // registered here. Each declaration lists its parameters in the order of the C++ method, and the
  // two must change together.
  const Ref<IInterface> self(this);
  iScript->AddMethod(
      self,
      [](TScriptNativeCall& iCall) {
        ScriptCallMethod(iCall.Self(), iCall, &TMixdownScriptPlugin::MixdownPlaylist);
      },
      QStringLiteral("procedure MixdownPlaylist(iItems: IPlaylist; iOutputFilename: string; "
                     "iFileFormat: TEncoderFileFormat; iBitrate: integer; iStereoMode: TEncoderStereoMode);"));
  iScript->AddMethod(
      self,
      [](TScriptNativeCall& iCall) {
        ScriptCallMethod(iCall.Self(), iCall, &TMixdownScriptPlugin::MixdownPlaylistEx);
      },
      QStringLiteral("procedure MixdownPlaylistEx(iItems: IPlaylist; iOutputFilename: string; "
                     "iFileFormat: TEncoderFileFormat; iBitrate: integer; iStereoMode: TEncoderStereoMode; "
                     "iSampleRate: integer; iEncoderOptions: string; iIncludedRegions: TSetOfByte);"));
}

void TMixdownScriptPlugin::MixdownPlaylist(const Ref<IPlaylist>& iItems, const QString& iOutputFilename,
                                           TEncoderFileFormat iFileFormat, int iBitrate,
                                           TEncoderStereoMode iStereoMode) {
  // set() turns on every bit of the fresh set, which is what includes all regions; a plain
  // TByteSet() would include none.
  MixdownPlaylistEx(iItems, iOutputFilename, iFileFormat, iBitrate, iStereoMode, 44100, QString(), TByteSet().set());
}

void TMixdownScriptPlugin::MixdownPlaylistEx(const Ref<IPlaylist>& iItems, const QString& iOutputFilename,
                                             TEncoderFileFormat iFileFormat, int iBitrate,
                                             TEncoderStereoMode iStereoMode, int iSampleRate,
                                             const QString& iEncoderOptions, const TByteSet& iIncludedRegions) {
  TMixdownFormat format;
  format.FileFormat = iFileFormat;
  format.Bitrate = iBitrate;
  format.StereoMode = iStereoMode;
  format.SampleRate = iSampleRate;
  format.EncoderOptions = iEncoderOptions;
  format.IncludedRegions = iIncludedRegions;
  // Both procedures pass through this check, since the short form ends up here too.
  if (!Instance()) throw Exception(QStringLiteral("No running instance"));
  // A modifiable copy, because the parameter is const; a change made to it by the call does not
  // get back to the script. The "::" below is needed, as the plain name would find the member
  // function.
  QString filename = iOutputFilename;
  ::MixdownPlaylist(Instance(), iItems, filename, format);
}
