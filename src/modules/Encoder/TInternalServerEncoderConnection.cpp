/*
 * Compresses the programme with an external encoder and serves the result from a stream server
 * inside this process. StartConnection starts the encoder, opens the server's port and only then
 * joins the two by the output callback. A failure on the way drops both and ends in ecsError;
 * StopConnection takes them down, server first.
 */
#include "modules/Encoder/TInternalServerEncoderConnection.h"

#include "Classes/Base/Exception.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Instance/ModuleAttributes.h"
#include "Classes/Logging/ILogger.h"
#include "platform/encoder/TAudioEncoder.h"
#include "platform/encoder/TStreamServer.h"

namespace {

// At 128 kbit/s, which is 16000 bytes a second, 40000 bytes hold 2.5 seconds of sound and the 4000
// of the burst a quarter of a second.
constexpr int kServerBufferBytes = 40000;
constexpr int kServerBurstBytes = 4000;

}  // namespace

const TInstanceObjectClass& TInternalServerEncoderConnection::ClassInfo() {
  static const auto info =
      TInstanceObjectClass::Declare<TInternalServerEncoderConnection, TBaseBassEncEncoderConnection>(
          QStringLiteral("TInternalServerEncoderConnection"),
          {ClassIDAttribute(QStringLiteral("Internal Server")),
           ClassDescriptionAttribute(QStringLiteral("Integrated Streaming Server"))});
  return info;
}

TInternalServerEncoderConnection::TInternalServerEncoderConnection(const Ref<IInstanceData>& iInstance)
    : TBaseBassEncEncoderConnection(iInstance) {}

TInternalServerEncoderConnection::~TInternalServerEncoderConnection() {
  // Called here and not left to the base destructor, from which a virtual call would no longer
  // reach this class's StopConnection.
  StopBeforeDestruction();
}

void TInternalServerEncoderConnection::StartConnection() {
  // A refusal returns before anything is created, and this method itself sets no state for it.
  if (!CheckSettings()) return;
  try {
    const QString commandLine = BuildCommandLine();
    TAudioEncodeSetup setup;
    setup.Target = commandLine;
    setup.ReadOutput = true;
    // The program's thread only logs; StopConnection stops the encoder, waiting for that thread.
    setup.Notify = [this](int iStatus, const QString& iMessage) {
      if (iStatus != kEncodeNotifyEnded) return;
      if (const Ref<ILogger> logger = Instance()->GetLogger())
        logger->SystemLog(lcError, EncoderDiedText(iMessage), false);
    };
    TAudioEncodeError error;
    fEncoder = TAudioEncoder::Start(DownmixChannel(), setup, error);
    if (!fEncoder) {
      // Code 2 is reported as a missing program, named by the command line's first word: "enc -b
      // 128 -" gives "enc missing?". Other codes show the encoder's own text.
      const QString reason = error.Code == 2
                                 ? FormatText(Translate("%s missing?"), {commandLine.section(u' ', 0, 0)})
                                 : error.Text;
      throw Exception(FormatText(Translate("Error starting encoding process \"%s\": %s"), {commandLine, reason}));
    }
    fServer = std::make_shared<TStreamServer>(GetContentType().toLatin1(), kServerBufferBytes, kServerBurstBytes);
    QString serverError;
    if (!fServer->Listen(GetHostname(), GetPort(), serverError))
      throw Exception(QStringLiteral("BASS_Encode_ServerInit: ") + serverError);
    // The callback holds its own share of the server, so the server outlives fServer.reset() for
    // as long as the encoder can still push. It is set only once the port is open.
    fEncoder->SetOutput([server = fServer](const char* iData, std::size_t iBytes) {
      return server->Push(iData, iBytes);
    });
    SetState(ecsConnected);
  } catch (const std::exception& e) {
    // Either pointer may still be null here, depending on which step failed. Dropping the encoder
    // first ends the source of the data before the server goes.
    fEncoder.reset();
    fServer.reset();
    if (const Ref<ILogger> logger = Instance()->GetLogger())
      logger->SystemLog(lcError, QString::fromUtf8(e.what()), false);
    SetState(ecsError);
  }
}

// After a failed start both pointers are null, so the stop and the resets do nothing and only the
// state changes.
void TInternalServerEncoderConnection::StopConnection() {
  // The listeners go first, so the encoder's last bytes wait for none of them.
  if (fServer) fServer->Stop();
  fEncoder.reset();
  fServer.reset();
  SetState(ecsDisconnected);
}
