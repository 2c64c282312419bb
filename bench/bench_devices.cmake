# Starts its own JACK server (dummy driver) with the helpers of the device tests.
trevalon_benchmark(bench_devices ${CMAKE_CURRENT_LIST_DIR}/bench_devices.cpp
  ${PROJECT_SOURCE_DIR}/tests/platform/audio/devices/TestSoundServers.cpp
  ${PROJECT_SOURCE_DIR}/tests/platform/audio/devices/TestAudioSources.cpp
  LINKS trevalon_audio_devices)
target_include_directories(bench_devices PRIVATE ${PROJECT_SOURCE_DIR}/tests/platform/audio/devices)
