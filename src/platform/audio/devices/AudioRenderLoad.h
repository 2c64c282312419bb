#pragma once

#include <QString>

#include <atomic>
#include <cstdint>

// The processor time the outputs of one sound system spend mixing (their sources' Render), summed
// over every output of the process since it started: what the engine's configuration page shows as
// the load of each system. An output takes its system's counter when it is made (any thread but the
// audio threads); its mixing thread and device callback only add to it.
std::atomic<std::int64_t>& AudioRenderCounter(const QString& iSystemName);
// Nanoseconds the outputs of iSystemName ("ALSA", "PulseAudio", "JACK", "NOAUDIO") spent mixing.
std::int64_t AudioRenderNanoseconds(const QString& iSystemName);
