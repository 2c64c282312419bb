# Runs the program, paplay and Liquidsoap under CPU load into a private PulseAudio server's null
# sink, and the program on a JACK dummy server; start commands go over the REST remote.
trevalon_benchmark(bench_airchain ${CMAKE_CURRENT_LIST_DIR}/bench_airchain.cpp
  ${PROJECT_SOURCE_DIR}/tests/support/TestSoundServers.cpp ${PROJECT_SOURCE_DIR}/tests/support/TestProcesses.cpp
  ${PROJECT_SOURCE_DIR}/tests/support/ServerLog.cpp ${PROJECT_SOURCE_DIR}/tests/modules/REST/RESTTestClient.cpp
  LINKS GTest::gtest Qt6::Core PkgConfig::JACK trevalon_module_rest)
target_include_directories(bench_airchain PRIVATE ${PROJECT_SOURCE_DIR}/tests)
target_compile_definitions(bench_airchain PRIVATE TREVALON_PROGRAM="$<TARGET_FILE:trevalon>")
add_dependencies(bench_airchain trevalon)
