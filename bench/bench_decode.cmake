trevalon_benchmark(bench_decode ${CMAKE_CURRENT_LIST_DIR}/bench_decode.cpp LINKS trevalon_audio PkgConfig::FFMPEG)
