# The playout on the audio engine's no-audio output, on the virtual clock.
trevalon_benchmark(bench_engine ${CMAKE_CURRENT_LIST_DIR}/bench_engine.cpp
  ${PROJECT_SOURCE_DIR}/tests/support/TestSoundServers.cpp ${PROJECT_SOURCE_DIR}/tests/support/TestProcesses.cpp
  ${PROJECT_SOURCE_DIR}/tests/support/ServerLog.cpp
  LINKS GTest::gtest trevalon_module_playout_gui trevalon_module_playout trevalon_module_audio trevalon_module_core)
target_include_directories(bench_engine PRIVATE ${PROJECT_SOURCE_DIR}/tests)
