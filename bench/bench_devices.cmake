# Starts its own JACK server (dummy driver) and loads the real mixer with the helpers of the tests.
trevalon_benchmark(bench_devices ${CMAKE_CURRENT_LIST_DIR}/bench_devices.cpp
  ${PROJECT_SOURCE_DIR}/tests/support/TestSoundServers.cpp ${PROJECT_SOURCE_DIR}/tests/support/TestProcesses.cpp
  ${PROJECT_SOURCE_DIR}/tests/support/ServerLog.cpp
  ${PROJECT_SOURCE_DIR}/tests/platform/audio/devices/TestAudioSources.cpp
  ${PROJECT_SOURCE_DIR}/tests/platform/audio/mixer/TestPlayoutMixer.cpp
  LINKS GTest::gtest trevalon_audio_mixer)
target_include_directories(bench_devices PRIVATE ${PROJECT_SOURCE_DIR}/tests
  ${PROJECT_SOURCE_DIR}/tests/platform/audio/devices ${PROJECT_SOURCE_DIR}/tests/platform/audio/mixer)
