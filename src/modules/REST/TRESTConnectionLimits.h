#pragma once

#include <cstddef>

// What one REST listener grants its clients, so that slow or numerous clients cannot shut the
// others out. The defaults serve the program; tests shorten the times.
struct TRESTConnectionLimits {
  // Connection threads, and connections that may wait for one; beyond both (and when no idle
  // keep-alive connection can make room) a connection is answered 503 with "Retry-After".
  std::size_t MaxConnectionThreads = 64;
  std::size_t MaxWaitingConnections = 128;
  // Connections of a plain listener whose first request head is still arriving: the listener's own
  // thread reads them, so that a slow client holds no connection thread; a connection gets a thread
  // once its head is whole. Beyond this number the one that has been reading longest is closed.
  std::size_t MaxConnectionsReadingHead = 1024;
  // Open and waiting connections of one client address (those reading their first head included); beyond it the connection is answered 503.
  // Enough for a browser, a playout client and a reverse proxy's connection reuse.
  std::size_t MaxConnectionsPerAddress = 16;
  // The whole request head (and the TLS handshake of a new connection) must arrive within this
  // time of its first byte, however steadily it trickles.
  int HeadTimeoutMSecs = 10000;
  // A body must arrive within BodyGraceMSecs plus one second per MinBodyBytesPerSecond bytes.
  int BodyGraceMSecs = 10000;
  std::size_t MinBodyBytesPerSecond = 4096;
  // How long an idle keep-alive connection stays open for its next request; one is closed earlier
  // when a new connection needs its thread.
  int KeepAliveTimeoutMSecs = 5000;
  // A connection that would have to wait for a thread cuts off the one that has been reading its
  // request the longest, once that one has read for this long (a correct client sends its request
  // at once); with no place left to wait it cuts it off however short it read.
  int SlowReaderMSecs = 1000;
  // The "Retry-After" of a 503 answer.
  int RetryAfterSeconds = 5;
};
