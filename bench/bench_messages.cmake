trevalon_benchmark(bench_messages ${CMAKE_CURRENT_LIST_DIR}/bench_messages.cpp LINKS trevalon_objects)
