#include "platform/audio/devices/TJackStream.h"

#include "platform/audio/devices/EAudioDevice.h"

#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"

#include <jack/jack.h>

#include <algorithm>

namespace {
// JACK periods go up to 8192 frames; the scratch buffer covers that once and for all.
constexpr int kJackLargestPeriod = 8192;
// A server that is there but fails a client's request (JackServerError) shares its metadata store
// (/dev/shm/jack_db-<uid>) with the other JACK servers of the machine, and one of them starting or
// ending renews it under the others; asked again at once, the server answers. With three servers
// starting and stopping side by side, eight attempts were the most one opening needed.
constexpr int kJackOpenAttempts = 20;
}  // namespace

jack_client_t* TJackStream::OpenClient(const QString& iServerName, const char* iClientName) {
  const QByteArray server = iServerName.toUtf8();
  auto options = static_cast<jack_options_t>(JackNoStartServer | (server.isEmpty() ? 0 : JackServerName));
  jack_status_t status{};
  jack_client_t* client = nullptr;
  for (int attempt = 0; !client && attempt < kJackOpenAttempts; ++attempt) {
    client = jack_client_open(iClientName, options, &status, server.constData());
    if (!client && (status & JackServerError) == 0) break;
  }
  if (!client)
    throw EAudioDevice(FormatText(
        Translate("JACK: no server \"%s\" (status %s)"),
        {iServerName.isEmpty() ? QStringLiteral("default") : iServerName, static_cast<int>(status)}));
  return client;
}

TJackStream::TJackStream(const QString& iServerName, TAudioDirection iDirection,
                         const QStringList& iTargets, int iChannels,
                         IAudioDeviceCallback* iCallback, Ref<IAudioCaptureSink> iSink)
    : fDirection(iDirection), fTargets(iTargets), fCallback(iCallback), fSink(std::move(iSink)) {
  fClient = OpenClient(iServerName, iDirection == adOutput ? "trevalon-out" : "trevalon-in");
  const int channels = iTargets.isEmpty() ? std::max(1, iChannels) : static_cast<int>(iTargets.size());
  fFormat = TAudioFormat{static_cast<int>(jack_get_sample_rate(fClient)), channels};
  for (int c = 0; c < channels; ++c) {
    const QByteArray name = (iDirection == adOutput ? QStringLiteral("out_%1") : QStringLiteral("in_%1"))
                                .arg(c + 1)
                                .toUtf8();
    jack_port_t* port = jack_port_register(fClient, name.constData(), JACK_DEFAULT_AUDIO_TYPE,
                                           iDirection == adOutput ? JackPortIsOutput : JackPortIsInput, 0);
    if (!port) {
      jack_client_close(fClient);
      fClient = nullptr;
      throw EAudioDevice(FormatText(Translate("JACK: cannot register port %s"), {QString::fromUtf8(name)}));
    }
    fPorts.push_back(port);
  }
  fScratchFrames = kJackLargestPeriod;
  fScratch.assign(static_cast<std::size_t>(fScratchFrames) * channels, 0.0f);
  jack_set_process_callback(fClient, Process, this);
  jack_on_info_shutdown(fClient, ServerShutdown, this);
}

TJackStream::~TJackStream() {
  if (!fClient) return;
  Stop();
  // A client whose server died is libjack's to free: it deletes such clients itself once its
  // last live client closes, and a close of ours may come after that (a crash) or wait on
  // libjack's own threads for good. It calls none of our callbacks any more.
  if (!fFailed.load(std::memory_order_acquire)) jack_client_close(fClient);
}

int TJackStream::PeriodFrames() const { return static_cast<int>(jack_get_buffer_size(fClient)); }

void TJackStream::Start() {
  if (fActive) return;
  if (jack_activate(fClient) != 0) throw EAudioDevice(Translate("JACK: cannot activate the client"));
  fActive = true;
  for (int c = 0; c < fTargets.size(); ++c) {
    const QByteArray own = QByteArray(jack_port_name(fPorts[c]));
    const QByteArray target = fTargets[c].toUtf8();
    const int result = fDirection == adOutput ? jack_connect(fClient, own.constData(), target.constData())
                                              : jack_connect(fClient, target.constData(), own.constData());
    if (result != 0 && result != EEXIST) {
      Stop();
      throw EAudioDevice(FormatText(Translate("JACK: cannot connect to port %s"), {fTargets[c]}));
    }
  }
}

void TJackStream::Stop() {
  // Deactivation returns once the process callback has left and will not be called again; a
  // client whose server is gone runs no callback any more.
  if (fActive && !fFailed.load(std::memory_order_acquire)) jack_deactivate(fClient);
  fActive = false;
}

void TJackStream::ServerShutdown(jack_status_t, const char*, void* iSelf) {
  auto* self = static_cast<TJackStream*>(iSelf);
  if (self->fFailed.exchange(true, std::memory_order_acq_rel)) return;
  if (self->fDirection == adOutput)
    self->fCallback->DeviceFailed();
  else
    self->fSink->DeviceFailed("JACK: the server shut down");
}

std::int64_t TJackStream::DelayFrames() const {
  if (fPorts.empty()) return 0;
  jack_latency_range_t range{};
  jack_port_get_latency_range(fPorts.front(),
                              fDirection == adOutput ? JackPlaybackLatency : JackCaptureLatency, &range);
  return range.max;
}

int TJackStream::Process(std::uint32_t iFrames, void* iSelf) {
  auto* self = static_cast<TJackStream*>(iSelf);
  const int channels = self->fFormat.Channels;
  int done = 0;
  const int total = static_cast<int>(iFrames);
  while (done < total) {
    const int block = std::min(total - done, self->fScratchFrames);
    float* scratch = self->fScratch.data();
    if (self->fDirection == adOutput) {
      self->fCallback->DeviceRender(scratch, block);
      for (int c = 0; c < channels; ++c) {
        auto* out = static_cast<float*>(jack_port_get_buffer(self->fPorts[c], iFrames)) + done;
        for (int i = 0; i < block; ++i) out[i] = scratch[i * channels + c];
      }
    } else {
      for (int c = 0; c < channels; ++c) {
        const auto* in = static_cast<const float*>(jack_port_get_buffer(self->fPorts[c], iFrames)) + done;
        for (int i = 0; i < block; ++i) scratch[i * channels + c] = in[i];
      }
      self->fSink->Push(scratch, block);
    }
    done += block;
  }
  return 0;
}
