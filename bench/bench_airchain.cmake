# Runs the program and paplay under CPU load into a private PulseAudio server's null sink.
trevalon_benchmark(bench_airchain ${CMAKE_CURRENT_LIST_DIR}/bench_airchain.cpp
  ${PROJECT_SOURCE_DIR}/tests/support/TestSoundServers.cpp ${PROJECT_SOURCE_DIR}/tests/support/TestProcesses.cpp
  ${PROJECT_SOURCE_DIR}/tests/support/ServerLog.cpp
  LINKS GTest::gtest Qt6::Core PkgConfig::JACK)
target_include_directories(bench_airchain PRIVATE ${PROJECT_SOURCE_DIR}/tests)
target_compile_definitions(bench_airchain PRIVATE TREVALON_PROGRAM="$<TARGET_FILE:trevalon>")
add_dependencies(bench_airchain trevalon)
