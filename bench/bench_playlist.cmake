trevalon_benchmark(bench_playlist ${CMAKE_CURRENT_LIST_DIR}/bench_playlist.cpp LINKS trevalon_module_core)
