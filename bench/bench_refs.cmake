trevalon_benchmark(bench_refs ${CMAKE_CURRENT_LIST_DIR}/bench_refs.cpp LINKS trevalon_base)
