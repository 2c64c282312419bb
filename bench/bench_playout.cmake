# Runs the program in real time on the no-audio output and into a private PulseAudio server's null
# sink, with and without CPU load, and ffmpeg's bare decoding beside it.
trevalon_benchmark(bench_playout ${CMAKE_CURRENT_LIST_DIR}/bench_playout.cpp
  ${PROJECT_SOURCE_DIR}/tests/support/TestSoundServers.cpp ${PROJECT_SOURCE_DIR}/tests/support/TestProcesses.cpp
  ${PROJECT_SOURCE_DIR}/tests/support/ServerLog.cpp
  LINKS GTest::gtest Qt6::Core PkgConfig::JACK)
target_include_directories(bench_playout PRIVATE ${PROJECT_SOURCE_DIR}/tests)
target_compile_definitions(bench_playout PRIVATE TREVALON_PROGRAM="$<TARGET_FILE:trevalon>")
add_dependencies(bench_playout trevalon)
