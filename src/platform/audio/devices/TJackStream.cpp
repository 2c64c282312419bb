#include "platform/audio/devices/TJackStream.h"

#include "platform/audio/devices/EAudioDevice.h"

#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"

#include <jack/jack.h>

#include <algorithm>
#include <thread>

namespace {
// JACK periods go up to 8192 frames; the scratch buffer covers that once and for all.
constexpr int kJackLargestPeriod = 8192;
// A server that is there but fails a client's request (JackServerError) shares its metadata store
// (/dev/shm/jack_db-<uid>) with the other JACK servers of the machine, and one of them starting or
// ending renews it under the others; asked again at once, the server answers. With three servers
// starting and stopping side by side, eight attempts were the most one opening needed.
constexpr int kJackOpenAttempts = 20;
}  // namespace

// A client whose server died is never closed (see the destructor), and libjack's threads of such a
// client have been seen to call its process callback after the shutdown callback, when the stream
// could be gone. The callbacks therefore reach the stream through a gate that a failed stream leaves
// behind, closed, when it goes.
struct TJackStream::TCallbackGate {
  TJackStream* Stream;
  std::atomic<bool> Closed{false};
  std::atomic<int> Inside{0};

  // Runs iCall on the stream unless the gate is closed. Entering before looking at Closed, and
  // CloseGate closing before looking at Inside (both sequentially consistent), means a call either
  // sees the gate closed or is waited for.
  template <typename TCall>
  void Pass(TCall&& iCall) {
    Inside.fetch_add(1);
    if (!Closed.load()) iCall(*Stream);
    Inside.fetch_sub(1);
  }
};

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

TJackStream::TJackStream(const QString& iServerName, TAudioDirection iDirection, const QStringList& iTargets,
                         int iChannels, IAudioDeviceCallback* iCallback, Ref<IAudioCaptureSink> iSink)
    : fDirection(iDirection), fTargets(iTargets), fCallback(iCallback), fSink(std::move(iSink)) {
  fClient = OpenClient(iServerName, iDirection == adOutput ? "trevalon-out" : "trevalon-in");
  const int channels = iTargets.isEmpty() ? std::max(1, iChannels) : static_cast<int>(iTargets.size());
  fFormat = TAudioFormat{static_cast<int>(jack_get_sample_rate(fClient)), channels};
  for (int c = 0; c < channels; ++c) {
    const QByteArray name =
        (iDirection == adOutput ? QStringLiteral("out_%1") : QStringLiteral("in_%1")).arg(c + 1).toUtf8();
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
  fGate = std::make_unique<TCallbackGate>();
  fGate->Stream = this;
  jack_set_process_callback(fClient, Process, fGate.get());
  jack_on_info_shutdown(fClient, ServerShutdown, fGate.get());
}

TJackStream::~TJackStream() {
  if (!fClient) return;
  Stop();
  if (!fFailed.load(std::memory_order_acquire)) {
    jack_client_close(fClient);
    return;
  }
  // A client whose server died is libjack's to free: it deletes such clients itself once its
  // last live client closes, and a close of ours may come after that (a crash) or wait on
  // libjack's own threads for good. Those threads may still call in, so the closed gate stays.
  CloseGate();
  (void)fGate.release();
}

void TJackStream::CloseGate() {
  fGate->Closed.store(true);
  while (fGate->Inside.load() != 0) std::this_thread::yield();
}

int TJackStream::PeriodFrames() const {
  return static_cast<int>(jack_get_buffer_size(fClient));
}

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
  ReadLatency();
}

void TJackStream::Stop() {
  // Deactivation returns once the process callback has left and will not be called again. A
  // client whose server is gone cannot be deactivated: its gate closes instead, so that nothing
  // renders into an owner that goes on as if the stream were stopped.
  if (fActive && !fFailed.load(std::memory_order_acquire))
    jack_deactivate(fClient);
  else if (fFailed.load(std::memory_order_acquire))
    CloseGate();
  fActive = false;
}

void TJackStream::ServerShutdown(jack_status_t, const char*, void* iGate) {
  static_cast<TCallbackGate*>(iGate)->Pass([](TJackStream& ioStream) { ioStream.Fail(); });
}

void TJackStream::Fail() {
  if (fFailed.exchange(true, std::memory_order_acq_rel)) return;
  if (fDirection == adOutput)
    fCallback->DeviceFailed();
  else
    fSink->DeviceFailed("JACK: the server shut down");
}

std::int64_t TJackStream::DelayFrames() const {
  return fDelayFrames.load(std::memory_order_relaxed);
}

bool TJackStream::CallbackIsRealtime() const { return jack_is_realtime(fClient) != 0; }

void TJackStream::ReadLatency() {
  if (fPorts.empty()) return;
  jack_latency_range_t range{};
  jack_port_get_latency_range(fPorts.front(),
                              fDirection == adOutput ? JackPlaybackLatency : JackCaptureLatency, &range);
  fDelayFrames.store(range.max, std::memory_order_relaxed);
}

int TJackStream::Process(std::uint32_t iFrames, void* iGate) {
  static_cast<TCallbackGate*>(iGate)->Pass([iFrames](TJackStream& ioStream) { ioStream.Render(iFrames); });
  return 0;
}

void TJackStream::Render(std::uint32_t iFrames) {
  ReadLatency();
  const int channels = fFormat.Channels;
  const int total = static_cast<int>(iFrames);
  for (int done = 0; done < total;) {
    const int block = std::min(total - done, fScratchFrames);
    float* scratch = fScratch.data();
    if (fDirection == adOutput) {
      fCallback->DeviceRender(scratch, block);
      for (int c = 0; c < channels; ++c) {
        auto* out = static_cast<float*>(jack_port_get_buffer(fPorts[c], iFrames)) + done;
        for (int i = 0; i < block; ++i) out[i] = scratch[i * channels + c];
      }
    } else {
      for (int c = 0; c < channels; ++c) {
        const auto* in = static_cast<const float*>(jack_port_get_buffer(fPorts[c], iFrames)) + done;
        for (int i = 0; i < block; ++i) scratch[i * channels + c] = in[i];
      }
      fSink->Push(scratch, block);
    }
    done += block;
  }
}
