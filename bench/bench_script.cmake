trevalon_benchmark(bench_script ${CMAKE_CURRENT_LIST_DIR}/bench_script.cpp LINKS trevalon_script)
