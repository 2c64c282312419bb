# The streaming encoder's graph on the no-audio output's virtual clock (bench_encoder.cpp), and the
# program's streams in real time into a private icecast2 beside ffmpeg (bench_encoder_streams.cpp).
trevalon_benchmark(bench_encoder ${CMAKE_CURRENT_LIST_DIR}/bench_encoder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bench_encoder_streams.cpp ${PROJECT_SOURCE_DIR}/tests/support/TIcecastServer.cpp
  ${PROJECT_SOURCE_DIR}/tests/support/LoopbackPorts.cpp ${PROJECT_SOURCE_DIR}/tests/support/TestProcesses.cpp
  ${PROJECT_SOURCE_DIR}/tests/support/ServerLog.cpp
  LINKS GTest::gtest trevalon_module_encoder trevalon_module_audio trevalon_module_core trevalon_net)
target_include_directories(bench_encoder PRIVATE ${PROJECT_SOURCE_DIR}/tests)
target_compile_definitions(bench_encoder PRIVATE TREVALON_PROGRAM="$<TARGET_FILE:trevalon>")
add_dependencies(bench_encoder trevalon)
