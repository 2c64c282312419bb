trevalon_benchmark(bench_text ${CMAKE_CURRENT_LIST_DIR}/bench_text.cpp LINKS trevalon_instance trevalon_tools)
